/*
 * Builds string lists by cutting text at delimiters or at the NULs of a double-NUL block, and
 * joins a list back into one string. Splitting adds to what the list already holds and works on a
 * private copy, so the caller's text is not modified. The first append that fails ends a split,
 * and its code is returned. Join builds its result in a member string that the next call reuses.
 */
#include "ccstringlist.h"

#include <cstdlib>
#include <cstring>

namespace {

char* CopyBytes(const char* source, size_t size)
{
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, source, size);
    return copy;
}

// Bytes of a double-NUL block up to and including its final NUL.
size_t MultiStringSize(const char* block)
{
    // The first item is passed over without testing for empty, so a block needs at least two NULs.
    // For "a\0b\0\0" the size goes 2, 4, then 5 with the final NUL.
    size_t size = std::strlen(block) + 1;
    while (block[size] != '\0')
        size += std::strlen(block + size) + 1;
    return size + 1;
}

} // namespace

CcDynStringList::CcDynStringList() = default;

CcDynStringList::~CcDynStringList()
{
    ReleaseAll();
}

CcDynStringList& CcDynStringList::operator=(const CcDynStringList& other)
{
    CcStringCollection::operator=(other);
    // This changes the join buffer, so a pointer from an earlier Join on this list ends here.
    m_join = other.m_join;
    return *this;
}

int32_t CcDynStringList::Split(const char* text, const char* delimiter)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (text == nullptr || delimiter == nullptr)
        return CC_ERR_ARGUMENT;
    // One delimiter is handled as a list of one; an empty one passes Add and is refused by
    // SplitAny.
    CcStringCollection delimiters;
    int32_t rc = delimiters.Add(delimiter);
    if (rc != CC_OK)
        return rc;
    return SplitAny(text, &delimiters);
}

int32_t CcDynStringList::SplitAny(const char* text, const CcStringCollection* delimiters)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (text == nullptr || delimiters == nullptr)
        return CC_ERR_ARGUMENT;
    const int32_t count = delimiters->Count();
    // Checked before any piece is appended. An empty delimiter would compare equal with length 0,
    // and the break below would keep later ones from being tried.
    for (int32_t d = 0; d < count; ++d) {
        const char* delimiter = delimiters->GetAt(d);
        if (delimiter == nullptr || *delimiter == '\0')
            return CC_ERR_ARGUMENT;
    }
    char* work = CopyBytes(text, std::strlen(text) + 1);
    if (work == nullptr)
        return CC_ERR_MEMORY;

    // A matched delimiter is cut off with a NUL at its first byte, which the
    // scan has passed already, so each piece is a C string in the copy.
    int32_t rc = CC_OK;
    char* piece = work;
    char* p = work;
    while (*p != '\0' && rc == CC_OK) {
        size_t matched = 0;
        // The first match in list order wins, not the longest. "a;;b" with ";" before ";;" gives
        // "a", "", "b"; with ";;" first it gives "a", "b".
        for (int32_t d = 0; d < count; ++d) {
            const char* delimiter = delimiters->GetAt(d);
            size_t len = std::strlen(delimiter);
            if (std::strncmp(p, delimiter, len) == 0) {
                matched = len;
                break;
            }
        }
        if (matched == 0) {
            ++p;
            continue;
        }
        *p = '\0';
        rc = Append(piece);
        p += matched;
        piece = p;
    }
    // The rest after the last delimiter is a piece even when empty: "a," gives "a" and "", and an
    // empty text gives one "".
    if (rc == CC_OK)
        rc = Append(piece);
    std::free(work);
    return rc;
}

int32_t CcDynStringList::SplitMultiString(const char* block)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (block == nullptr)
        return CC_ERR_ARGUMENT;
    char* work = CopyBytes(block, MultiStringSize(block));
    if (work == nullptr)
        return CC_ERR_MEMORY;
    // The first item is taken even when empty; then up to the empty item.
    const char* item = work;
    int32_t rc = Append(item);
    for (item += std::strlen(item) + 1; rc == CC_OK && *item != '\0'; item += std::strlen(item) + 1)
        rc = Append(item);
    std::free(work);
    return rc;
}

const char* CcDynStringList::Join(const char* separator)
{
    if (separator == nullptr || *separator == '\0' || !m_status.IsOk())
        return nullptr;
    // Starts afresh in the shared buffer. An empty list therefore yields "", which callers can
    // tell from the null of a failure.
    if (m_join.Assign("") != 0)
        return nullptr;
    for (int32_t i = 0; i < Count(); ++i) {
        if (i > 0 && m_join.Append(separator) != 0)
            return nullptr;
        if (m_join.Append(GetAt(i)) != 0)
            return nullptr;
    }
    return m_join.GetBuffer();
}

int32_t CcDynStringList::RemoveEmpty()
{
    if (!m_status.IsOk())
        return m_status.Get();
    int32_t rc = CC_OK;
    // Going backwards keeps the indices still to be visited valid after a removal. Null entries
    // stay.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const char* text = GetAt(i);
        if (text != nullptr && *text == '\0')
            rc = RemoveAt(i);
    }
    return rc;
}
