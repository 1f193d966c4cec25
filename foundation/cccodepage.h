// Conversions between UTF-8, UTF-16, Latin-1 and the local code page.
// The local code page is UTF-8 on every host we run on (as Qt's local 8-bit
// text is), whatever the C locale says; UTF-16 units are char16_t.
// For all of them a null source or destination gives 0 and writes nothing.
#pragma once

#include <cstdint>

// Each unit's low byte. The output holds limit + 1 bytes: -1 when more than
// limit units are taken, else 0; terminated either way. A negative count
// converts up to the terminator; a terminator ends the input in any case.
int CcUtf16ToLatin1(char* out, const char16_t* text, uint32_t limit, int32_t count);

// Each byte as one unit, with the same limit and count rules.
int CcLatin1ToUtf16(char16_t* out, const char* bytes, uint32_t limit, int32_t count);

// UTF-8 (as CcUtf8ToUtf16 reads it) into the local code page in a buffer of
// size bytes. 0, or -1: for text CcUtf8ToUtf16 refuses, a lone surrogate, no
// memory, or a result that does not fit with its terminator (buffer zeroed).
int CcUtf8ToLocal(char* buf, const char* text, uint32_t size);

// Local text into UTF-8; the size must be at least 3 * length + 3. 0, or -1
// for a smaller size or text that is not valid in the local code page (buffer
// left as it was), or no memory.
int CcLocalToUtf8(char* buf, const char* text, uint32_t size);
