/*
 * Stores a section's keys in a case-insensitive table whose values are whole "Key=value" lines.
 * Reading a value cuts the line at its first '=', which is sound because SetValue refuses a key
 * that holds one. Writing the section and listing its keys share one walk, which looks up the line
 * for each sorted key and stops at the first error. SetValue and AddKeyNames both build their text
 * in the same scratch string.
 */
#include "ccinisection.h"

#include <cstring>

#include "ccinisyntax.h"
#include "ccsortedhashiterator.h"
#include "ccstringlist.h"

namespace {

constexpr int32_t kBuckets = 7;
constexpr float kMaxLoad = 0.75f;

} // namespace

CcIniSection::CcIniSection() : m_keys(kBuckets, kMaxLoad) {}

CcIniSection::~CcIniSection() = default;

const char* CcIniSection::GetValue(const char* key)
{
    if (key == nullptr)
        return nullptr;
    const char* line = m_keys.Find(key);
    if (line == nullptr)
        return nullptr;
    const char* equals = strchr(line, '=');
    // Points into the stored line, not to a copy, so it must not be kept across a change of this
    // key. The line "Path=a=b" gives "a=b".
    return equals != nullptr ? equals + 1 : nullptr;
}

int32_t CcIniSection::SetValue(const char* key, const char* value)
{
    // Nulls are refused here because CcIniCheckEntry lets them pass; the section's own name is not
    // known to this class, hence the null.
    if (key == nullptr || value == nullptr || CcIniCheckEntry(nullptr, key, value) != CC_OK)
        return CC_ERR_ARGUMENT;
    // "key=value", joined directly: a file's load sets every one of its keys.
    if (m_scratch.Assign(key) != 0 || m_scratch.Append("=") != 0 || m_scratch.Append(value) != 0)
        return CC_ERR_MEMORY;
    return m_keys.Set(key, m_scratch.GetBuffer());
}

int32_t CcIniSection::RemoveKey(const char* key)
{
    if (key == nullptr)
        return CC_ERR_ARGUMENT;
    return m_keys.Remove(key);
}

template <typename Visit>
int32_t CcIniSection::ForEachLine(Visit visit)
{
    if (m_keys.Count() == 0)
        return CC_OK;
    CcSortedStringHashIterator keys(&m_keys, CC_HASH_KEYS | CC_HASH_BORROW);
    if (keys.GetStatus() != CC_OK)
        return keys.GetStatus();
    int32_t length = 0;
    const char* key;
    while ((key = keys.NextKey(&length)) != nullptr) {
        // The iterator hands out the key in its stored form, so the base lookup can take it with
        // its length as it is.
        const char* line = static_cast<const char*>(m_keys.CcHashTable::Find(key, length));
        if (line == nullptr)
            continue;
        int32_t rc = visit(line);
        if (rc != CC_OK)
            return rc;
    }
    return CC_OK;
}

int32_t CcIniSection::Write(FILE* stream)
{
    if (stream == nullptr)
        return CC_ERR_ARGUMENT;
    return ForEachLine([stream](const char* line) {
        return fputs(line, stream) < 0 || fputc('\n', stream) == EOF ? CC_ERR_ARGUMENT : CC_OK;
    });
}

int32_t CcIniSection::AddKeyNames(CcDynStringList& names)
{
    // The names are taken from the lines because the table's own keys are lower-cased; the line
    // alone keeps the spelling last written.
    return ForEachLine([this, &names](const char* line) {
        // Keys never hold '=': the name is the line up to it.
        const char* equals = strchr(line, '=');
        size_t n = equals != nullptr ? static_cast<size_t>(equals - line) : strlen(line);
        if (m_scratch.AssignN(line, static_cast<uint32_t>(n)) != 0)
            return static_cast<int32_t>(CC_ERR_MEMORY);
        return names.Add(m_scratch.GetBuffer());
    });
}
