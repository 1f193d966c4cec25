// Integers from configuration text: decimal with an optional sign, or
// hexadecimal after "0x".
#pragma once

// 0 for a null or empty text or one that does not begin with a digit, '+' or
// '-'. A sign applies to the decimal rest ("+0x10" is 0); "0x"/"0X" reads
// hexadecimal (0 when no digit follows); else decimal up to the first
// non-digit.
long CcParseLong(const char* text);
