/*
 * Accepts or rejects names byte by byte, stopping at the first bad one.
 */
#include "ccvalidname.h"

#include <cstring>

int CcIsValidNameChar(int byte)
{
    // Blank (0x20) and DEL (0x7F) fall just outside.
    if (byte < 0x21 || byte > 0x7E)
        return 0;
    return strchr("\"*+,/:;<=>?[\\]|~", byte) == nullptr ? 1 : 0;
}

int CcIsValidName(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    for (; *text != '\0'; ++text) {
        if (!CcIsValidNameChar(static_cast<unsigned char>(*text)))
            return 0;
    }
    return 1;
}
