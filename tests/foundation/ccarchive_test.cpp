/*
 * Checks the bytes that strings and plain values take in an archive by storing them to a scratch
 * file, comparing the raw content and loading them back. The fixture holds one file and one
 * archive; each switch between storing and loading closes the file, reopens it and replaces the
 * archive. Hand-made files then show how loading treats damaged counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ccarchive.h"
#include "ccfile.h"
#include "ccstring.h"
#include "ccwstring.h"
#include "machinefiles.h"

namespace {

const char* const kPath = "C:\\archive.bin";

class ArchiveTest : public MachineFiles {
protected:
    // An archive over the file, loading or storing.
    CcArchive& Open(const char* mode, int archiveMode)
    {
        file_.Close();
        EXPECT_EQ(file_.Open(kPath, mode), 1);
        // Replacing the archive destroys the previous one, so a reference kept from an earlier
        // Open() dangles.
        archive_.reset(new CcArchive(file_, archiveMode));
        return *archive_;
    }
    CcArchive& Storing() { return Open("wb", CcArchive::kStoring); }
    CcArchive& Loading()
    {
        file_.Close();
        return Open("rb", CcArchive::kLoading);
    }

    // Declared before archive_, so that it is destroyed after the archive built on it.
    CcFile file_;
    std::unique_ptr<CcArchive> archive_;
};

TEST_F(ArchiveTest, StringsStoreCountTextAndTerminator)
{
    CcString text("abc");
    ASSERT_EQ(text.Serialize(Storing()), 1);
    CcString empty;
    // Goes through *archive_, since another Storing() would reopen the file with "wb" and drop the
    // first string.
    ASSERT_EQ(empty.Serialize(*archive_), 1);
    file_.Close();
    // The count includes the terminator: 4 for "abc" and 1 for the empty text, so 4 + 4 + 4 + 1 =
    // 13 bytes.
    EXPECT_EQ(Get(kPath), std::string("\x04\x00\x00\x00" "abc\x00" "\x01\x00\x00\x00\x00", 13));

    CcString back("old");
    EXPECT_FALSE(Loading().IsLoading() == false);
    ASSERT_EQ(back.Serialize(*archive_), 1);
    EXPECT_STREQ(back.GetBuffer(), "abc");
    EXPECT_EQ(back.Length(), 3u);
    ASSERT_EQ(back.Serialize(*archive_), 1);
    EXPECT_STREQ(back.GetBuffer(), "");
    // Nothing left: the count cannot be read.
    EXPECT_EQ(back.Serialize(*archive_), 0);
}

TEST_F(ArchiveTest, DamagedCountsLoseNothing)
{
    struct Case {
        std::string bytes;
        int result;
        const char* text;
    };
    // A count of zero or less succeeds and keeps the old text; a count larger than the bytes left
    // fails and keeps it too.
    const Case cases[] = {
        {std::string("\x00\x00\x00\x00", 4), 1, "keep"},                   // count 0
        {std::string("\xFF\xFF\xFF\xFF", 4), 1, "keep"},                   // negative
        {std::string("\x05\x00\x00\x00" "ab", 6), 0, "keep"},              // short
        {std::string("\xFF\xFF\xFF\x7F" "ab", 6), 0, "keep"},              // 2 GiB claimed
        {std::string("\x03\x00\x00\x00" "a\x00z", 7), 1, "a"},             // text ends early
    };
    for (const Case& c : cases) {
        Put(kPath, c.bytes);
        CcString s("keep");
        EXPECT_EQ(s.Serialize(Loading()), c.result) << c.bytes.size();
        EXPECT_STREQ(s.GetBuffer(), c.text);
    }
}

TEST_F(ArchiveTest, WideStringsCountBytes)
{
    CcWString text(u"h\u00E9");
    ASSERT_EQ(text.Serialize(Storing()), 1);
    file_.Close();
    // Two units and the terminator make 3 * 2 = 6 bytes, and the count holds these bytes, not
    // characters.
    EXPECT_EQ(Get(kPath), std::string("\x06\x00\x00\x00" "h\x00\xE9\x00\x00\x00", 10));
    CcWString back;
    ASSERT_EQ(back.Serialize(Loading()), 1);
    EXPECT_EQ(back.Compare(u"h\u00E9"), 0);
}

TEST_F(ArchiveTest, ValuesInNativeOrderWithFixedWidths)
{
    CcArchive& out = Storing();
    uint8_t b = 0x11;
    uint16_t w = 0x2233;
    int32_t i = -2;
    uint32_t u = 0x44556677;
    float f = 1.5f;
    char32_t c = U'\u00E9';
    int64_t l = 0x0102030405060708LL;
    EXPECT_EQ(out.Serialize(b) + out.Serialize(w) + out.Serialize(i) + out.Serialize(u) +
                  out.Serialize(f) + out.Serialize(c) + out.Serialize(l),
              7);
    file_.Close();
    EXPECT_EQ(Get(kPath).size(), 1u + 2 + 4 + 4 + 4 + 4 + 8);

    CcArchive& in = Loading();
    uint8_t b2 = 0;
    uint16_t w2 = 0;
    int32_t i2 = 0;
    uint32_t u2 = 0;
    float f2 = 0;
    char32_t c2 = 0;
    int64_t l2 = 0;
    EXPECT_EQ(in.Serialize(b2) + in.Serialize(w2) + in.Serialize(i2) + in.Serialize(u2) +
                  in.Serialize(f2) + in.Serialize(c2) + in.Serialize(l2),
              7);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(u2, u);
    EXPECT_EQ(f2, f);
    EXPECT_EQ(c2, c);
    EXPECT_EQ(l2, l);
    // The values took 1 + 2 + 4 * 4 + 8 = 27 bytes, so not even one byte is left to read.
    EXPECT_EQ(in.Serialize(b2), 0);
}

} // namespace
