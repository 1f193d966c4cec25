// Copies into caller buffers that always end terminated.
// A size is the whole buffer in bytes, terminator included.
#pragma once

#include <cstddef>

// Copies at most min(count, size-1) bytes (NUL-padded up to that count) and
// terminates. The destination, or null for a null pointer or size 0.
char* CopyBounded(char* dst, const char* src, size_t count, size_t size);

// Appends as much of the text as fits (at most count bytes in the second form)
// and terminates. The buffer, or null for a null pointer or size 0.
char* AppendBounded(char* buf, const char* text, size_t size);
char* AppendBounded(char* buf, const char* text, size_t count, size_t size);
