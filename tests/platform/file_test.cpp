/*
 * Runs the plat file calls with Windows-style paths against real files inside a temporary machine
 * and checks return values, errno and what is left on disk. Put and Get set up and read back
 * contents, while direct calls such as fcntl, readlink and mkfifo look at or prepare the host side
 * where the plat layer alone could not show the result. Failures are expected as -1 or a null
 * stream with the reason in errno, so errno is usually cleared just before the call. Share modes
 * are tested within one process and between two. The current directory belongs to the whole
 * process, so the test that changes it has to put it back.
 */
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "machinefile.h"
#include "platdir.h"
#include "otherfs.h"
#include "platfile.h"
#include "tempmachine.h"

namespace {

// Googletest builds a new fixture for each test, so each one starts on a machine of its own and
// may reuse names such as C:\f.txt.
class PlatFile : public ::testing::Test {
protected:
    // ASSERT needs a void function and returns only from this helper: after a failed Put the test
    // body still goes on, with the failure recorded.
    void Put(const char* win, const std::string& text) { ASSERT_TRUE(PutFile(win, text)); }
    // A file that does not exist reads as the text "<missing>", which the rename test relies on.
    std::string Get(const char* win) { return GetFile(win); }
    TempMachine machine;
};

TEST_F(PlatFile, StatReportsKindSizeAndIdentity)
{
    Put("C:\\f.txt", "12345");
    ASSERT_EQ(plat::Symlink("C:\\f.txt", "C:\\link"), 0);
    plat::FileInfo file, dir, viaLink, link;
    ASSERT_EQ(plat::Stat("C:\\f.txt", file), 0);
    EXPECT_TRUE(file.isRegular);
    EXPECT_FALSE(file.isDir);
    EXPECT_EQ(file.size, 5u);
    EXPECT_GT(file.modifyTime.sec, 0);
    ASSERT_EQ(plat::Stat("C:\\WINDOWS\\", dir), 0);   // a trailing separator is fine on a directory
    EXPECT_TRUE(dir.isDir);
    // Stat follows the link, so it must describe the target: a regular file, not a link, with the
    // same inode and device. LStat below stops at the link, which has an inode of its own.
    ASSERT_EQ(plat::Stat("C:\\link", viaLink), 0);
    EXPECT_TRUE(viaLink.isRegular);
    EXPECT_FALSE(viaLink.isLink);
    EXPECT_EQ(viaLink.inode, file.inode);
    EXPECT_EQ(viaLink.device, file.device);
    ASSERT_EQ(plat::LStat("C:\\link", link), 0);
    EXPECT_TRUE(link.isLink);
    EXPECT_NE(link.inode, file.inode);

    int fd = plat::Open("C:\\f.txt", plat::kOpenRead);
    ASSERT_GE(fd, 0);
    plat::FileInfo byFd;
    ASSERT_EQ(plat::FStat(fd, byFd), 0);
    EXPECT_EQ(byFd.inode, file.inode);
    plat::Close(fd);

    // Each row pairs a path with the errno it must give. A trailing separator was accepted on the
    // directory above, but on the regular file f.txt it has to fail with ENOTDIR.
    const std::pair<const char*, int> missing[] = {
        {"C:\\nothing", ENOENT}, {"", ENOENT}, {"\\\\srv\\share\\x", EINVAL},
        {"C:\\f.txt\\", ENOTDIR}};
    for (const auto& m : missing) {
        plat::FileInfo info;
        // Calls that succeed need not reset errno, so without this a value left by the row before
        // could satisfy the check.
        errno = 0;
        EXPECT_EQ(plat::Stat(m.first, info), -1) << m.first;
        EXPECT_EQ(errno, m.second) << m.first;
    }
}

TEST_F(PlatFile, StreamModes)
{
    Put("C:\\s.txt", "abc");
    FILE* f = plat::FOpen("C:\\s.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("def", f);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\s.txt"), "abcdef");

    // "r+b" must keep the contents. Writing X at offset 2 replaces the c and moves the position to
    // 3, so "abcdef" becomes "abXdef" and the size stays 6.
    f = plat::FOpen("C:\\s.txt", "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, 2, SEEK_SET), 0);
    std::fputc('X', f);
    EXPECT_EQ(std::ftell(f), 3);
    // The descriptor still belongs to the stream: fclose closes it, so it must not be closed
    // separately.
    int fd = plat::FileNo(f);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(plat::SyncStream(f), 0);
    plat::FileInfo info;
    ASSERT_EQ(plat::FStat(fd, info), 0);
    EXPECT_EQ(info.size, 6u);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\s.txt"), "abXdef");

    Put("C:\\s.txt", "w");   // "w" empties
    EXPECT_EQ(Get("C:\\s.txt"), "w");

    errno = 0;
    // The x asks for an exclusive create, which has to fail because s.txt is already there.
    EXPECT_EQ(plat::FOpen("C:\\s.txt", "wx"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    // Four ways to be malformed: no mode, an unknown first letter, an unknown modifier, and x
    // joined to r, which creates nothing. The file exists, so EINVAL can only be about the mode.
    for (const char* bad : {"", "q", "rz", "rx"}) {
        errno = 0;
        EXPECT_EQ(plat::FOpen("C:\\s.txt", bad), nullptr) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
    }
    // errno still holds EINVAL from the loop, so ENOENT has to come from this call; in the same
    // way EISDIR below has to replace ENOENT.
    EXPECT_EQ(plat::FOpen("C:\\missing\\s.txt", "w"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // The C library on Linux lets fopen open a directory for reading and fails only at the first
    // read; here the open itself must refuse it.
    EXPECT_EQ(plat::FOpen("C:\\WINDOWS", "r"), nullptr);
    EXPECT_EQ(errno, EISDIR);
}

TEST_F(PlatFile, NoFollowRefusesALink)
{
    Put("C:\\target.txt", "t");
    ASSERT_EQ(plat::Symlink("C:\\target.txt", "C:\\link.txt"), 0);
    errno = 0;
    EXPECT_EQ(plat::Open("C:\\link.txt", plat::kOpenRead | plat::kOpenNoFollow), -1);
    EXPECT_EQ(errno, ELOOP);
    errno = 0;
    // Mode "w" would empty the file the link points to, so the check of target.txt below shows
    // that the refusal came before anything was truncated.
    EXPECT_EQ(plat::FOpen("C:\\link.txt", "w", plat::Share::DenyAll, plat::kOpenNoFollow), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(Get("C:\\target.txt"), "t");
    int fd = plat::Open("C:\\target.txt", plat::kOpenRead | plat::kOpenNoFollow);
    EXPECT_GE(fd, 0);
    plat::Close(fd);
    EXPECT_EQ(Get("C:\\link.txt"), "t");   // followed without the flag
}

TEST_F(PlatFile, EveryDescriptorIsCloseOnExec)
{
    // Opened with DenyAll, so it has to be closed before the FOpen below, whose DenyWrite would
    // otherwise be a sharing violation.
    int fd = plat::Open("C:\\c.txt", plat::kOpenWrite | plat::kOpenCreate, plat::Share::DenyAll);
    ASSERT_GE(fd, 0);
    // Without FD_CLOEXEC a program started by exec would inherit the descriptor and keep the file
    // open after this process had closed it.
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    plat::Close(fd);
    FILE* f = plat::FOpen("C:\\c.txt", "r", plat::Share::DenyWrite);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(::fcntl(plat::FileNo(f), F_GETFD) & FD_CLOEXEC);
    std::fclose(f);
}

// An open that looks at what it opened first (every open but an exclusive
// create) ends up blocking, with append exactly when it was asked for, and
// OpenRead gives the status of what it opened; a FIFO is refused at once.
TEST_F(PlatFile, AnOpenEndsBlockingWithTheFlagsAskedFor)
{
    Put("C:\\o.txt", "abc");
    const struct {
        unsigned flags;
        bool append;
    } cases[] = {
        {plat::kOpenRead, false},
        {plat::kOpenWrite, false},
        {plat::kOpenReadWrite, false},
        {plat::kOpenWrite | plat::kOpenAppend, true},
        {plat::kOpenReadWrite | plat::kOpenAppend, true},
        {plat::kOpenWrite | plat::kOpenCreate | plat::kOpenAppend, true},
    };
    for (const auto& c : cases) {
        const int fd = plat::Open("C:\\o.txt", c.flags);
        ASSERT_GE(fd, 0) << c.flags;
        const int fl = ::fcntl(fd, F_GETFL);
        EXPECT_EQ(fl & O_NONBLOCK, 0) << c.flags;
        // The mask gives a bit value rather than 0 or 1, so it is turned into a bool before it is
        // compared.
        EXPECT_EQ((fl & O_APPEND) != 0, c.append) << c.flags;
        plat::Close(fd);
    }
    const int fd = plat::Open("C:\\o.txt", plat::kOpenWrite | plat::kOpenAppend);
    ASSERT_GE(fd, 0);
    // The descriptor was just opened and nothing was read or sought, so only O_APPEND takes the
    // byte to the end: "abc" becomes "abcd", where a plain write at offset 0 would give "dbc".
    EXPECT_EQ(plat::Write(fd, "d", 1), 1);
    plat::Close(fd);
    EXPECT_EQ(Get("C:\\o.txt"), "abcd");

    plat::FileInfo opened, looked;
    const int rd = plat::OpenRead("C:\\o.txt", opened);
    ASSERT_GE(rd, 0);
    EXPECT_EQ(::fcntl(rd, F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(plat::FStat(rd, looked), 0);
    EXPECT_TRUE(opened.isRegular);
    EXPECT_EQ(opened.size, 4u);
    EXPECT_EQ(opened.inode, looked.inode);
    EXPECT_EQ(opened.permissions, looked.permissions);
    // Larger than the file, so a result of 4 shows that the read began at the start and stopped at
    // the end of the file.
    char bytes[8] = {};
    EXPECT_EQ(plat::Read(rd, bytes, sizeof bytes), 4);
    plat::Close(rd);
    // Unlike FOpen with "r", OpenRead accepts a directory and leaves it to the caller to look at
    // isDir.
    const int dir = plat::OpenRead("C:\\WINDOWS", opened);
    ASSERT_GE(dir, 0);
    EXPECT_TRUE(opened.isDir);
    plat::Close(dir);

    // Nobody opens this FIFO for writing, so a blocking open for reading would wait forever and
    // the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(machine.Host("C:\\fifo").c_str(), 0644), 0);
    errno = 0;
    EXPECT_EQ(plat::OpenRead("C:\\fifo", opened), -1);
    EXPECT_EQ(errno, plat::kErrNotAFile);
    errno = 0;
    EXPECT_EQ(plat::OpenRead("C:\\nothing", opened), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Two opens of one file in the order they are made; conflict tells whether the second must be
// refused while the first is still open.
struct ShareCase {
    plat::Share first;
    const char* firstMode;
    plat::Share second;
    const char* secondMode;
    bool conflict;
};

TEST_F(PlatFile, ShareModesConflictAsOnWindows)
{
    using plat::Share;
    const ShareCase cases[] = {
        {Share::DenyWrite, "r", Share::DenyAll, "w", true},    // a reader blocks a writer
        {Share::DenyWrite, "r", Share::DenyWrite, "r", false}, // readers share
        {Share::DenyAll, "w", Share::DenyWrite, "r", true},
        {Share::DenyAll, "w", Share::DenyAll, "w", true},
        {Share::DenyAll, "w", Share::None, "r", false},        // no share flag, no lock
        {Share::None, "r", Share::DenyAll, "w", false},
    };
    // The file is put back for each row, because the "w" modes empty it.
    for (const ShareCase& c : cases) {
        Put("C:\\shared.txt", "content");
        FILE* a = plat::FOpen("C:\\shared.txt", c.firstMode, c.first);
        ASSERT_NE(a, nullptr);
        errno = 0;
        FILE* b = plat::FOpen("C:\\shared.txt", c.secondMode, c.second);
        if (c.conflict) {
            EXPECT_EQ(b, nullptr) << c.firstMode << " then " << c.secondMode;
            EXPECT_TRUE(plat::IsSharingViolation(errno));
        } else {
            EXPECT_NE(b, nullptr) << c.firstMode << " then " << c.secondMode;
        }
        if (b)
            std::fclose(b);
        std::fclose(a);
        if (c.conflict) {   // gone once the holder closes
            b = plat::FOpen("C:\\shared.txt", c.secondMode, c.second);
            EXPECT_NE(b, nullptr);
            if (b)
                std::fclose(b);
        }
    }
}

// Opening with O_TRUNC empties a file before a lock on it can be tried. The refused writers here
// must leave all of "[s]\nk=v\n", so truncation may only follow once the share check has passed.
// Both the stream and the descriptor form are held to this.
TEST_F(PlatFile, RefusedWriterLeavesTheFileWhole)
{
    Put("C:\\data.ini", "[s]\nk=v\n");
    FILE* reader = plat::FOpen("C:\\data.ini", "r", plat::Share::DenyWrite);
    ASSERT_NE(reader, nullptr);
    errno = 0;
    EXPECT_EQ(plat::FOpen("C:\\data.ini", "w", plat::Share::DenyAll), nullptr);
    EXPECT_TRUE(plat::IsSharingViolation(errno));
    int fd = plat::Open("C:\\data.ini", plat::kOpenWrite | plat::kOpenTruncate, plat::Share::DenyAll);
    EXPECT_EQ(fd, -1);
    std::fclose(reader);
    EXPECT_EQ(Get("C:\\data.ini"), "[s]\nk=v\n");
}

TEST_F(PlatFile, ShareLockHoldsAgainstAnotherProcess)
{
    Put("C:\\lock.lck", "");
    // Two pipes keep the processes in step: the child reports on ready once it has tried its open,
    // and the parent writes to done when the child may let go.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child ends with _exit, so neither the fixture's destructor nor googletest's own shutdown
    // runs a second time in the copy of the process.
    if (pid == 0) {
        FILE* f = plat::FOpen("C:\\lock.lck", "w", plat::Share::DenyAll);
        // A failed open is reported as 'n' rather than by silence, so the parent stops at its
        // check instead of waiting for a byte.
        char c = f ? 'y' : 'n';
        ssize_t n = ::write(ready[1], &c, 1);
        // Blocks with the stream still open, which keeps the share lock held while the parent
        // tries its own open.
        n = ::read(done[0], &c, 1);
        (void)n;
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    errno = 0;
    EXPECT_EQ(plat::FOpen("C:\\lock.lck", "r", plat::Share::DenyWrite), nullptr);
    EXPECT_TRUE(plat::IsSharingViolation(errno));
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    // Once the child has been reaped its descriptors are closed and the lock is gone; without the
    // wait the open below would race with the child's exit.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    FILE* f = plat::FOpen("C:\\lock.lck", "r", plat::Share::DenyWrite);
    EXPECT_NE(f, nullptr);
    if (f)
        std::fclose(f);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}

TEST_F(PlatFile, DirectoriesAndRemoval)
{
    ASSERT_EQ(plat::MakeDir("C:\\d"), 0);
    errno = 0;
    EXPECT_EQ(plat::MakeDir("C:\\d"), -1);
    EXPECT_EQ(errno, EEXIST);
    Put("C:\\d\\f", "x");
    // Neither call may take the directory while it holds f. After f is removed RemoveDir succeeds,
    // also with a trailing separator.
    EXPECT_EQ(plat::RemoveDir("C:\\d"), -1);   // not empty
    EXPECT_EQ(plat::Remove("C:\\d"), -1);      // never a directory
    EXPECT_EQ(plat::Remove("C:\\d\\f"), 0);
    EXPECT_EQ(plat::RemoveDir("C:\\d\\"), 0);
    plat::FileInfo info;
    EXPECT_EQ(plat::Stat("C:\\d", info), -1);
}

TEST_F(PlatFile, ListingIsSortedAndTyped)
{
    ASSERT_EQ(plat::MakeDir("C:\\l"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\l\\sub"), 0);
    Put("C:\\l\\b.txt", "");
    Put("C:\\l\\A.txt", "");
    // The link points to a directory, yet its entry must say isLink and not isDir, so code that
    // descends by isDir does not walk through links.
    ASSERT_EQ(plat::Symlink("sub", "C:\\l\\link"), 0);
    std::vector<plat::DirEntry> entries;
    ASSERT_EQ(plat::ListDir("C:\\l", entries), 0);
    // Four entries, so "." and ".." are left out. b.txt was made before A.txt, so the order
    // checked below is not the order of creation.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "A.txt");
    EXPECT_TRUE(entries[0].isRegular);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[2].name, "link");
    EXPECT_TRUE(entries[2].isLink);
    EXPECT_FALSE(entries[2].isDir);
    EXPECT_EQ(entries[3].name, "sub");
    EXPECT_TRUE(entries[3].isDir);
    // The vector still holds four entries here; a failed listing has to empty it, so a caller
    // cannot take old names for new ones.
    EXPECT_EQ(plat::ListDir("C:\\nope", entries), -1);
    EXPECT_TRUE(entries.empty());
}

TEST_F(PlatFile, RenameReplacesOrRefuses)
{
    Put("C:\\a", "A");
    Put("C:\\b", "B");
    errno = 0;
    // With false as the last argument an existing target is an error and both files stay as they
    // were; without that argument, as further down, the target is replaced.
    EXPECT_EQ(plat::Rename("C:\\a", "C:\\b", false), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Get("C:\\a"), "A");
    EXPECT_EQ(Get("C:\\b"), "B");
    EXPECT_EQ(plat::Rename("C:\\a", "C:\\b"), 0);
    EXPECT_EQ(Get("C:\\b"), "A");
    EXPECT_EQ(Get("C:\\a"), "<missing>");
    EXPECT_EQ(plat::Rename("C:\\b", "C:\\c", false), 0);
    EXPECT_EQ(Get("C:\\c"), "A");
}

// rename(2) fails with EXDEV between file systems, so the move has to be done by copying and then
// removing the source. What a plain rename keeps by itself, such as mode and times, must be
// carried over.
TEST_F(PlatFile, RenameAcrossFileSystemsCopiesModeAndTimes)
{
    std::string dir;
    std::string host;
    // dir is the form the plat calls take, host the same directory as a path for direct system
    // calls.
    if (!MakeOtherFileSystemDir(machine.Root(), dir, &host))
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string src = dir + "/src.bin";
    std::string lnk = dir + "/lnk";
    Put(src.c_str(), std::string(100000, 'z'));
    ASSERT_EQ(plat::SetWritable(src.c_str(), false), 0);
    // A time far in the past, so a copy that kept its own time of creation would show.
    plat::FileTime when{1234567890, 0};
    ASSERT_EQ(plat::SetTimes(src.c_str(), &when, &when), 0);
    // The link leads nowhere, so moving it works only if the link itself is recreated; following
    // it to copy contents would find no file.
    ASSERT_EQ(::symlink("some\\where", (host + "/lnk").c_str()), 0);

    EXPECT_EQ(plat::Rename(src.c_str(), "C:\\moved.bin"), 0);
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat("C:\\moved.bin", info), 0);
    EXPECT_EQ(info.size, 100000u);
    EXPECT_FALSE(info.writable);
    EXPECT_EQ(info.modifyTime.sec, when.sec);
    EXPECT_EQ(plat::Stat(src.c_str(), info), -1);

    Put("C:\\taken", "keep");
    errno = 0;
    // The refusal of an existing target must hold for moves between file systems too, and must
    // leave the source, which the next call moves.
    EXPECT_EQ(plat::Rename(lnk.c_str(), "C:\\taken", false), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(plat::Rename(lnk.c_str(), "C:\\lnk"), 0);
    std::string target;
    ASSERT_EQ(plat::ReadLink("C:\\lnk", target), 0);
    EXPECT_EQ(target, "some\\where");

    // Nothing with kvqtmp in its name may stay behind in the directory that received the moved
    // files.
    std::vector<plat::DirEntry> left;
    ASSERT_EQ(plat::ListDir("C:\\", left), 0);
    for (const plat::DirEntry& e : left)
        EXPECT_EQ(e.name.find("kvqtmp"), std::string::npos) << e.name;
    ::rmdir(host.c_str());
    ::rmdir(host.substr(0, host.rfind('/')).c_str());
}

TEST_F(PlatFile, ModeAndTimes)
{
    Put("C:\\m", "x");
    plat::FileInfo info;
    ASSERT_EQ(plat::SetWritable("C:\\m", false), 0);
    ASSERT_EQ(plat::Stat("C:\\m", info), 0);
    EXPECT_FALSE(info.writable);
    ASSERT_EQ(plat::SetWritable("C:\\m", true), 0);
    ASSERT_EQ(plat::SetExecutable("C:\\m", true), 0);
    ASSERT_EQ(plat::Stat("C:\\m", info), 0);
    EXPECT_TRUE(info.writable);
    EXPECT_TRUE(info.executable);

    // All four numbers differ, so swapped access and modify times would be noticed.
    plat::FileTime a{1000, 5}, m{2000, 7};
    ASSERT_EQ(plat::SetTimes("C:\\m", &a, &m), 0);
    ASSERT_EQ(plat::Stat("C:\\m", info), 0);
    EXPECT_EQ(info.accessTime.sec, 1000);
    EXPECT_EQ(info.modifyTime.sec, 2000);
    EXPECT_EQ(info.modifyTime.nsec, 7);
    // Null for both times means now, which lies far beyond 2000 seconds after the epoch.
    ASSERT_EQ(plat::SetTimes("C:\\m", nullptr, nullptr), 0);
    ASSERT_EQ(plat::Stat("C:\\m", info), 0);
    EXPECT_GT(info.modifyTime.sec, 2000);
    EXPECT_EQ(plat::SetWritable("C:\\none", true), -1);
}

TEST_F(PlatFile, LinkTargetsMapBothWays)
{
    // The target is stored in host form, so the kernel can follow it: C:\WINDOWS\target becomes
    // drive_c/WINDOWS/target under the machine's root. ReadLink turns it back.
    ASSERT_EQ(plat::Symlink("C:\\WINDOWS\\target", "C:\\abs"), 0);
    char host[PATH_MAX];
    ssize_t n = ::readlink(machine.Host("C:\\abs").c_str(), host, sizeof host);
    ASSERT_GT(n, 0);
    // readlink does not end its result with a zero byte, so the string is built from the returned
    // length.
    EXPECT_EQ(std::string(host, static_cast<size_t>(n)), machine.Root() + "/drive_c/WINDOWS/target");
    std::string target;
    ASSERT_EQ(plat::ReadLink("C:\\abs", target), 0);
    EXPECT_EQ(target, "C:\\WINDOWS\\target");

    // A relative target must come back relative, without a drive or root added.
    ASSERT_EQ(plat::Symlink("sub\\f", "C:\\rel"), 0);
    ASSERT_EQ(plat::ReadLink("C:\\rel", target), 0);
    EXPECT_EQ(target, "sub\\f");
    EXPECT_EQ(plat::ReadLink("C:\\WINDOWS", target), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(PlatFile, SyncFileAndDirectory)
{
    int fd = plat::Open("C:\\s", plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::Write(fd, "abc", 3), 3);
    EXPECT_EQ(plat::Sync(fd), 0);
    plat::Close(fd);
    // Syncing a file does not promise that its name in the directory reaches the disk, so
    // directories have a sync of their own; it refuses a regular file.
    EXPECT_EQ(plat::SyncDir("C:\\"), 0);
    EXPECT_EQ(plat::SyncDir("C:\\s"), -1);
}

TEST_F(PlatFile, CurrentDirectoryInWindowsForm)
{
    char saved[PATH_MAX];
    // The directory is saved for the chdir at the end: the machine's tree is removed after the
    // test, and the process must not be left standing in it.
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(plat::SetCurrentDir("C:\\WINDOWS"), 0);
    std::string cwd;
    ASSERT_EQ(plat::GetCurrentDir(cwd), 0);
    EXPECT_EQ(cwd, "C:\\WINDOWS");
    Put("rel.txt", "r");   // relative to it
    EXPECT_EQ(Get("C:\\WINDOWS\\rel.txt"), "r");
    // A relative change starts from C:\WINDOWS, but the answer is again a full path with a drive.
    ASSERT_EQ(plat::SetCurrentDir("system32"), 0);
    ASSERT_EQ(plat::GetCurrentDir(cwd), 0);
    EXPECT_EQ(cwd, "C:\\WINDOWS\\system32");
    EXPECT_EQ(plat::SetCurrentDir("C:\\nope"), -1);
    ASSERT_EQ(::chdir(saved), 0);
}

} // namespace
