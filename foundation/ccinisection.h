// One section of a parsed INI file: its key lines under lower-cased keys.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ccnocasestringhashtable.h"
#include "ccstring.h"

class CcDynStringList;

// Each key is stored as its whole line, "Key=value", with the key spelled
// as last written; lookups ignore case. Not a CcObject.
class CcIniSection {
public:
    CcIniSection();
    ~CcIniSection();
    CcIniSection(const CcIniSection&) = delete;
    CcIniSection& operator=(const CcIniSection&) = delete;

    // The text after the line's first '=', or null for a missing or null key.
    const char* GetValue(const char* key);
    // Stores the line key=value in place of an earlier one: 0; 2 for a null
    // key or value or an entry CcIniCheckEntry refuses; 1 out of memory.
    int32_t SetValue(const char* key, const char* value);
    // 0; 3 when missing; 2 for null.
    int32_t RemoveKey(const char* key);
    // Every stored line and "\n", in ascending order of the lower-cased
    // keys: 0; 2 for a null stream or a failed write; 1 out of memory.
    int32_t Write(FILE* stream);
    // Adds each key as last written, in the order of Write: 0, or the error.
    int32_t AddKeyNames(CcDynStringList& names);

    int32_t Count() const { return m_keys.Count(); }

private:
    // Calls visit(line) for each stored line in key order; stops at the first
    // result that is not 0 and returns it.
    template <typename Visit>
    int32_t ForEachLine(Visit visit);

    CcString m_scratch;
    CcNoCaseStringHashTable m_keys;
};
