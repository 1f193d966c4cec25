// Expansion of localized message texts with numbered string arguments.
#pragma once

#include <cstdarg>

class CcString;

// Expands format into out. The count arguments that follow are C strings
// (also for %c and %d). Sequences:
//   \%          one '%'
//   %1 .. %4    that argument (only the one digit is consumed: "%12" is
//               argument 1 followed by the text "2")
//   %c %d %s    the next argument not yet used
// A reference past the count stays in the text as written. Any other byte
// after '%' (the end of the format and a second '%' included) is an error.
// 0, or -1 with out emptied (also for a null format).
int CcFormatPositionalV(CcString& out, const char* format, int count, va_list args);
int CcFormatPositional(CcString& out, const char* format, int count, ...);
