#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "fpmdatabasekeep.h"
#include "fpmheadercache.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "packagefiles.h"
#include "sha1digest.h"
#include "tartesting.h"

namespace {

const std::string kInner = "\t<Name>\n\t\tpkg\n\t</Name>\n\t<Version>\n\t\t1.0\n\t</Version>\n";

class ReadHeaderTest : public TarFileTest {
protected:
    // Reads the header of bytes written to a file: the root (owned) and the
    // descriptor's position afterwards.
    MarkupNode* Read(const std::string& bytes, off_t* position = nullptr,
                     size_t limit = kFPMHeaderTextLimit)
    {
        const std::string path = WriteRaw("p.fpm", bytes);
        const int fd = ::open(HostPath("p.fpm").c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        MarkupNode* root = ReadHeader(fd, limit);
        if (position != nullptr)
            *position = lseek(fd, 0, SEEK_CUR);
        ::close(fd);
        return root;
    }

    static std::string NameOf(const MarkupNode* root)
    {
        const MarkupNode* text = MarkupNode::FindPath(root, "Name/*");
        return text != nullptr ? text->GetName() : "";
    }

    // The streamed read of bytes in chunks of chunk: its result, the root
    // (owned) and whether the digest and length cover every byte.
    FPMStreamResult Streamed(const std::string& bytes, size_t chunk, MarkupNode*& root, bool& counted,
                             const MarkupPieceOptions& options = MarkupPieceOptions())
    {
        WriteRaw("db", bytes);
        const int fd = ::open(HostPath("db").c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        SHA1Digest digest;
        uint64_t length = 0;
        const FPMStreamResult result = ReadHeaderStreamed(fd, digest, length, root, chunk, options);
        ::close(fd);
        // The key of the file read again on its own (none for an empty one).
        const std::string streamedKey = FPMDatabaseKey(length, digest.Final().GetBuffer());
        const int again = ::open(HostPath("db").c_str(), O_RDONLY);
        EXPECT_GE(again, 0);
        const std::string key = FPMDatabaseKeyOf(again);
        ::close(again);
        counted = length == bytes.size() && (bytes.empty() ? key.empty() : key == streamedKey);
        return result;
    }

    // Streamed in chunks of every size given, read by one thread and by
    // workers sharing out the root's children one or many at a time, the
    // bytes give what the whole bytes give.
    void ExpectStreamedAsWhole(const std::string& bytes, bool mayGoWhole, std::initializer_list<size_t> chunks)
    {
        std::unique_ptr<MarkupNode> whole(Read(bytes, nullptr, kFPMHeaderNoLimit));
        MarkupPieceOptions oneThread;
        oneThread.workers = 1;
        MarkupPieceOptions oneChild;
        oneChild.parallelFrom = 0;
        oneChild.batchBytes = 1;
        oneChild.workers = 2;
        MarkupPieceOptions manyChildren = oneChild;
        manyChildren.batchBytes = 256;
        manyChildren.workers = 3;
        for (const size_t chunk : chunks) {
            for (const MarkupPieceOptions& options : {oneThread, oneChild, manyChildren}) {
                const std::string what = "chunk " + std::to_string(chunk) + ", workers " +
                                         std::to_string(options.workers) + ", runs of " +
                                         std::to_string(options.batchBytes);
                MarkupNode* root = nullptr;
                bool counted = false;
                const FPMStreamResult result = Streamed(bytes, chunk, root, counted, options);
                std::unique_ptr<MarkupNode> streamed(root);
                if (result == kFPMStreamWhole && mayGoWhole)
                    continue;
                ASSERT_EQ(result, kFPMStreamed) << what;
                EXPECT_TRUE(counted) << what;
                ASSERT_EQ(streamed != nullptr, whole != nullptr) << what;
                if (whole != nullptr) {
                    EXPECT_EQ(FPMTreePrint(streamed.get()), FPMTreePrint(whole.get())) << what;
                }
            }
        }
    }
};

TEST_F(ReadHeaderTest, LeavesTheDescriptorAtThePayload)
{
    const std::string header = HeaderText(kInner);
    const std::string payload = SmallPayload();
    off_t position = -1;
    MarkupNode* root = Read(header + payload, &position);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "FPMHeader");
    EXPECT_EQ(NameOf(root), "pkg");
    EXPECT_EQ(position, static_cast<off_t>(header.size()));
    delete root;
}

TEST_F(ReadHeaderTest, StartsAtTheDescriptorsPosition)
{
    const std::string lead = "leading bytes\n";
    const std::string header = HeaderText(kInner);
    const std::string path = WriteRaw("p.fpm", lead + header + SmallPayload());
    const int fd = ::open(HostPath("p.fpm").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, static_cast<off_t>(lead.size()), SEEK_SET), static_cast<off_t>(lead.size()));
    MarkupNode* root = ReadHeader(fd);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(lead.size() + header.size()));
    ::close(fd);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NameOf(root), "pkg");
    delete root;
}

struct TextCase {
    const char* what;
    std::string bytes;
    bool header;          // a root comes back
    std::string name;     // its Name text
    bool whole = false;   // the streamed read may send it to the whole read
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class ReadHeaderText : public ReadHeaderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReadHeaderText, ReadsOrRefuses)
{
    const TextCase& c = GetParam();
    MarkupNode* root = Read(c.bytes);
    EXPECT_EQ(root != nullptr, c.header);
    if (root != nullptr) {
        EXPECT_EQ(NameOf(root), c.name);
    }
    // Read as the database is, without a limit, the same tree.
    std::unique_ptr<MarkupNode> fromBytes(Read(c.bytes, nullptr, kFPMHeaderNoLimit));
    EXPECT_EQ(fromBytes != nullptr, c.header);
    if (root != nullptr && fromBytes != nullptr) {
        EXPECT_EQ(FPMTreePrint(fromBytes.get()), FPMTreePrint(root));
    }
    delete root;
    // Read as it comes in chunks, the same again, or sent to the whole read.
    ExpectStreamedAsWhole(c.bytes, c.whole, {1, 7, 1024, size_t{1} << 20});
}

// Read again within a call, while texts that agree with it for a while
// are kept (a line added early, midway or late in its header, or a header
// that ends sooner), the same bytes give what they give on their own,
// whether the kept tree is taken or the text parsed: a kept text is
// compared as the file is read.
TEST_P(ReadHeaderText, ReadAgainBesideLikeTextsReadsAlike)
{
    const TextCase& c = GetParam();
    off_t alonePosition = -1;
    std::unique_ptr<MarkupNode> alone(Read(c.bytes, &alonePosition));
    const uint64_t print = alone != nullptr ? FPMTreePrint(alone.get()) : 0;
    // The header's text (all of the bytes without one).
    const size_t n = alone != nullptr ? static_cast<size_t>(alonePosition) : c.bytes.size();
    auto lineAdded = [&](size_t at) {
        const size_t line = c.bytes.find('\n', at);
        const size_t cut = line == std::string::npos ? c.bytes.size() : line + 1;
        return c.bytes.substr(0, cut) + "<!--Q-->\n" + c.bytes.substr(cut);
    };
    std::vector<std::string> likeTexts = {lineAdded(n / 4), lineAdded(n / 2), lineAdded(n * 3 / 4)};
    const size_t inner = c.bytes.find(kInner);
    if (inner != std::string::npos)
        likeTexts.push_back(c.bytes.substr(0, inner) + kInner.substr(0, kInner.find("\t<Version>")) +
                            c.bytes.substr(inner + kInner.size()));
    FPMHeaderCacheScope call;
    for (const std::string& like : likeTexts)
        std::unique_ptr<MarkupNode>(Read(like));
    for (const char* read : {"parsed beside the like texts", "taken from the call"}) {
        off_t position = -1;
        std::unique_ptr<MarkupNode> again(Read(c.bytes, &position));
        ASSERT_EQ(again != nullptr, alone != nullptr) << read;
        if (again != nullptr) {
            EXPECT_EQ(FPMTreePrint(again.get()), print) << read;
            EXPECT_EQ(position, alonePosition) << read;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadHeaderText, ::testing::Values(
    TextCase{"signature lines dropped", ";DSASIG:abc\n<FPMHeader>\n;DSASIG:<<<\n" + kInner
                 + "</FPMHeader>\n" + SmallPayload(), true, "pkg", true},
    TextCase{"database root, text after it ignored",
             HeaderText("\t<FPMHeader>\n\t\t<Name>\n\t\t\tdb\n\t\t</Name>\n\t</FPMHeader>\n", "FPMHeaderSet")
                 + "<broken", true, ""},
    TextCase{"bundle root", HeaderText(kInner, "FPMBundle") + SmallPayload(), true, "pkg"},
    TextCase{"closing line without its line feed", "<FPMHeader>\n" + kInner + "</FPMHeader>", true, "pkg"},
    TextCase{"no closing line before the end of the file", "<FPMHeader>\n" + kInner, false, ""},
    TextCase{"indented closing tag reads into the payload",
             "<FPMHeader>\n" + kInner + "\t</FPMHeader>\n" + SmallPayload(), false, "", true},
    TextCase{"rejected part-way is no header",
             "<FPMHeader>\n" + kInner + "\t<Files>\n\t\t<File>\n\t</Files>\n</FPMHeader>\n", false, ""},
    TextCase{"no element", "just text\n", false, ""},
    TextCase{"empty file", "", false, ""},
    // A piece of 1023 bytes ends mid-line; the rest of the line is the next
    // piece and is tested on its own, so a closing tag there ends the header.
    TextCase{"closing tag at the start of a later piece of a long line",
             "<FPMHeader>\n" + kInner + "<!--" + std::string(1019, 'x') + "-->\n", false, "", true},
    // A piece is taken up to its first zero byte, the pieces after it whole.
    TextCase{"a zero byte ends its piece's text",
             "<FPMHeader>\n\t<Name>\n\t\tpkg" + std::string("\0zz\n", 4) + "\t</Name>\n</FPMHeader>\n", true, "pkg",
             true},
    TextCase{"a signature line after a zero byte",
             "<FPMHeader>\n" + std::string("\0\n", 2) + ";DSASIG:x\n" + kInner + "</FPMHeader>\n", true, "pkg",
             true},
    TextCase{"long line ends the header in its second piece",
             "<FPMHeader>\n" + kInner + std::string(1023, ' ') + "</FPMHeader>\n" + SmallPayload(), true,
             "pkg"}));

// A database of many packages crosses every chunk's end somewhere in a tag,
// a text, a line of over 1023 bytes and a run of text longer than a chunk.
TEST_F(ReadHeaderTest, StreamedDatabaseReadsAsTheWholeBytes)
{
    std::string set = "<FPMHeaderSet>\n";
    for (int i = 0; i < 300; ++i)
        set += "\t<FPMHeader>\n\t\t<Name>\n\t\t\tp" + std::to_string(i) + "\n\t\t</Name>\n\t\t<Version>\n\t\t\t1."
               + std::to_string(i) + "\n\t\t</Version>\n\t</FPMHeader>\n";
    set += "\t<FPMHeader>\n\t\t<Description>\n" + std::string(5000, 'd') + "\n\t\t</Description>\n\t</FPMHeader>\n";
    set += "</FPMHeaderSet>\n";
    ExpectStreamedAsWhole(set, false, {1, 3, 64, 1000, 4096, size_t{1} << 20});
    // Bytes beyond ASCII and a declaration read whole only.
    ExpectStreamedAsWhole("<FPMHeaderSet>\n\t<FPMHeader>\n\t\t<Name>\n\t\t\t\xc3\xa9\n\t\t</Name>\n\t</FPMHeader>\n"
                          "</FPMHeaderSet>\n", true, {5, 4096});
    MarkupNode* root = nullptr;
    bool counted = false;
    EXPECT_EQ(Streamed("<?xml version=\"1.0\"?>\n" + set, 64, root, counted), kFPMStreamWhole);
    EXPECT_EQ(Streamed(set.substr(0, 100) + "\xe9" + set.substr(100), 64, root, counted), kFPMStreamWhole);
    EXPECT_EQ(root, nullptr);
}

TEST_F(ReadHeaderTest, GivesUpAtTheLimitWithoutAClosingLine)
{
    // Blank lines cost nothing to parse; the limit counts every byte of the
    // header part before its closing line, signature lines included.
    const std::string open = "<FPMHeader>\n" + kInner;
    const size_t limit = 4096;
    std::string fill(limit - open.size() - 10, ' ');
    fill += "\n;DSASIG:\n";
    const std::string atLimit = open + fill;  // exactly the limit
    ASSERT_EQ(atLimit.size(), limit);

    MarkupNode* root = Read(atLimit + "</FPMHeader>\n", nullptr, limit);
    EXPECT_NE(root, nullptr);
    delete root;
    EXPECT_EQ(Read(atLimit + " \n</FPMHeader>\n", nullptr, limit), nullptr);
    root = Read(atLimit + " \n</FPMHeader>\n", nullptr, kFPMHeaderNoLimit);
    EXPECT_NE(root, nullptr);
    delete root;
}

TEST_F(ReadHeaderTest, PackageFilesStopAtSixteenMebibytes)
{
    // A header with its closing line missing reads no further than the cap,
    // however large the file; the database reads without it.
    std::string big = "<FPMHeader>\n" + kInner;
    const std::string line(1000, ' ');
    while (big.size() <= kFPMHeaderTextLimit)
        big += line + "\n";
    EXPECT_EQ(Read(big + "</FPMHeader>\n"), nullptr);
    MarkupNode* root = Read(big + "</FPMHeader>\n", nullptr, kFPMHeaderNoLimit);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NameOf(root), "pkg");
    delete root;
}

TEST_F(ReadHeaderTest, GzipStreamStopsAfterTheHeader)
{
    const std::string header = HeaderText(kInner, "FPMHeaderSet");
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(header + "after\n", gz), 0);
    const std::string path = WriteRaw("set.gz", gz);
    gzFile stream = gzopen(machine_->Host(path).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    MarkupNode* root = ReadHeader(stream);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NameOf(root), "pkg");
    char rest[32] = {};
    ASSERT_NE(gzgets(stream, rest, sizeof rest), nullptr);
    EXPECT_STREQ(rest, "after\n");
    gzclose(stream);
    delete root;
}

TEST_F(ReadHeaderTest, GzipStreamRefusesDamageAndTheCap)
{
    std::string gz;
    ASSERT_EQ(fpmpack::GzipCompress(HeaderText(kInner), gz), 0);
    // Cut in the middle: the stream fails before the closing line.
    const std::string cut = WriteRaw("cut.gz", gz.substr(0, gz.size() / 2));
    gzFile stream = gzopen(machine_->Host(cut).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadHeader(stream), nullptr);
    gzclose(stream);

    const std::string whole = WriteRaw("whole.gz", gz);
    stream = gzopen(machine_->Host(whole).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadHeader(stream, 16), nullptr);
    gzclose(stream);
    EXPECT_EQ(ReadHeader(static_cast<gzFile>(nullptr)), nullptr);
}

// Within a call a header read again is the tree kept at its first read (a
// copy, so the first reader's changes never show), and only of exactly the
// same text: a file changed in between (same length) reads anew. The second
// reader takes the kept tree over; a third parses again. Outside a call
// nothing is kept.
TEST_F(ReadHeaderTest, ACallKeepsParsedHeadersByTheirText)
{
    const std::string first = HeaderText(kInner);
    std::string second = first;
    second.replace(second.find("pkg"), 3, "new");
    const std::string payload = SmallPayload();
    {
        FPMHeaderCacheScope call;
        off_t position = -1;
        std::unique_ptr<MarkupNode> a(Read(first + payload));
        ASSERT_NE(a, nullptr);
        // The copies are the readers' own.
        MarkupNode::SetName(const_cast<MarkupNode*>(MarkupNode::FindPath(a.get(), "Name/*")), "changed");
        std::unique_ptr<MarkupNode> b(Read(first + payload, &position));
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(NameOf(b.get()), "pkg");
        EXPECT_EQ(position, static_cast<off_t>(first.size()));
        EXPECT_EQ(std::unique_ptr<MarkupNode>(FPMTakeCachedHeader(first.data(), first.size())), nullptr);
        std::unique_ptr<MarkupNode> c(Read(first + payload));
        EXPECT_EQ(NameOf(c.get()), "pkg");
        std::unique_ptr<MarkupNode> d(Read(second + payload));
        EXPECT_EQ(NameOf(d.get()), "new");
        EXPECT_NE(std::unique_ptr<MarkupNode>(FPMTakeCachedHeader(first.data(), first.size())), nullptr);
        // The database is read once a call and never kept.
        std::string third = first;
        third.replace(third.find("pkg"), 3, "set");
        std::unique_ptr<MarkupNode> set(Read(third, nullptr, kFPMHeaderNoLimit));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(std::unique_ptr<MarkupNode>(FPMTakeCachedHeader(third.data(), third.size())), nullptr);
        std::unique_ptr<MarkupNode> e(Read(second + payload));
    }
    FPMHeaderCacheScope later;
    EXPECT_EQ(std::unique_ptr<MarkupNode>(FPMTakeCachedHeader(second.data(), second.size())), nullptr);
}

// A header of many files (here 12 MiB, of the read limit's 16) is kept as a
// small one is: the open pass takes the selection's tree instead of parsing
// such a text a second time.
TEST_F(ReadHeaderTest, ACallKeepsAHeaderOfManyFiles)
{
    std::string inner = kInner + "\t<Files>\n";
    const std::string file = "\t\t<File>\n\t\t\t<Name>\n\t\t\t\td0000/f000.dat\n\t\t\t</Name>\n\t\t</File>\n";
    while (inner.size() < (size_t{12} << 20))
        inner += file;
    inner += "\t</Files>\n";
    const std::string text = HeaderText(inner);
    ASSERT_LT(text.size(), kFPMHeaderTextLimit);
    FPMHeaderCacheScope call;
    std::unique_ptr<MarkupNode> first(Read(text + SmallPayload()));
    ASSERT_NE(first, nullptr);
    std::unique_ptr<MarkupNode> kept(FPMTakeCachedHeader(text.data(), text.size()));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(FPMTreePrint(kept.get()), FPMTreePrint(first.get()));
}

} // namespace
