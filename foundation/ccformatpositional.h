// Expansion of localized message texts with numbered string arguments.
#pragma once

#include <cstdarg>

class CcString;

// Expands format into out. The count arguments that follow are C strings
// (also for %c and %d). Sequences:
//   \%          one '%'
//   %1 .. %4    that argument; the number is read from all the digits
//               after '%', so "%12" names argument 12
//   %c %d %s    the next argument not yet used
// A number above 4 or above count, or a %c, %d or %s past the count, is an
// error: nothing is read past the arguments passed. So is any other byte
// after '%' (the end of the format and a second '%' included).
// 0, or -1 with out emptied (also for a null format).
int CcFormatPositionalV(CcString& out, const char* format, int count, va_list args);
int CcFormatPositional(CcString& out, const char* format, int count, ...);
