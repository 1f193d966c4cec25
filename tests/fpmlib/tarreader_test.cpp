/*
 * Builds archives in memory with TarWriter, stores them as files in the fixture's directory and
 * checks what TarReader makes of them. Next moves to the next entry and returns 0 for one,
 * FPM_ERR_EOF at a proper end, or an error code that the reader then keeps. Many tests collect
 * entries through WalkTar; those about partial reads, damage or a reader's state drive a TarEntry
 * by hand. An entry reads from its reader's stream, so its data has to be read before Next is
 * called again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fpmcodes.h"
#include "tarentry.h"
#include "tarreader.h"
#include "tartesting.h"
#include "tarwriter.h"

namespace {

using fpmpack::TarItem;
using fpmpack::TarWriter;

// The pattern repeats every 23 bytes, which does not divide 512, so each block starts on a
// different letter than the one before: byte 0 is 'a', byte 512 is 'g' (512 % 23 = 6). A block
// read twice or left out therefore changes the result.
std::string Filled(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 23);
    return s;
}

class TarReaderTest : public TarFileTest {};

TEST_F(TarReaderTest, WalksEntriesOfEveryPaddingThenStopsAtTheZeroBlock)
{
    // Sizes 0, 512 and 513 cover no data, a full block without padding, and one byte in a second
    // block followed by 511 bytes of padding. A wrong padding count would put the next header read
    // at the wrong offset.
    TarWriter w;
    w.AddDirectory("dir/", 0755);
    w.AddFile("dir/empty", "", 0600);
    w.AddFile("dir/block", Filled(512), 0644);
    w.AddFile("dir/block+1", Filled(513), 0755);
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());
    ASSERT_TRUE(r.IsOk());

    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
    // Reaching the end is a result of Next, not a failure of the reader.
    EXPECT_TRUE(r.IsOk());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].name, "dir/");
    EXPECT_EQ(seen[0].type, '5');
    EXPECT_EQ(seen[0].mode, 0755);
    EXPECT_EQ(seen[1].name, "dir/empty");
    EXPECT_EQ(seen[1].size, 0);
    EXPECT_EQ(seen[1].mode, 0600);
    EXPECT_EQ(seen[2].data, Filled(512));
    EXPECT_EQ(seen[3].data, Filled(513));
    EXPECT_EQ(seen[3].type, '0');
}

TEST_F(TarReaderTest, UnreadAndPartlyReadDataIsSkipped)
{
    TarWriter w;
    w.AddFile("one", Filled(1500));
    w.AddFile("two", Filled(700));
    w.AddFile("three", "last");
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());

    TarEntry e;
    ASSERT_EQ(r.Next(e), 0);
    // "one" is left wholly unread, so Next has to pass its 1500 bytes and 36 of padding.
    ASSERT_EQ(r.Next(e), 0);
    char buf[10];
    EXPECT_EQ(e.Read(buf, sizeof buf), 10);
    // Ten of 700 bytes were read, so the skip is what remains of two blocks: 1024 - 10 = 1014
    // bytes. Skipping the full size again would overshoot the header of "three".
    ASSERT_EQ(r.Next(e), 0);
    EXPECT_STREQ(e.GetName(), "three");
    // Zeroed so that the four bytes read are followed by a NUL for the string comparison.
    char data[16] = {};
    EXPECT_EQ(e.Read(data, sizeof data), 4);
    EXPECT_STREQ(data, "last");
    EXPECT_EQ(r.Next(e), FPM_ERR_EOF);
}

TEST_F(TarReaderTest, ReadIsCutToWhatIsLeft)
{
    TarWriter w;
    w.AddFile("f", Filled(600));
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());
    TarEntry e;
    ASSERT_EQ(r.Next(e), 0);
    std::vector<char> buf(2000);
    // 550 bytes cross the block boundary at 512; the next read gets the 50 left of 600, and the
    // one after it gets 0 rather than any of the 424 padding bytes.
    EXPECT_EQ(e.Read(buf.data(), 550), 550);
    EXPECT_EQ(e.Read(buf.data(), 2000), 50);
    EXPECT_EQ(e.Read(buf.data(), 2000), 0);
}

TEST_F(TarReaderTest, LongNameEntryNamesTheFollowingEntry)
{
    // 355 characters, well over the 100 bytes of a tar header's name field.
    const std::string longName = std::string(150, 'n') + "/" + std::string(200, 'm') + ".txt";
    // Exactly fills the name field, leaving no room for a terminating NUL.
    const std::string full100(100, 'f');
    TarWriter w;
    w.AddFile(longName, Filled(700), 0640);
    w.AddFile(full100, "x");
    w.AddFile("short", "y");
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());

    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
    // The record carrying the long name is not delivered as an entry of its own.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, longName);
    EXPECT_EQ(seen[0].type, '0');
    EXPECT_EQ(seen[0].size, 700);
    EXPECT_EQ(seen[0].mode, 0640);
    EXPECT_EQ(seen[0].data, Filled(700));
    EXPECT_EQ(seen[1].name, full100);
    EXPECT_EQ(seen[2].name, "short");
}

// Each "L" record of a chain is consumed; the first of the chain names the
// entry, and a long chain is no deeper than a short one.
TEST_F(TarReaderTest, ChainOfLongNamesKeepsTheFirst)
{
    for (int chain : {2, 20000}) {
        SCOPED_TRACE(chain);
        TarWriter w;
        for (int i = 0; i < chain; ++i) {
            TarItem l;
            l.name = "././@LongLink";
            l.type = 'L';
            l.data = "name-" + std::to_string(i) + std::string(1, '\0');
            ASSERT_EQ(w.Add(l), 0);
        }
        w.AddFile("plain", "data");
        w.AddFile("after", "z");
        TarReader r(WriteGz("chain.tgz", w.Finish()).c_str());
        std::vector<SeenEntry> seen;
        EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].name, "name-0");
        EXPECT_EQ(seen[0].data, "data");
        // The name from the chain is used up by one entry; the next one has its own name again.
        EXPECT_EQ(seen[1].name, "after");
    }
}

TEST_F(TarReaderTest, LongNameDataUpToTheCap)
{
    struct Case {
        size_t dataSize;
        int expected;
    };
    // The cap counts the terminating NUL: 4096 bytes of data hold a name of 4095 characters and
    // pass, one byte more is refused.
    for (const Case c : {Case{4096, 0}, Case{4097, FPM_ERR_CORRUPT}}) {
        SCOPED_TRACE(c.dataSize);
        TarItem l;
        l.name = "././@LongLink";
        l.type = 'L';
        l.data = std::string(c.dataSize - 1, 'q') + std::string(1, '\0');
        TarWriter w;
        w.Add(l);
        w.AddFile("plain", "data");
        TarReader r(WriteGz("cap.tgz", w.Finish()).c_str());
        TarEntry e;
        EXPECT_EQ(r.Next(e), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(std::string(e.GetName()), std::string(c.dataSize - 1, 'q'));
        } else {
            EXPECT_EQ(r.Get(), c.expected);
        }
    }
}

TEST_F(TarReaderTest, LinkNameAndTypesAreDelivered)
{
    TarWriter w;
    w.AddSymlink("lnk", "target/file");
    TarItem fifo;
    fifo.name = "fifo";
    fifo.type = '6';
    w.Add(fifo);
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());
    TarEntry e;
    ASSERT_EQ(r.Next(e), 0);
    EXPECT_TRUE(e.IsSymlink());
    EXPECT_FALSE(e.IsFile());
    EXPECT_STREQ(e.GetLinkName(), "target/file");
    ASSERT_EQ(r.Next(e), 0);
    EXPECT_EQ(e.GetType(), '6');
    EXPECT_EQ(r.Next(e), FPM_ERR_EOF);
}

TEST_F(TarReaderTest, EndOfArchiveCanBeRewoundAndReadAgain)
{
    TarWriter w;
    w.AddFile("a", "1");
    w.AddFile("b", "2");
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());
    // Unlike an error, the end state is cleared by Rewind.
    ExpectPassesWithRewind(r, {"1", "2"});
}

// A whole gzip stream whose archive stops before its end: a cut archive.
TEST_F(TarReaderTest, StreamEndingWithoutZeroBlockIsDamaged)
{
    TarWriter w;
    w.AddFile("a", Filled(100));
    // The gzip stream itself is complete, so zlib has nothing to report; the missing end is found
    // by the tar reader, and the message is its own.
    TarReader r(WriteGz("a.tgz", w.Finish(0)).c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_CORRUPT);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(r.Get(), FPM_ERR_CORRUPT);
    EXPECT_STREQ(r.Problem(), "the archive ends early");
}

TEST_F(TarReaderTest, TruncatedGzipStreamFailsTheWalk)
{
    TarWriter w;
    for (int i = 0; i < 8; ++i)
        w.AddFile("f" + std::to_string(i), Filled(3000 + i));
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(w.Finish(), gz), 0);
    TarReader r(WriteRaw("cut.tgz", gz.substr(0, gz.size() / 2)).c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_CORRUPT);
    // Where the cut falls depends on the compression, so only an upper bound is checked. An entry
    // with shortened data still counts, as WalkTar records it however its reads end.
    EXPECT_LT(seen.size(), 8u);
    TarEntry e;
    EXPECT_EQ(r.Next(e), FPM_ERR_CORRUPT);
    EXPECT_STREQ(r.Problem(), "unexpected end of file");
}

TEST_F(TarReaderTest, AFailedReaderStaysFailed)
{
    TarWriter w;
    TarItem bad;
    bad.name = "bad";
    bad.badChecksum = true;
    w.AddFile("good", "g");
    w.Add(bad);
    TarReader r(WriteGz("a.tgz", w.Finish()).c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_CORRUPT);
    EXPECT_EQ(seen.size(), 1u);
    // Going back to the start would make "good" readable again, but the error outlasts a rewind.
    EXPECT_EQ(r.Rewind(), FPM_ERR_CORRUPT);
    TarEntry e;
    EXPECT_EQ(r.Next(e), FPM_ERR_CORRUPT);
}

TEST_F(TarReaderTest, PaxHeadersAreUnsupported)
{
    for (char type : {'x', 'g'}) {
        SCOPED_TRACE(type);
        TarWriter w;
        w.AddFile("before", "b");
        TarItem pax;
        pax.name = "PaxHeaders/after";
        pax.type = type;
        pax.data = "20 path=other/name\n";
        w.Add(pax);
        w.AddFile("after", "a");
        TarReader r(WriteGz("pax.tgz", w.Finish()).c_str());
        std::vector<SeenEntry> seen;
        // The walk stops at the pax header instead of skipping it, which would deliver "after"
        // without the path that the record gives.
        EXPECT_EQ(WalkTar(r, seen), FPM_ERR_UNSUPPORTED);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(r.Get(), FPM_ERR_UNSUPPORTED);
    }
}

TEST_F(TarReaderTest, OpeningFailures)
{
    TarReader missing(Path("absent.tgz").c_str());
    EXPECT_EQ(missing.Get(), FPM_ERR_IO);
    TarEntry e;
    EXPECT_EQ(missing.Next(e), FPM_ERR_IO);
    EXPECT_EQ(missing.Rewind(), FPM_ERR_IO);

    // The cast selects the constructor that takes a path.
    TarReader null(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.Get(), FPM_ERR_IO);
    TarReader badFd(-1);
    EXPECT_EQ(badFd.Get(), FPM_ERR_IO);

    TarReader unattached;
    // IsOk tells that no failure is recorded, not that there is a stream to read.
    EXPECT_TRUE(unattached.IsOk());
    EXPECT_EQ(unattached.Next(e), FPM_ERR_IO);
}

// A package file: text, then the gzip stream. The reader over a descriptor
// at the stream's start rewinds to that start, not to the file's.
TEST_F(TarReaderTest, DescriptorAtPayloadRewindsToThePayload)
{
    TarWriter w;
    w.AddFile("inside", "payload");
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(w.Finish(), gz), 0);
    const std::string head = "<FPMHeader>\n</FPMHeader>\n";
    const std::string path = WriteRaw("pkg.fpm", head + gz);
    const int fd = ::open(machine_->Host(path).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Moves past the 25 bytes of text. A rewind to offset 0 would hand that text to the tar
    // parser, since zlib passes on data that is not gzip as it is.
    ASSERT_EQ(::lseek(fd, static_cast<off_t>(head.size()), SEEK_SET), static_cast<off_t>(head.size()));
    TarReader r(fd);
    ASSERT_TRUE(r.IsOk());
    ExpectPassesWithRewind(r, {"payload"});
}

TEST_F(TarReaderTest, AttachTakesAStreamAndStartsAtTheFirstEntry)
{
    TarWriter w;
    w.AddFile("a", "1");
    const std::string path = WriteGz("a.tgz", w.Finish());
    TarReader r;
    // The second round attaches to a reader that already stands at the end of a stream, so Attach
    // has to clear that state.
    for (int i = 0; i < 2; ++i) {
        const int fd = ::open(machine_->Host(path).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // gzdopen gives the descriptor to the gz stream, and gzclose closes it, so the test does
        // not close fd.
        r.Attach(gzdopen(fd, "rb"));
        std::vector<SeenEntry> seen;
        EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
        EXPECT_EQ(seen.size(), 1u);
    }
    r.Close();
    // A second Close is allowed; afterwards the reader behaves like one never attached.
    r.Close();
    TarEntry e;
    EXPECT_EQ(r.Next(e), FPM_ERR_IO);
}

TEST_F(TarReaderTest, PlainTarIsReadThroughTheGzipLayerToo)
{
    TarWriter w;
    w.AddFile("raw", "bytes");
    // Written without compression: zlib's read functions return a file lacking the gzip header
    // unchanged.
    TarReader r(WriteRaw("plain.tar", w.Finish()).c_str());
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkTar(r, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, "bytes");
}

} // namespace

namespace {

// Repeatable filler that compresses poorly. Four letters carry two bits a byte, so 200000 bytes
// still take about 50000 compressed, and the middle of the gzip file lies inside the entry's data.
// Filled would shrink to almost nothing. The letter comes from high bits of x because the low bits
// of such a generator repeat after short periods.
std::string Noise(size_t n)
{
    std::string s(n, '\0');
    unsigned x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>('a' + (x >> 24) % 4);
    }
    return s;
}

// Data cut off inside an entry: Read gives what there was, then 0; the walk
// does not go on past the damage.
TEST_F(TarReaderTest, StreamCutInsideTheData)
{
    TarWriter w;
    w.AddFile("big", Noise(200000));
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(w.Finish(), gz), 0);
    TarReader r(WriteRaw("cut.tgz", gz.substr(0, gz.size() / 2)).c_str());
    TarEntry e;
    ASSERT_EQ(r.Next(e), 0);
    std::vector<char> buf(4096);
    int got = 0;
    int n;
    while ((n = e.Read(buf.data(), 4096)) > 0)
        got += n;
    // A cut ends the reads with 0, just like complete data. A caller learns of it by comparing the
    // count with the entry's size, or from the next call of Next.
    EXPECT_EQ(n, 0);
    EXPECT_LT(got, 200000);
    EXPECT_EQ(r.Next(e), FPM_ERR_CORRUPT);
}

// Damaged compressed data: Read fails with -1 and counts nothing as read;
// zlib keeps the stream in error, so the next header cannot be read.
TEST_F(TarReaderTest, DamagedDataFailsTheReadAndTheNextEntry)
{
    TarWriter w;
    w.AddFile("big", Noise(200000));
    w.AddFile("after", "a");
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(w.Finish(), gz), 0);
    // Overwrites 64 bytes in the middle of the compressed data; the start stays intact, so the
    // first header is still read.
    for (size_t i = gz.size() / 2; i < gz.size() / 2 + 64; ++i)
        gz[i] = static_cast<char>(0xff);
    TarReader r(WriteRaw("bad.tgz", gz).c_str());
    TarEntry e;
    ASSERT_EQ(r.Next(e), 0);
    std::vector<char> buf(1000);
    int n;
    int got = 0;
    while ((n = e.Read(buf.data(), 1000)) > 0)
        got += n;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(e.Read(buf.data(), 1000), -1);
    EXPECT_LT(got, 200000);
    EXPECT_EQ(r.Next(e), FPM_ERR_CORRUPT);
}

// The stream is read to its end past the end blocks, so that what follows
// them (a large blocking factor's zero blocks) and the gzip trailer are
// checked too: a stream cut or wrong there fails the walk at its end.
TEST_F(TarReaderTest, TheStreamIsCheckedToItsEndPastTheEndBlocks)
{
    TarWriter w;
    w.AddFile("a", Noise(3000));
    w.AddFile("b", Noise(700));
    // Even at deflate's limit of about 1032 to 1, 3 MiB of zeros take some 3000 compressed bytes,
    // so cutting 200 off the end stays within the padding and leaves both entries whole.
    const std::string tar = w.Finish() + std::string(3 << 20, '\0');
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(tar, gz), 0);
    // Takes the bytes by value, so gz stays unchanged for the other cases. The gzip trailer is 8
    // bytes, the CRC and then the length, four each: size - 8 hits the CRC and size - 4 the
    // length.
    auto flip = [](std::string bytes, size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int rc;
        const char* message;
    } const cases[] = {
        {"whole", gz, FPM_ERR_EOF, nullptr},
        {"wrong crc", flip(gz, gz.size() - 8), FPM_ERR_CORRUPT, "incorrect data check"},
        {"wrong length", flip(gz, gz.size() - 4), FPM_ERR_CORRUPT, "incorrect length check"},
        {"no trailer", gz.substr(0, gz.size() - 8), FPM_ERR_CORRUPT, "unexpected end of file"},
        {"cut after the end blocks", gz.substr(0, gz.size() - 200), FPM_ERR_CORRUPT, "unexpected end of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarReader r(WriteRaw("padded.tgz", c.bytes).c_str());
        std::vector<SeenEntry> seen;
        EXPECT_EQ(WalkTar(r, seen), c.rc);
        // The damage lies behind both entries, so they are delivered in every case and only the
        // final result differs. Entries already handed out are thus no proof of a whole archive.
        EXPECT_EQ(seen.size(), 2u);
        if (c.message == nullptr) {
            EXPECT_EQ(r.Problem(), nullptr);
            EXPECT_TRUE(r.IsOk());
        } else {
            EXPECT_STREQ(r.Problem(), c.message);
            EXPECT_EQ(r.Get(), c.rc);
        }
    }
}

} // namespace
