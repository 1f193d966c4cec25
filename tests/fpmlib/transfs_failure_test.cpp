// File transactions whose steps or replays fail: a full disk, a rollback
// entry that cannot be replayed, a commit that loses a kept copy, and moves
// between file systems.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "machinefile.h"
#include "platdir.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfstree.h"

namespace {

const std::string kFailureRoot = "C:\\app";
const std::string kFailureTemp = "C:\\WINDOWS\\TEMP";

std::string At(const char* rel)
{
    return kFailureRoot + "\\" + rel;
}

uint64_t UsedBytes(const std::string& dir)
{
    uint64_t used = 0;
    std::vector<plat::DirEntry> entries;
    plat::ListDir(dir.c_str(), entries);
    for (const plat::DirEntry& e : entries) {
        std::string path = dir + "\\" + e.name;
        plat::FileInfo info;
        if (e.isDir)
            used += UsedBytes(path);
        else if (e.isRegular && plat::LStat(path.c_str(), info) == 0)
            used += info.size;
    }
    return used;
}

bool LogHas(const TempMachine& machine, const std::string& message)
{
    for (const std::string& m : FpmLogMessages(machine))
        if (m == message)
            return true;
    return false;
}

class TransfsFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_EQ(plat::MakeDir(kFailureRoot.c_str()), 0);
        ASSERT_TRUE(PutFile(At("g").c_str(), "old g"));
        ASSERT_TRUE(PutFile(At("ro").c_str(), "read only"));
        ASSERT_EQ(plat::SetPermissions(At("ro").c_str(), 0444), 0);
        ASSERT_TRUE(PutFile(At("payload").c_str(), std::string(100, 'p')));
        before = TransfsSnapshot(kFailureRoot);
        tempBefore = TransfsSnapshot(kFailureTemp);
    }

    // Replaces path with text inside the transaction.
    void Replace(const char* rel, const std::string& text)
    {
        int fd = fs.OpenNewFile(At(rel).c_str(), 0644);
        ASSERT_GE(fd, 0) << fs.GetError();
        ASSERT_EQ(plat::Write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ASSERT_EQ(plat::Close(fd), 0);
    }

    TempMachine machine;
    Transfs fs;
    TransfsTree before;
    TransfsTree tempBefore;
};

TEST_F(TransfsFailure, FullDiskFailsTheStepAndRollbackRestoresEverything)
{
    ASSERT_EQ(fs.RemoveFile(At("g").c_str()), TRANSFS_OK);
    machine.SetDriveSize('C', UsedBytes("C:\\") + 16);

    int fd = fs.OpenNewFile(At("big").c_str(), 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'b');
    EXPECT_EQ(plat::Write(fd, block.data(), block.size()), -1);
    EXPECT_EQ(errno, ENOSPC);
    plat::Close(fd);
    EXPECT_EQ(TransfsToFPMError(TransfsCodeFromErrno(ENOSPC)), FPM_ERR_NOSPACE);

    // A copy that does not fit leaves nothing behind.
    EXPECT_EQ(fs.MoveFile(At("payload").c_str(), At("copy").c_str(), 0), TRANSFS_SHORTCOPY);
    EXPECT_EQ(TransfsDescribe(At("copy")), "-");

    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    EXPECT_EQ(TransfsSnapshot(kFailureRoot), before);
    EXPECT_EQ(TransfsSnapshot(kFailureTemp), tempBefore);
}

TEST_F(TransfsFailure, RollbackGoesOnPastAFailingEntry)
{
    ASSERT_NO_FATAL_FAILURE(Replace("g", "new g"));
    ASSERT_EQ(fs.RemoveFile(At("ro").c_str()), TRANSFS_OK);
    ASSERT_EQ(fs.MakeDir(At("D").c_str(), 0755), TRANSFS_OK);
    // Another program fills the directory, so the first replayed entry fails.
    ASSERT_TRUE(PutFile(At("D\\intruder").c_str(), "x"));

    EXPECT_EQ(fs.Rollback(), TRANSFS_NOTEMPTY);
    EXPECT_EQ(fs.Steps(), 0);
    EXPECT_TRUE(LogHas(machine, "Transfs FS_rmdir(" + At("D") + ") failed: 20\n"));
    TransfsTree after = TransfsSnapshot(kFailureRoot);
    EXPECT_EQ(after.erase("\\D"), 1u);
    EXPECT_EQ(after.erase("\\D\\intruder"), 1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(TransfsSnapshot(kFailureTemp), tempBefore);
    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
}

TEST_F(TransfsFailure, CommitStopsAtTheFirstFailingEntry)
{
    ASSERT_EQ(fs.RemoveFile(At("g").c_str()), TRANSFS_OK);
    ASSERT_EQ(fs.RemoveFile(At("ro").c_str()), TRANSFS_OK);
    std::string lost;
    for (const auto& entry : TransfsSnapshot(kFailureTemp))
        if (GetFile((kFailureTemp + entry.first).c_str()) == "read only")
            lost = kFailureTemp + entry.first;
    ASSERT_FALSE(lost.empty());
    ASSERT_EQ(plat::Remove(lost.c_str()), 0);

    EXPECT_EQ(fs.Commit(), TRANSFS_NOTFOUND);
    EXPECT_EQ(fs.Steps(), 0);
    EXPECT_TRUE(LogHas(machine, "Transfs FS_removeFile(" + lost + ") failed: 6\n"));
    // Nothing more is finished or undone once a replay failed.
    EXPECT_EQ(TransfsSnapshot(kFailureTemp).size(), tempBefore.size() + 1);
    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe(At("g")), "-");
}

// Drive D: of the machine on a file system of its own: a tmpfs mounted on
// its drive directory in a mount namespace of this process, which nothing
// outside the process sees. Empty, with why, where the host allows no
// namespace or mount (no root, a sandbox).
std::string MountOtherDrive(TempMachine& machine, std::string& why)
{
    machine.AddDrive('D');
    const std::string dir = machine.Host("D:\\");
    if (::unshare(CLONE_NEWNS) != 0) {
        why = std::string("no mount namespace: ") + std::strerror(errno);
        return std::string();
    }
    // Private, so that the mount stays in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("kvq-transfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0) {
        why = std::string("no tmpfs mount: ") + std::strerror(errno);
        return std::string();
    }
    plat::FileInfo here;
    plat::FileInfo there;
    if (plat::Stat("C:\\", here) != 0 || plat::Stat("D:\\", there) != 0 || here.device == there.device) {
        ::umount2(dir.c_str(), MNT_DETACH);
        why = "the mount did not give D: a file system of its own";
        return std::string();
    }
    return dir;
}

TEST_F(TransfsFailure, MovesAcrossFileSystemsKeepModeAndTimes)
{
    std::string why;
    const std::string mounted = MountOtherDrive(machine, why);
    if (mounted.empty())
        GTEST_SKIP() << why;
    const std::string file = "D:\\f";
    ASSERT_TRUE(PutFile(file.c_str(), "elsewhere"));
    ASSERT_EQ(plat::SetPermissions(file.c_str(), 0640), 0);
    plat::FileTime old{1000000000, 123456789};
    ASSERT_EQ(plat::SetTimes(file.c_str(), &old, &old), 0);
    const std::string original = TransfsDescribe(file);

    // Kept aside in the machine's temporary directory on C:, then put back.
    ASSERT_EQ(fs.RemoveFile(file.c_str()), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe(file), "-");
    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe(file), original);

    // Moved onto drive C: and committed.
    ASSERT_EQ(fs.MoveFile(file.c_str(), At("moved").c_str(), 1), TRANSFS_OK);
    EXPECT_EQ(fs.Commit(), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe(file), "-");
    EXPECT_EQ(TransfsDescribe(At("moved")), original);
    EXPECT_EQ(TransfsSnapshot(kFailureTemp), tempBefore);
    ::umount2(mounted.c_str(), MNT_DETACH);
}

} // namespace
