// Header blocks one field at a time: the size, checksum and mode rules and
// the corrupt cases, each as a table.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "tarentry.h"
#include "tarreader.h"
#include "tartesting.h"
#include "tarwriter.h"

namespace {

using fpmpack::TarItem;
using fpmpack::TarWriter;

// The header block of one entry, as the writer makes it.
std::string Block(const TarItem& item)
{
    TarWriter w;
    EXPECT_EQ(w.Add(item), 0);
    return w.Bytes().substr(w.Bytes().size() - 512 - (item.data.size() + 511) / 512 * 512, 512);
}

// Stores a field's bytes and a checksum that matches the changed block.
void Patch(std::string& block, size_t at, const std::string& bytes)
{
    block.replace(at, bytes.size(), bytes);
    char sum[16];
    std::snprintf(sum, sizeof sum, "%06o", fpmpack::TarChecksum(block.data()));
    block.replace(148, 8, std::string(sum, 6) + std::string(1, '\0') + " ");
}

struct SizeCase {
    const char* label;
    std::string field;  // the 12 raw bytes are this text, NUL-filled
    int expected;
    int size;
};

std::string Field12(const std::string& text)
{
    std::string f = text;
    f.resize(12, '\0');
    return f;
}

TEST(TarHeaderTest, SizeFieldTable)
{
    const std::vector<SizeCase> cases = {
        {"eleven digits", "00000001750", 0, 1000},
        {"leading spaces", "      1750", 0, 1000},
        {"ended by a space", "1750 ", 0, 1000},
        {"digits after the ending space are ignored", "1 7", 0, 1},
        {"all NUL", "", 0, 0},
        {"largest accepted", "17777776000", 0, INT_MAX - 1023},
        {"one above the largest", "17777776001", FPM_ERR_UNSUPPORTED, 0},
        {"all sevens", "77777777777", FPM_ERR_UNSUPPORTED, 0},
        {"twelve digits", "777777777777", FPM_ERR_UNSUPPORTED, 0},
        {"dot counted as a digit would give -1023", "0000000.001", FPM_ERR_CORRUPT, 0},
        {"minus sign", "-0000000001", FPM_ERR_CORRUPT, 0},
        {"plus sign", "+1", FPM_ERR_CORRUPT, 0},
        {"digit 8", "00000000018", FPM_ERR_CORRUPT, 0},
        {"letter", "0000000001a", FPM_ERR_CORRUPT, 0},
        {"base-256 form", std::string("\x80\0\0\0\0\0\0\0\0\0\x01\0", 12), 0, 256},
        {"base-256 of 9 GiB", std::string("\x80\0\0\0\0\0\0\x02\x40\0\0\0", 12), FPM_ERR_UNSUPPORTED, 0},
        {"base-256 beyond 63 bits", std::string("\x80\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 12),
         FPM_ERR_UNSUPPORTED, 0},
        {"negative base-256", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 12), FPM_ERR_CORRUPT,
         0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.label);
        TarItem item;
        item.name = "f";
        std::string block = Block(item);
        Patch(block, 124, Field12(c.field));
        TarEntry e;
        EXPECT_EQ(e.ParseHeader(block.data(), nullptr), c.expected);
        EXPECT_EQ(e.GetSize(), c.size);
        if (c.expected != 0) {
            EXPECT_EQ(e.GetType(), 0);
            EXPECT_STREQ(e.GetName(), "");
        }
    }
}

TEST(TarHeaderTest, ChecksumWithSpacesParsesAndAnyChangedByteFails)
{
    TarItem item;
    item.name = "checked";
    item.linkName = "to";
    std::string block = Block(item);
    char sum[16];
    std::snprintf(sum, sizeof sum, "  %o ", fpmpack::TarChecksum(block.data()));
    std::string field = sum;
    field.resize(8, '\0');
    block.replace(148, 8, field);
    TarEntry e;
    ASSERT_EQ(e.ParseHeader(block.data(), nullptr), 0);
    EXPECT_STREQ(e.GetName(), "checked");

    for (size_t at : {0u, 99u, 100u, 124u, 147u, 156u, 157u, 257u, 300u, 511u}) {
        SCOPED_TRACE(at);
        std::string changed = block;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_EQ(e.ParseHeader(changed.data(), nullptr), FPM_ERR_CORRUPT);
    }
    EXPECT_EQ(e.ParseHeader(nullptr, nullptr), FPM_ERR_CORRUPT);
}

TEST(TarHeaderTest, ModesKeepOnlyPermissionBits)
{
    struct ModeCase {
        const char* field;
        int mode;
    };
    for (const ModeCase c : {ModeCase{"0000644", 0644}, ModeCase{"0107777", 0777},
                             ModeCase{"0004755", 0755}, ModeCase{"  755 ", 0755}}) {
        SCOPED_TRACE(c.field);
        TarItem item;
        item.name = "m";
        std::string block = Block(item);
        std::string field = c.field;
        field.resize(8, '\0');
        Patch(block, 100, field);
        TarEntry e;
        ASSERT_EQ(e.ParseHeader(block.data(), nullptr), 0);
        EXPECT_EQ(e.GetMode(), c.mode);
    }
}

TEST(TarHeaderTest, NameAndLinkFillingTheirFields)
{
    TarItem item;
    item.name = std::string(100, 'N');
    item.type = '2';
    item.linkName = std::string(100, 'L');
    const std::string block = Block(item);
    TarEntry e;
    ASSERT_EQ(e.ParseHeader(block.data(), nullptr), 0);
    EXPECT_EQ(std::string(e.GetName()), std::string(100, 'N'));
    EXPECT_EQ(std::string(e.GetLinkName()), std::string(100, 'L'));
}

class TarOffsetTest : public TarFileTest {};

// A size that is in range for one entry can still carry the next header past
// what an int offset holds; the walk then refuses the archive as larger than
// this reader reads, instead of wrapping around.
TEST_F(TarOffsetTest, NextOffsetMayNotPassIntMax)
{
    struct Case {
        const char* label;
        bool smallFileFirst;
        int expected;
    };
    for (const Case c : {Case{"first entry", false, 0}, Case{"after one entry", true, FPM_ERR_UNSUPPORTED}}) {
        SCOPED_TRACE(c.label);
        TarWriter w;
        if (c.smallFileFirst)
            w.AddFile("small", "s");
        TarItem big;
        big.name = "big";
        big.sizeField = "17777776000";
        w.Add(big);
        TarReader r(WriteGz("big.tgz", w.Finish()).c_str());
        TarEntry e;
        if (c.smallFileFirst) {
            ASSERT_EQ(r.Next(e), 0);
        }
        EXPECT_EQ(r.Next(e), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(e.GetSize(), INT_MAX - 1023);
        } else {
            EXPECT_STREQ(r.Problem(),
                         "entry big ends past 2147483647 bytes into the archive, the most an archive may hold");
        }
    }
}

// The crafted size that made the next offset equal the current one: the walk
// ends with corrupt instead of reading the same header forever.
TEST_F(TarOffsetTest, CraftedSizeEndsTheWalk)
{
    TarWriter w;
    w.AddFile("before", "b");
    TarItem crafted;
    crafted.name = "loop";
    crafted.sizeField = "0000000.001";
    w.Add(crafted);
    TarReader r(WriteGz("loop.tgz", w.Finish()).c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_CORRUPT);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
