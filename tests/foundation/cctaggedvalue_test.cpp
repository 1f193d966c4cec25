/*
 * Checks CcTaggedValue, which pairs an integer tag with text. Bytes given to it are stored as hex
 * digits and decoded again on the way out, while text given to it is stored unchanged, so decoding
 * works only if that text is valid hex.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "cctaggedvalue.h"

namespace {

TEST(TaggedValue, BytesAreKeptAsHexText)
{
    const unsigned char bytes[] = {0x01, 0xAB, 0x00, 0xFF};
    CcTaggedValue value(7, bytes, sizeof bytes);
    EXPECT_STREQ(value.Data().GetBuffer(), "01AB00FF");
    int tag = 0;
    CcString data;
    EXPECT_EQ(value.Get(&tag, data), 0);
    EXPECT_EQ(tag, 7);
    EXPECT_STREQ(data.GetBuffer(), "01AB00FF");

    unsigned char small[3];
    uint32_t needed = 0;
    // A buffer that is too small gives 1 and the size needed, so the caller can retry.
    EXPECT_EQ(value.Get(&tag, small, sizeof small, &needed), 1);
    EXPECT_EQ(needed, 4u);
    unsigned char out[4] = {};
    EXPECT_EQ(value.Get(&tag, out, sizeof out, &needed), 0);
    EXPECT_EQ(std::memcmp(out, bytes, sizeof bytes), 0);
}

TEST(TaggedValue, TextIsKeptAsItStands)
{
    CcTaggedValue value(CcString("plain"));
    EXPECT_EQ(value.Tag(), 0);
    unsigned char out[8];
    uint32_t needed = 0;
    // Not hexadecimal: the decode is refused, not reported as done.
    EXPECT_EQ(value.Get(nullptr, out, sizeof out, &needed), CC_ERR_ARGUMENT);
    // The size comes from the text length alone: 5 / 2 = 2.
    EXPECT_EQ(needed, 2u);

    EXPECT_EQ(value.Set(3, CcString("0A0B")), 0);
    EXPECT_EQ(value.Get(nullptr, out, sizeof out, nullptr), 0);
    EXPECT_EQ(out[1], 0x0B);
    const char one = 'A';
    EXPECT_EQ(value.Set(4, &one, 1), 0);
    // 'A' is byte 0x41, stored as the digits "41".
    EXPECT_STREQ(value.Data().GetBuffer(), "41");
    EXPECT_EQ(value.Tag(), 4);
    CcTaggedValue empty;
    EXPECT_EQ(empty.Get(nullptr, nullptr, 0, &needed), 0);
    EXPECT_EQ(needed, 0u);
}

} // namespace
