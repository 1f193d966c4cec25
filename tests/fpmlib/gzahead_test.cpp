#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "gzahead.h"
#include "gzip.h"
#include "tartesting.h"

namespace {

// Bytes that compress poorly, so that the stream spans many of the reader's
// pieces and many of its input buffers.
std::string Varied(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// How ReadAll reads: copies only, reads that may lend the bytes where they
// lie, or the two in turn.
enum class Reads { Copied, Lent, InTurn };

// Reads to the end in pieces of the given size: the bytes, and the answer
// that ended the reads (0 or -1), which a second read must give again. A
// lent piece is taken at once: it lasts only until the next read.
std::string ReadAll(GzAhead& reader, unsigned size, int& last, Reads reads = Reads::Copied)
{
    std::string out;
    std::string piece(size, '\0');
    int n;
    for (int i = 0;; ++i) {
        const bool lend = reads == Reads::Lent || (reads == Reads::InTurn && i % 2 == 1);
        const char* data = nullptr;
        n = lend ? reader.Read(&piece[0], size, data) : reader.Read(&piece[0], size);
        if (n <= 0)
            break;
        out.append(lend ? data : piece.data(), static_cast<size_t>(n));
    }
    last = n;
    EXPECT_EQ(reader.Read(&piece[0], size), n);
    return out;
}

// What gzread itself ends a read of the whole file with, and zlib's code
// for it.
int GzreadEnd(const std::string& host, int* error = nullptr)
{
    gzFile stream = gzopen(host.c_str(), "rb");
    std::string piece(65536, '\0');
    int n;
    while ((n = gzread(stream, &piece[0], 65536)) > 0) {
    }
    if (error != nullptr)
        gzerror(stream, error);
    gzclose(stream);
    return n;
}

class GzAheadTest : public TarFileTest {
protected:
    void SetUp() override
    {
        TarFileTest::SetUp();
        data_ = Varied(3 * 1024 * 1024 + 123);
        ASSERT_EQ(fpmpack::GzipCompress(data_, gz_, 6), 0);
    }
    std::string Host(const std::string& name, const std::string& bytes) { return machine_->Host(WriteRaw(name, bytes)); }

    std::string data_;
    std::string gz_;
};

// The reader on its thread gives the stream's bytes in order whatever the
// size of the reads, then the end, as gzread does.
TEST_F(GzAheadTest, ReadsOfAnySizeGiveTheWholeStreamThenItsEnd)
{
    const std::string host = Host("a.gz", gz_);
    for (unsigned size : {7u, 512u, 65536u, 300000u}) {
        for (const Reads reads : {Reads::Copied, Reads::Lent, Reads::InTurn}) {
            SCOPED_TRACE("reads of " + std::to_string(size) + " kind " + std::to_string(static_cast<int>(reads)));
            GzAhead reader(gzopen(host.c_str(), "rb"));
            int last = 1;
            EXPECT_TRUE(ReadAll(reader, size, last, reads) == data_);
            EXPECT_EQ(last, 0);
            EXPECT_GT(reader.FileOffset(), 0);
        }
    }
}

// Seeks forward skip, seeks back and rewinds start again from the first
// byte, wherever the thread has got to; a seek past the end ends the reads.
TEST_F(GzAheadTest, SeeksEitherWayAndRewindsPartWay)
{
    GzAhead reader(gzopen(Host("a.gz", gz_).c_str(), "rb"));
    char piece[100];
    struct Move {
        int64_t to;   // -1: rewind
        size_t at;    // where the next 100 bytes come from
    };
    int moves = 0;
    for (const Move& m : {Move{2 * 1024 * 1024, 2 * 1024 * 1024}, Move{10, 10}, Move{-1, 0},
                          Move{1024 * 1024 + 1, 1024 * 1024 + 1}, Move{1024 * 1024 + 900, 1024 * 1024 + 900}}) {
        SCOPED_TRACE(m.to);
        if (m.to < 0)
            ASSERT_EQ(reader.Rewind(), 0);
        else
            ASSERT_EQ(reader.Seek(m.to), m.to);
        // The moves count lent reads as copied ones.
        for (int i = 0; i < 2; ++i) {
            const char* data = piece;
            const int n = ++moves % 2 == 0 ? reader.Read(piece, sizeof piece, data) : reader.Read(piece, sizeof piece);
            ASSERT_EQ(n, 100);
            EXPECT_EQ(std::string(data, 100), data_.substr(m.at + 100 * static_cast<size_t>(i), 100));
        }
    }
    const int64_t beyond = static_cast<int64_t>(data_.size()) + 100;
    EXPECT_EQ(reader.Seek(beyond), beyond);
    EXPECT_EQ(reader.Read(piece, sizeof piece), 0);
}

// A whole, cut or damaged stream gives bytes (a cut one the first of the stream's),
// then the answer gzread ends the same file with, at every later read too,
// and zlib's code for the end; so does Finish from part-way.
TEST_F(GzAheadTest, ACutOrDamagedStreamEndsAsGzreadEndsIt)
{
    std::string damaged = gz_;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    std::string badCheck = gz_;
    badCheck[badCheck.size() - 8] = static_cast<char>(badCheck[badCheck.size() - 8] ^ 1);
    std::string badLength = gz_;
    badLength[badLength.size() - 4] = static_cast<char>(badLength[badLength.size() - 4] ^ 1);
    const struct {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {{"whole.gz", gz_, Z_OK},
                 {"cut.gz", gz_.substr(0, gz_.size() / 2), Z_BUF_ERROR},
                 {"notrailer.gz", gz_.substr(0, gz_.size() - 8), Z_BUF_ERROR},
                 {"damaged.gz", damaged, Z_DATA_ERROR},
                 {"check.gz", badCheck, Z_DATA_ERROR},
                 {"length.gz", badLength, Z_DATA_ERROR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = Host(c.name, c.bytes);
        GzAhead reader(gzopen(host.c_str(), "rb"));
        int last = 1;
        const std::string got = ReadAll(reader, 65536, last, Reads::InTurn);
        int error = Z_OK;
        EXPECT_EQ(last, GzreadEnd(host, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(reader.EndError(), c.error);
        EXPECT_EQ(std::string(reader.EndMessage()).empty(), c.error == Z_OK) << reader.EndMessage();
        EXPECT_LE(got.size(), data_.size());
        GzAhead partWay(gzopen(host.c_str(), "rb"));
        char piece[512];
        EXPECT_EQ(partWay.Read(piece, sizeof piece), static_cast<int>(sizeof piece));
        EXPECT_EQ(partWay.Finish(), c.error);
        if (std::string(c.name) == "cut.gz") {
            EXPECT_TRUE(data_.compare(0, got.size(), got) == 0);
        }
    }
}

TEST_F(GzAheadTest, ANullStreamFailsEveryCall)
{
    GzAhead reader(nullptr);
    char piece[4];
    EXPECT_EQ(reader.Read(piece, sizeof piece), -1);
    EXPECT_EQ(reader.Seek(0), -1);
    EXPECT_EQ(reader.Rewind(), -1);
}

} // namespace
