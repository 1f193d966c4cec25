// Copies into caller buffers that always end terminated.
// A size is the whole buffer in bytes, terminator included.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Copies at most min(count, size-1) bytes (NUL-padded up to that count) and
// terminates. The destination, or null for a null pointer or size 0.
char* CopyBounded(char* dst, const char* src, size_t count, size_t size);

// Appends as much of the text as fits (at most count bytes in the second form)
// and terminates. The buffer, or null for a null pointer or size 0.
char* AppendBounded(char* buf, const char* text, size_t size);
char* AppendBounded(char* buf, const char* text, size_t count, size_t size);

// Formats with the library's engine (CcFormatV) and copies the text bounded.
// The formatted length; -1 for a null buffer or format, size 0, an engine
// failure, or a text that does not fit (the buffer then holds the bounded
// prefix), so a length that is returned is always the whole text.
int32_t FormatToBuffer(char* buf, size_t size, const char* format, ...);
int32_t FormatToBufferV(char* buf, size_t size, const char* format, va_list args);
