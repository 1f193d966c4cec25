// Environment-style lookups: the process environment, and null-terminated
// arrays of "key=value" texts.
#pragma once

#include <cstddef>

// The variable's value, or the default when it is not set, copied bounded.
// The length copied; 0 for a null argument or size 0.
size_t CcGetEnv(const char* name, const char* def, char* buf, size_t size);

// The value of the first (last) entry that begins with the name followed
// directly by "="; null for a null or empty name, a null array or no match.
const char* CcFindAssignment(const char* name, const char* const* entries);
const char* CcFindLastAssignment(const char* name, const char* const* entries);

// The first match's value, or the default.
const char* CcAssignmentValue(const char* name, const char* def, const char* const* entries);

// The first (last) match's value, or the default, copied bounded. The length
// copied; 0 for a null argument, no value at all, or size 0.
size_t CcCopyAssignment(const char* name, const char* def, char* buf, size_t size,
                        const char* const* entries);
size_t CcCopyLastAssignment(const char* name, const char* def, char* buf, size_t size,
                            const char* const* entries);
