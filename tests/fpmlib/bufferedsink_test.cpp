// The database's sink: whatever the text's length, the file, the count,
// the digest and the copy are the bytes written in order, and a refused
// write fails the flush.
#include "fpmbufferedsink.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "markupnode.h"
#include "sha1digest.h"

namespace {

struct SinkText {
    const char* what;
    size_t lines;
    size_t lineBytes;
};

void PrintTo(const SinkText& c, std::ostream* os) { *os << c.what; }

class BufferedSinkTest : public ::testing::TestWithParam<SinkText> {};

std::string Sha1Of(const std::string& bytes)
{
    SHA1Digest digest;
    digest.Update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return digest.Final().GetBuffer();
}

TEST_P(BufferedSinkTest, WritesEveryByteInOrder)
{
    const SinkText& c = GetParam();
    char path[] = "/tmp/kvq-sink-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string expected, copy;
    int rc = MARKUP_OK;
    {
        FPMBufferedSink sink(fd);
        sink.CopyTo(&copy);
        for (size_t i = 0; i < c.lines && rc == MARKUP_OK; ++i) {
            // Lines of a few lengths, each telling its number, so that a
            // block out of order or twice shows.
            std::string line = std::to_string(i) + ":" + std::string(c.lineBytes + i % 7, 'a' + i % 26) + "\n";
            expected += line;
            rc = sink.Write(line.c_str());
        }
        ASSERT_EQ(rc, MARKUP_OK);
        ASSERT_EQ(sink.Write(nullptr), MARKUP_OK);
        ASSERT_EQ(sink.Flush(), MARKUP_OK);
        EXPECT_EQ(sink.Written(), expected.size());
        EXPECT_EQ(std::string(sink.Digest().GetBuffer()), Sha1Of(expected));
    }
    std::string file;
    char buffer[65536];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        file.append(buffer, static_cast<size_t>(n));
    close(fd);
    unlink(path);
    EXPECT_TRUE(file == expected) << file.size() << " bytes against " << expected.size();
    EXPECT_TRUE(copy == expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, BufferedSinkTest,
                         ::testing::Values(SinkText{"nothing", 0, 0}, SinkText{"one line", 1, 10},
                                           SinkText{"just under a block", 6, 10900},
                                           SinkText{"one block and a byte", 2, 32765},
                                           SinkText{"many blocks of short lines", 200000, 20},
                                           SinkText{"lines longer than a block", 9, 200000}));

// A descriptor that refuses every write: the flush fails, whether the
// blocks went through the sink's thread or not.
TEST(BufferedSink, ARefusedWriteFailsTheFlush)
{
    for (const size_t lines : {1, 3000, 100000}) {
        const int fd = open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
        FPMBufferedSink sink(fd);
        const std::string line(40, 'x');
        for (size_t i = 0; i < lines; ++i)
            if (sink.Write((line + "\n").c_str()) != MARKUP_OK)
                break;
        EXPECT_EQ(sink.Flush(), MARKUP_ERR_WRITE) << lines;
        EXPECT_EQ(sink.Written(), 0u) << lines;
        EXPECT_EQ(sink.Write("more\n"), MARKUP_ERR_WRITE) << lines;
        close(fd);
    }
}

} // namespace
