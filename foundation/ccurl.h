// URL and percent coding, and URLs made from a user's text.
#pragma once

#include <cstddef>
#include <cstdint>

class CcString;

// Percent-encodes the URL-encoding set (blank, "&^<>{}!@#$%+*()[]/\", tab,
// '"', '\'', '|', '~', bytes below 0x20 and of 0x80 and above) as "%XX".
// Null and nothing written for a null argument, size 0 or a size below the
// text's length. The buffer when the whole text was encoded, else null with the
// encoded prefix in the buffer.
char* CcUrlEncode(char* buf, const char* text, size_t size);

// In place: '+' becomes a blank, "%XX" with two hexadecimal digits becomes that
// byte; any other '%' is kept. The text, or null for null.
char* CcUrlDecode(char* text);

// The string form: the two characters after a '%' are read as a hexadecimal
// number as far as they are digits (0 when neither is) and always consumed;
// a '%' with fewer than two characters after it is kept. A decoded 0 byte
// ends the text. 0.
int32_t CcUrlDecode(CcString& text);

// As the in-place CcUrlDecode, but '+' stays '+'.
char* CcPercentDecode(char* text);
int32_t CcPercentDecode(CcString& text);

// Copies count bytes, writing bytes below 0x20, 0x7F, bytes of 0x80 and above
// and '%' as "%XX"; an escape needs more than 3 bytes of room left. The buffer
// when all count bytes were taken, else null with the escaped prefix in it.
char* CcEscapeControlBytes(char* buf, size_t size, const void* bytes, size_t count);

// A URL from what a user typed: blanks skipped; "\\server..." gives
// "file://...", a text with ':' is kept, one with '@' gets "mailto:", any
// other "http://"; then cut at the line end, trailing blanks removed and every
// backslash turned into '/'. The buffer; null for a null argument or size 0.
char* CcMakeUrl(char* buf, const char* text, size_t size);
