/*
 * Checks the conversion between hex digits and numbers, one digit or a pair at a time.
 */
#include <gtest/gtest.h>

#include "cchexdigit.h"

TEST(CcHexDigit, ValuesOfDigitsInEitherCase)
{
    // A character that is no hex digit gives 0, the same as '0'. Callers that must tell them apart
    // need the return value of CcDecodeHexPair.
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                 {'g', 0}, {'G', 0}, {' ', 0}, {'\0', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CcHexDigitValue(c.c), c.value) << c.c;
}

TEST(CcHexDigit, CharsAreUpperCase)
{
    EXPECT_EQ(CcHexDigitChar(0), '0');
    EXPECT_EQ(CcHexDigitChar(9), '9');
    EXPECT_EQ(CcHexDigitChar(10), 'A');
    EXPECT_EQ(CcHexDigitChar(15), 'F');
}

TEST(CcDecodeHexPair, DecodesOnlyTwoDigits)
{
    unsigned char byte = 0;
    // The first digit is the high half: 0 * 16 + 10 = 10.
    EXPECT_EQ(CcDecodeHexPair('0', 'a', &byte), 1);
    EXPECT_EQ(byte, 10);
    EXPECT_EQ(CcDecodeHexPair('F', 'f', &byte), 1);
    EXPECT_EQ(byte, 255);
    EXPECT_EQ(CcDecodeHexPair('0', 'g', &byte), 0);
    EXPECT_EQ(CcDecodeHexPair('4', '\0', &byte), 0);
    EXPECT_EQ(CcDecodeHexPair('4', '1', nullptr), 0);
}
