/*
 * Looks names up in the environment or in an entry array, and gives back either a pointer into the
 * matching text or a bounded copy. The array lookups share Find, whose last flag decides whether
 * the first match ends the scan. The copying functions end in CopyValue, which replaces a missing
 * value with an empty text. Pointers returned for a match are not copies and live only as long as
 * the entries.
 */
#include "ccassignment.h"

#include "ccbounded.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* ValueIfAssigns(const char* entry, const char* name, size_t nameLen)
{
    // A full match proves the entry has nameLen bytes, so reading the next one stays inside it.
    // "PATH" matches "PATH=x" but not "PATHEXT=x".
    if (strncmp(entry, name, nameLen) == 0 && entry[nameLen] == '=')
        return entry + nameLen + 1;
    return nullptr;
}

const char* Find(const char* name, const char* const* entries, bool last)
{
    if (name == nullptr || *name == '\0' || entries == nullptr)
        return nullptr;
    const size_t nameLen = strlen(name);
    const char* found = nullptr;
    for (; *entries != nullptr; ++entries) {
        const char* value = ValueIfAssigns(*entries, name, nameLen);
        if (value != nullptr) {
            found = value;
            // For "A=1", "B=2", "A=3" the name "A" gives "1" here, or "3" when last is set.
            if (!last)
                break;
        }
    }
    return found;
}

// A missing value leaves an empty text, so the buffer never holds stale bytes.
size_t CopyValue(const char* value, char* buf, size_t size)
{
    if (CopyBounded(buf, value != nullptr ? value : "", static_cast<size_t>(-1), size) == nullptr)
        return 0;
    // Counts what was stored, not the full value: "abcdef" with size 4 leaves "abc" and returns 3.
    return strlen(buf);
}

size_t CopyFound(const char* name, const char* def, char* buf, size_t size,
                 const char* const* entries, bool last)
{
    if (name == nullptr || buf == nullptr || entries == nullptr || size == 0)
        return 0;
    const char* value = Find(name, entries, last);
    return CopyValue(value != nullptr ? value : def, buf, size);
}

} // namespace

size_t CcGetEnv(const char* name, const char* def, char* buf, size_t size)
{
    // Unlike the entry-array copies, this one also refuses a null default.
    if (name == nullptr || def == nullptr || buf == nullptr)
        return 0;
    const char* value = getenv(name);
    return CopyValue(value != nullptr ? value : def, buf, size);
}

const char* CcFindAssignment(const char* name, const char* const* entries)
{
    return Find(name, entries, false);
}

const char* CcFindLastAssignment(const char* name, const char* const* entries)
{
    return Find(name, entries, true);
}

const char* CcAssignmentValue(const char* name, const char* def, const char* const* entries)
{
    const char* value = CcFindAssignment(name, entries);
    return value != nullptr ? value : def;
}

size_t CcCopyAssignment(const char* name, const char* def, char* buf, size_t size,
                        const char* const* entries)
{
    return CopyFound(name, def, buf, size, entries, false);
}

size_t CcCopyLastAssignment(const char* name, const char* def, char* buf, size_t size,
                            const char* const* entries)
{
    return CopyFound(name, def, buf, size, entries, true);
}
