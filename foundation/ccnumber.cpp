#include "ccnumber.h"

#include <cctype>
#include <cstdlib>

// strtol/strtoul instead of atol/sscanf: the same digits are read, and an
// out-of-range value saturates instead of being undefined.
long CcParseLong(const char* text)
{
    if (text == nullptr)
        return 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first == '+' || first == '-') {
        const unsigned long magnitude = static_cast<unsigned long>(strtol(text + 1, nullptr, 10));
        return static_cast<long>(first == '-' ? 0UL - magnitude : magnitude);
    }
    if (!isdigit(first))
        return 0;
    if (first == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char* end = nullptr;
        const unsigned long value = strtoul(text + 2, &end, 16);
        return end == text + 2 ? 0 : static_cast<long>(value);
    }
    return strtol(text, nullptr, 10);
}
