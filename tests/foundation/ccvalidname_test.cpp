/*
 * Checks which characters a name may contain, first through whole names, with empty and null ones
 * refused, then byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ccvalidname.h"

TEST(CcIsValidName, AcceptsPrintableAsciiWithoutSeparators)
{
    const struct {
        const char* text;
        int valid;
    } cases[] = {
        {"KVQ-Server_1", 1}, {"readme.txt", 1}, {"lower", 1}, {"a!#$%&'()", 1}, {"{x}@^`", 1},
        {"", 0}, {"a b", 0}, {"c:", 0}, {"a\"b", 0}, {"a\tb", 0}, {"a\x7F", 0}, {"caf\xC3\xA9", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CcIsValidName(c.text), c.valid) << c.text;
    EXPECT_EQ(CcIsValidName(nullptr), 0);
}

TEST(CcIsValidName, EveryExcludedCharacterIsInvalid)
{
    for (const char* p = "\"*+,/:;<=>?[\\]|~"; *p != '\0'; ++p)
        EXPECT_EQ(CcIsValidNameChar(static_cast<unsigned char>(*p)), 0) << *p;
    int valid = 0;
    for (int b = 0; b < 256; ++b)
        valid += CcIsValidNameChar(b);
    // The range 0x21 to 0x7E has 94 characters and 16 are excluded, so 78 must remain; the total
    // catches a wrong answer for a byte not listed above.
    EXPECT_EQ(valid, 0x7E - 0x21 + 1 - static_cast<int>(strlen("\"*+,/:;<=>?[\\]|~")));
}
