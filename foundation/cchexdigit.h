// Single hexadecimal digits: produced in upper case, read in either case.
#pragma once

// 0-15 for "0"-"9", "a"-"f", "A"-"F"; 0 for any other character.
int CcHexDigitValue(int c);

// "0"-"9" for 0-9, else the value plus 55 ("A" for 10).
int CcHexDigitChar(int value);

// 1 and the byte when both characters are hexadecimal digits, else 0 (the byte
// may have been changed).
int CcDecodeHexPair(char high, char low, unsigned char* out);

// True for "0"-"9", "a"-"f", "A"-"F", independent of the C locale.
bool CcIsHexDigit(int c);
