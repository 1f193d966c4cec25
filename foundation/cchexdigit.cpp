/*
 * Tests, reads and writes single hexadecimal digits; the pair decoder checks both characters
 * first, because a digit value of 0 also stands for a non-digit.
 */
#include "cchexdigit.h"

bool CcIsHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int CcHexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

int CcHexDigitChar(int value)
{
    // 55 is 'A' - 10, so 10 gives 65 ('A') and 15 gives 70 ('F').
    return value >= 0 && value <= 9 ? '0' + value : value + 55;
}

int CcDecodeHexPair(char high, char low, unsigned char* out)
{
    if (out == nullptr || !CcIsHexDigit(static_cast<unsigned char>(high))
        || !CcIsHexDigit(static_cast<unsigned char>(low)))
        return 0;
    *out = static_cast<unsigned char>(CcHexDigitValue(high) * 16 + CcHexDigitValue(low));
    return 1;
}
