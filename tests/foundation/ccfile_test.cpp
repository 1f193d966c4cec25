/*
 * Checks a file wrapper that returns 1 or 0 for most operations, a byte count for reads and
 * writes, and keeps an error code for LastError. That code comes from MapErrno, whose table is
 * tested first and whose values the later tests rely on. The fixture supplies the simulated drive
 * on which files are opened, shared, renamed and removed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "ccfile.h"
#include "ccsharedopen.h"
#include "machinefiles.h"

namespace {

struct ErrnoCase {
    int err;
    int code;
};

class MapErrnoTable : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(MapErrnoTable, MapsBySymbol)
{
    EXPECT_EQ(MapErrno(GetParam().err), GetParam().code);
}

// ENAMETOOLONG, EEXIST and even 0 give 1, so code 1 does not tell a particular error, or that
// there was one.
INSTANTIATE_TEST_SUITE_P(
    Values, MapErrnoTable,
    ::testing::Values(ErrnoCase{EPERM, 5}, ErrnoCase{EACCES, 5}, ErrnoCase{ENOENT, 2},
                      ErrnoCase{ENFILE, 2}, ErrnoCase{EIO, 10}, ErrnoCase{EINVAL, 10},
                      ErrnoCase{EBADF, 6}, ErrnoCase{EMFILE, 4}, ErrnoCase{ENOSPC, 13},
                      ErrnoCase{EDEADLK, 11}, ErrnoCase{ENAMETOOLONG, 1}, ErrnoCase{0, 1},
                      ErrnoCase{EEXIST, 1}));

class FileTest : public MachineFiles {};

TEST_F(FileTest, WritesSeeksAndReads)
{
    CcFile file;
    // Without an open stream, reading yields 0 and rewinding fails, but closing counts as success.
    EXPECT_EQ(file.Read(nullptr, 0), 0);
    EXPECT_EQ(file.Rewind(), 0);
    EXPECT_EQ(file.Close(), 1);
    ASSERT_EQ(file.Open("C:\\data.bin", "w+b"), 1);
    // A second Open is refused and leaves the first stream in place, as the following write shows.
    EXPECT_EQ(file.Open("C:\\data.bin", "rb"), 0);
    EXPECT_EQ(file.Write("abcdef", 6), 6);
    // On a stream opened for update, C requires a flush or a positioning call between writing and
    // reading.
    EXPECT_EQ(file.Flush(), 1);
    EXPECT_EQ(file.Seek(2, SEEK_SET), 1);
    char buffer[8] = {};
    // From offset 2 only four of the six bytes are left, so fewer than the requested eight come
    // back; the zeroed buffer terminates them.
    EXPECT_EQ(file.Read(buffer, 8), 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(file.Rewind(), 1);
    EXPECT_EQ(file.BytesLeft(), 6);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(Get("C:\\data.bin"), "abcdef");
}

TEST_F(FileTest, ReadingAWriteOnlyStreamReportsTheError)
{
    CcFile file;
    ASSERT_EQ(file.Open("C:\\w.bin", "wb"), 1);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), -1);
    // The comparison uses errno as the read left it, so no call that may change it belongs in
    // between.
    EXPECT_EQ(file.LastError(), MapErrno(errno));
}

TEST_F(FileTest, OpenFailuresAndSharing)
{
    CcFile file;
    EXPECT_EQ(file.Open("", "r"), 0);
    EXPECT_EQ(file.Open("C:\\x", ""), 0);
    EXPECT_EQ(file.Open("C:\\missing\\x", "r"), 0);
    // 2 is the code that the table above gives for ENOENT.
    EXPECT_EQ(file.LastError(), 2);

    CcFile holder;
    ASSERT_EQ(holder.OpenShared("C:\\shared.bin", "wb", _SH_DENYRW, 0), 1);
    CcFile other;
    EXPECT_EQ(other.OpenShared("C:\\shared.bin", "rb", _SH_DENYWR, 0), 0);
    holder.Close();
    // The same object that was refused can be used again once the holder has closed.
    EXPECT_EQ(other.OpenShared("C:\\shared.bin", "rb", _SH_DENYWR, 0), 1);
}

TEST_F(FileTest, RenameAndRemove)
{
    Put("C:\\a.txt", "one");
    Put("C:\\b.txt", "two");
    // An existing target is replaced, and its old content "two" is gone.
    EXPECT_EQ(RenameFile("C:\\a.txt", "C:\\b.txt"), 1);
    EXPECT_EQ(Get("C:\\b.txt"), "one");
    EXPECT_FALSE(Exists("C:\\a.txt"));
    EXPECT_EQ(RenameFile("C:\\a.txt", "C:\\c.txt"), 0);
    EXPECT_EQ(RenameFile("", "C:\\c.txt"), 0);
    EXPECT_EQ(RemoveFile("C:\\b.txt"), 1);
    EXPECT_EQ(RemoveFile("C:\\b.txt"), 0);
    EXPECT_EQ(RemoveFile(nullptr), 0);
}

} // namespace
