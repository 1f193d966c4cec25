/*
 * Checks that a size set for a drive of the test machine limits the bytes its files may hold
 * together, and that a write, flush or copy beyond it fails with ENOSPC. Each test sets the size
 * through the machine member, writes through plat calls or a stdio stream, and follows the used
 * total by hand. Only growth counts: rewriting existing bytes is free, and removing a file gives
 * its room back. Within a MachineOperation the total comes from one walk of the drive plus the
 * process's own growth, so the last two tests write files behind its back to tell the two apart.
 */
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "otherfs.h"
#include "platfile.h"
#include "platmachine.h"
#include "platsysinfo.h"
#include "tempmachine.h"

namespace {

class DriveSize : public ::testing::Test {
protected:
    // Creates the file if needed and adds the extra flags to the open. The caller closes the
    // descriptor.
    int OpenForWrite(const char* win, unsigned extra = 0)
    {
        return plat::Open(win, plat::kOpenWrite | plat::kOpenCreate | extra);
    }
    TempMachine machine;
};

// Two files in different directories share the 100 bytes: 60 in a.bin and 40 in b.bin fill the
// drive, so one byte more is refused.
TEST_F(DriveSize, WritesPastTheSizeFailWithNoSpace)
{
    machine.SetDriveSize('C', 100);
    int fd = OpenForWrite("C:\\a.bin");
    ASSERT_GE(fd, 0);
    std::string sixty(60, 'x');
    EXPECT_EQ(plat::Write(fd, sixty.data(), 60), 60);
    int fd2 = OpenForWrite("C:\\WINDOWS\\b.bin");
    ASSERT_GE(fd2, 0);
    EXPECT_EQ(plat::Write(fd2, sixty.data(), 40), 40);   // 100 used: full
    errno = 0;
    EXPECT_EQ(plat::Write(fd2, "y", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    // Rewriting bytes that exist takes no room.
    ASSERT_EQ(::lseek(fd, 10, SEEK_SET), 10);
    // Covers bytes 10 to 59 and ends exactly at the file's end, so the next byte would be growth
    // again.
    EXPECT_EQ(plat::Write(fd, sixty.data(), 50), 50);
    errno = 0;
    EXPECT_EQ(plat::Write(fd, "z", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    plat::Close(fd2);

    // Freed room and a lifted size both count at once.
    ASSERT_EQ(plat::Remove("C:\\WINDOWS\\b.bin"), 0);
    // Removing b.bin gave back 40 bytes, so this makes 61 of 100.
    EXPECT_EQ(plat::Write(fd, "z", 1), 1);
    // A size of 0 means no limit, so 1000 bytes now pass where 100 was the most.
    machine.SetDriveSize('C', 0);
    std::string big(1000, 'b');
    EXPECT_EQ(plat::Write(fd, big.data(), big.size()), 1000);
    plat::Close(fd);
}

// An append lands at the end wherever the seek went. After 8 bytes and a seek to 0, "ab" still
// grows the file to 10, and "c" finds no room.
TEST_F(DriveSize, AppendCountsFromTheEnd)
{
    machine.SetDriveSize('C', 10);
    int fd = OpenForWrite("C:\\log", plat::kOpenAppend);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::Write(fd, "12345678", 8), 8);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(plat::Write(fd, "ab", 2), 2);
    EXPECT_EQ(plat::Write(fd, "c", 1), -1);
    plat::Close(fd);
}

TEST_F(DriveSize, StreamsReportTheFullDisk)
{
    machine.SetDriveSize('C', 5000);
    FILE* f = plat::FOpen("C:\\stream.bin", "wb");
    ASSERT_NE(f, nullptr);
    std::string block(4000, 's');
    EXPECT_EQ(std::fwrite(block.data(), 1, block.size(), f), block.size());
    // Pushes the first 4000 bytes out of the buffer, so that the next flush concerns the second
    // block alone.
    EXPECT_EQ(std::fflush(f), 0);
    // The result is not checked, as stdio may only buffer the bytes; the flush has to report the
    // error.
    std::fwrite(block.data(), 1, block.size(), f);
    errno = 0;
    EXPECT_NE(std::fflush(f), 0);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(std::ferror(f));
    std::fclose(f);
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat("C:\\stream.bin", info), 0);
    // The second block would have made 8000 of 5000 and is refused whole: the 1000 bytes that
    // still fit are not written.
    EXPECT_EQ(info.size, 4000u);
}

TEST_F(DriveSize, OnlyTheSizedDriveIsLimited)
{
    machine.AddDrive('D');
    machine.SetDriveSize('D', 1);
    int fd = OpenForWrite("C:\\free.bin");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::Write(fd, "plenty", 6), 6);
    plat::Close(fd);
    fd = OpenForWrite("D:\\x");
    ASSERT_GE(fd, 0);
    // Two bytes on a drive of one: the write fails and does not shorten itself to the byte that
    // fits.
    EXPECT_EQ(plat::Write(fd, "ab", 2), -1);
    plat::Close(fd);
}

TEST_F(DriveSize, CopyAcrossFileSystemsIsLimitedToo)
{
    std::string dir;
    std::string host;
    if (!MakeOtherFileSystemDir(machine.Root(), dir, &host))
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string src = dir + "/big";
    int fd = plat::Open(src.c_str(), plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    std::string data(3000, 'd');
    ASSERT_EQ(plat::Write(fd, data.data(), data.size()), 3000);
    plat::Close(fd);
    // Set once the source exists. The rename has to copy 3000 bytes to a drive of 2000, so it
    // fails midway through a move that must not lose the source.
    machine.SetDriveSize('C', 2000);
    errno = 0;
    EXPECT_EQ(plat::Rename(src.c_str(), "C:\\big"), -1);
    EXPECT_EQ(errno, ENOSPC);
    plat::FileInfo info;
    EXPECT_EQ(plat::Stat(src.c_str(), info), 0);       // the source stays
    EXPECT_EQ(plat::Stat("C:\\big", info), -1);
    uint64_t total = 0, free = 0;
    ASSERT_EQ(plat::GetDriveSpace('C', total, free), 0);
    EXPECT_EQ(free, 2000u);                             // no half copy left behind
    ::unlink((host + "/big").c_str());
    ::rmdir(host.c_str());
    ::rmdir(host.substr(0, host.rfind('/')).c_str());
}

TEST_F(DriveSize, SpaceFollowsTheSizeOrTheHost)
{
    uint64_t total = 0, free = 0;
    // The drive letter may be lower case. With no size set the figures are the host's, so only a
    // total above zero can be expected.
    ASSERT_EQ(plat::GetDriveSpace('c', total, free), 0);
    EXPECT_GT(total, 0u);
    machine.SetDriveSize('C', 1000);
    int fd = OpenForWrite("C:\\x");
    ASSERT_EQ(plat::Write(fd, "0123456789", 10), 10);
    plat::Close(fd);
    ASSERT_EQ(plat::GetDriveSpace('C', total, free), 0);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(free, 990u);
    // Neither a drive the machine lacks nor a character that is no letter has any space to report.
    EXPECT_EQ(plat::GetDriveSpace('Q', total, free), -1);
    EXPECT_EQ(plat::GetDriveSpace('?', total, free), -1);
}

// Inside a package-manager operation the drive is walked once and this
// process's own growth is added: a file put there by other means after the
// walk is not seen, until machine.ini changes and the drive is walked again.
TEST_F(DriveSize, AnOperationWalksOnceAndCountsItsOwnGrowth)
{
    machine.SetDriveSize('C', 100);
    plat::MachineOperation operation;
    int fd = OpenForWrite("C:\\a.bin");
    ASSERT_GE(fd, 0);
    std::string bytes(600, 'x');
    EXPECT_EQ(plat::Write(fd, bytes.data(), 60), 60);
    {
        // Written by the host path, past the plat calls. The block closes the stream, so all 1000
        // bytes are in the file before the next write.
        std::ofstream other(machine.Host("C:\\other.bin"), std::ios::binary);
        other << std::string(1000, 'o');
    }
    // 60 + 30 = 90 of 100 passes only because the 1000 foreign bytes are not in the total.
    EXPECT_EQ(plat::Write(fd, bytes.data(), 30), 30);
    errno = 0;
    EXPECT_EQ(plat::Write(fd, bytes.data(), 20), -1);   // 60 + 30 + 20 of its own
    EXPECT_EQ(errno, ENOSPC);
    // Rewriting bytes that exist takes no room and counts nothing.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(plat::Write(fd, bytes.data(), 90), 90);

    // The new walk finds 90 bytes in a.bin and 1000 in other.bin. Growth of 600 and then 300
    // brings 1090 to 1990, leaving room for 10.
    machine.SetDriveSize('C', 2000);   // walks again: 1090 used
    EXPECT_EQ(plat::Write(fd, bytes.data(), 600), 600);
    EXPECT_EQ(plat::Write(fd, bytes.data(), 300), 300);
    errno = 0;
    EXPECT_EQ(plat::Write(fd, bytes.data(), 11), -1);   // 1990 + 11
    EXPECT_EQ(errno, ENOSPC);
    plat::Close(fd);
}

// A new operation walks afresh: what others wrote in between is counted.
TEST_F(DriveSize, EachOperationWalksAgain)
{
    machine.SetDriveSize('C', 100);
    int fd = OpenForWrite("C:\\a.bin");
    ASSERT_GE(fd, 0);
    {
        // Ends with its block, so the total it kept is gone before the other file is written.
        plat::MachineOperation first;
        EXPECT_EQ(plat::Write(fd, "0123456789", 10), 10);
    }
    {
        std::ofstream other(machine.Host("C:\\other.bin"), std::ios::binary);
        other << std::string(85, 'o');
    }
    plat::MachineOperation second;
    // The second walk finds 10 + 85 = 95, and these 5 bytes fill the drive. A total carried over
    // from the first operation would let the next byte through.
    EXPECT_EQ(plat::Write(fd, "01234", 5), 5);
    errno = 0;
    EXPECT_EQ(plat::Write(fd, "x", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    plat::Close(fd);
}

} // namespace
