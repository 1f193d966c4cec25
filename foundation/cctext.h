// Text and character helpers on NUL-terminated byte strings and UTF-16 buffers.
#pragma once

#include <cstdint>

// Decimal with an optional sign, or hexadecimal after "0x"/"0X"; 0 for a null
// or empty text or one that starts with anything else.
int CcParseInt(const char* text);

// Two uppercase hexadecimal digits per byte, then a terminator (the buffer
// needs 2 * count + 1 bytes). The buffer, or null for a null argument.
char* CcHexEncode(char* buffer, const void* bytes, uint32_t count);
// Decodes pairs of digits (either case). The destination, or null for a null
// argument, a character that is not a digit, or an odd number of digits.
void* CcHexDecode(void* bytes, const char* text, uint32_t digits);

// UTF-8 (up to three bytes a character) to UTF-16; the output holds limit + 1
// units. A negative count converts up to the terminator. 0, or -1 for invalid
// input or overflow. A null source or destination gives 0 and writes nothing.
int CcUtf8ToUtf16(char16_t* out, const char* text, uint32_t limit, int32_t count);
// UTF-16 to UTF-8 into size bytes, terminator included. 0, or -1 on overflow.
int CcUtf16ToUtf8(char* out, const char16_t* text, uint32_t size, int32_t count);
