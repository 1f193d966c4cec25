/*
 * Adapts an untyped pointer collection to C strings: typed calls cast the text to void* and
 * forward to the base classes, with CopyElement and DeleteElement supplying the ownership. Copies
 * come from malloc and go back through free, so the two overrides must change together. Both
 * searches share one linear scan that differs only in the comparison passed in.
 */
#include "ccstringcollection.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The base interface takes void*, hence the cast; CopyElement only reads the text.
void* Unconst(const char* text)
{
    return const_cast<char*>(text);
}

} // namespace

CcStringCollection::CcStringCollection()
    : CcSortedCollection(CcStrCompare, 0)
{
}

CcStringCollection::~CcStringCollection()
{
    // Must run here: once this destructor ends, virtual calls no longer reach this class's
    // DeleteElement.
    ReleaseAll();
}

CcStringCollection& CcStringCollection::operator=(const CcStringCollection& other)
{
    CcSortedCollection::operator=(other);
    return *this;
}

void* CcStringCollection::CopyElement(void* element)
{
    if (element == nullptr)
        return nullptr;
    size_t size = std::strlen(static_cast<const char*>(element)) + 1;
    void* copy = std::malloc(size);
    if (copy != nullptr)
        std::memcpy(copy, element, size);
    return copy;
}

void CcStringCollection::DeleteElement(void* element)
{
    std::free(element);
}

int32_t CcStringCollection::Add(const char* text)
{
    // Null is refused here, while Append hands it on to the base.
    if (text == nullptr)
        return CC_ERR_ARGUMENT;
    return Append(text);
}

int32_t CcStringCollection::AddElement(const char* text)
{
    return Add(text);
}

int32_t CcStringCollection::InsertAt(int32_t index, const char* text)
{
    return CcCollection::InsertAt(index, Unconst(text));
}

int32_t CcStringCollection::SetAt(int32_t index, const char* text)
{
    return CcCollection::SetAt(index, Unconst(text));
}

int32_t CcStringCollection::Prepend(const char* text)
{
    return CcCollection::Prepend(Unconst(text));
}

int32_t CcStringCollection::Append(const char* text)
{
    return CcCollection::Append(Unconst(text));
}

int32_t CcStringCollection::InsertSorted(const char* text)
{
    return CcSortedCollection::InsertSorted(Unconst(text));
}

int32_t CcStringCollection::InsertBinary(const char* text)
{
    return CcSortedCollection::InsertBinary(Unconst(text));
}

const char* CcStringCollection::GetAt(int32_t index) const
{
    return static_cast<const char*>(CcCollection::GetAt(index));
}

int32_t CcStringCollection::FindWith(const char* text, int (*compare)(const char*, const char*)) const
{
    // An empty string is never found, even when one is stored.
    if (text == nullptr || *text == '\0')
        return -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const char* stored = GetAt(i);
        if (stored != nullptr && compare(text, stored) == 0)
            return i;
    }
    return -1;
}

int32_t CcStringCollection::Find(const char* text) const
{
    return FindWith(text, [](const char* a, const char* b) { return std::strcmp(a, b); });
}

int32_t CcStringCollection::FindNoCase(const char* text) const
{
    return FindWith(text, [](const char* a, const char* b) { return strcasecmp(a, b); });
}

int32_t CcStringCollection::RemoveDuplicates()
{
    if (!m_status.IsOk())
        return Count();
    for (int32_t i = 0; i < Count(); ++i) {
        const char* kept = GetAt(i);
        // Walking down from the end means a removal shifts only entries already compared with the
        // kept one. For "a", "b", "a", "a", i = 0 removes index 3, then 2, and 2 is returned.
        for (int32_t j = Count() - 1; j > i; --j) {
            if (std::strcmp(kept, GetAt(j)) == 0)
                RemoveAt(j);
        }
    }
    return Count();
}
