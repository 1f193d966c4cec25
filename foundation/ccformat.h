// The library's printf engine behind CcString::Format.
#pragma once

#include <cstdarg>
#include <cstdint>

class CcString;

// Formats into the target, producing at most limit characters. Conversion
// letters are "dioxXucsfeEgGpn%"; each conversion is formatted alone by the C
// library. Arguments are fetched as: double for e E f g G; int32_t for
// d i o u x X c, or int64_t when the conversion holds 'L' or "ll" (the size letters
// h l z j t are dropped); a pointer for p; a C string for s (null prints
// "(null)"); an int32_t pointer for n, which receives the length produced so
// far. The number of characters produced, or -1 on failure: a conversion with '*'
// or of 128 bytes or more, a conversion that does not fit its estimate, the
// limit reached (the text is then cut to limit bytes), or no memory. On
// failure the target holds the text produced so far. The target may be the
// source of the format or of any argument.
int32_t CcFormatV(CcString* target, int32_t limit, const char* format, va_list args);

// Estimated output size of one conversion: base + 2 + width + precision,
// + 128 with '#', + the length of text (bounded by the precision) when text
// is given. -1 for a conversion with '*' or of 128 bytes or more.
int32_t CcFormatSpecSize(const char* conv, int32_t base, const char* text = nullptr);

// Length of the text, at most maximum; 0 for null.
uint32_t CcStrNLen(const char* text, uint32_t maximum);

// The number of conversions a format asks for, counted from runs of '%'
// (an odd run takes an argument, an even one is literal), or -1 when the
// format ends in an odd run.
int32_t CcFormatCountConversions(const char* format);
