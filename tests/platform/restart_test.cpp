// The restart: requests recorded in reboot.log, removals and renames waiting
// in the registry's pending list, and the start that carries them out.
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "machinefile.h"
#include "machineregistry.h"
#include "platdir.h"
#include "platfile.h"
#include "platio.h"
#include "platregistry.h"
#include "platrestart.h"
#include "tempmachine.h"

namespace {

using machineregistry::Pending;

// Registers work for the next start, then plays that start by calling CarryOutPendingRenames, with
// no real restart. Requests are checked through the text of reboot.log. Removals and renames go
// through a list in the registry that holds pairs of source and target, which the tests read back
// with Pending before and after it is carried out. The fixture gives each test its own machine, so
// log and list start out absent.
class Restart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }

    std::string RebootLog() const
    {
        std::string text;
        // An absent log reads as "<missing>", which keeps it apart from an empty one.
        return plat::ReadWholeFile(machine.Root() + "/reboot.log", text) == 0 ? text : "<missing>";
    }
    static bool Exists(const char* path)
    {
        plat::FileInfo info;
        return plat::LStat(path, info) == 0;
    }

    TempMachine machine;
};

TEST_F(Restart, ARequestIsOneLineOfTheLogAndSucceeds)
{
    EXPECT_EQ(plat::EnableShutdownPrivilege(), 0);
    // Getting the privilege is not a request and leaves no log behind.
    EXPECT_EQ(RebootLog(), "<missing>");
    ASSERT_EQ(plat::RequestRestart(plat::kExitReboot, 0), 0);
    ASSERT_EQ(plat::RequestRestart(plat::kExitReboot | plat::kExitForce, 0x40001), 0);
    const std::string log = RebootLog();
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    const std::string second = log.substr(log.find('\n') + 1);
    EXPECT_NE(log.find("restart requested: flags 0x00000002, reason 0x00000000"), std::string::npos) << log;
    // The flags are combined bits: 0x2 for the reboot and 0x4 for force give 6. Looking in the
    // second line alone shows that requests are appended in order.
    EXPECT_NE(second.find("restart requested: flags 0x00000006, reason 0x00040001"), std::string::npos) << log;
}

TEST_F(Restart, ThePendingListGrowsInOrderWithEmptyTargets)
{
    std::string cwd;
    ASSERT_EQ(plat::GetCurrentDir(cwd), 0);
    ASSERT_EQ(plat::SetCurrentDir("C:\\"), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\KVQ\\setup.exe"), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:/KVQ/VERSION", ""), 0);
    const int relative = plat::MoveFileAtRestart("relative.txt");
    // The directory is put back before the result is checked, since a failing ASSERT would leave
    // the test with the process still in C:\.
    ASSERT_EQ(plat::SetCurrentDir(cwd.c_str()), 0);
    ASSERT_EQ(relative, 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\a.txt", "C:\\b.txt"), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\c.txt", "C:\\d.txt", true), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\KVQ"), 0);
    // A removal is a source with an empty target, and the mark for replacing is a "!" before the
    // target. Forward slashes and the relative name have become full paths, as the start may run
    // in another directory.
    EXPECT_EQ(Pending(), (std::vector<std::string>{"\\??\\C:\\KVQ\\setup.exe", "", "\\??\\C:\\KVQ\\VERSION", "",
                                                   "\\??\\C:\\relative.txt", "", "\\??\\C:\\a.txt",
                                                   "\\??\\C:\\b.txt", "\\??\\C:\\c.txt", "!\\??\\C:\\d.txt",
                                                   "\\??\\C:\\KVQ", ""}));
    for (const char* bad : {"", "\\\\server\\share\\x"}) {
        // Cleared on each round, so an EINVAL from the round before cannot pass for this one.
        errno = 0;
        EXPECT_EQ(plat::MoveFileAtRestart(bad), -1) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
    }
    EXPECT_EQ(plat::MoveFileAtRestart(nullptr), -1);
}

TEST_F(Restart, WithoutAdministratorRightsNothingIsRegistered)
{
    machine.SetAdministrator(false);
    EXPECT_EQ(plat::MoveFileAtRestart("C:\\KVQ\\setup.exe"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Pending(), std::vector<std::string>{"<none>"});
}

TEST_F(Restart, AListOfAnotherTypeIsLeftAlone)
{
    plat::RegKey key;
    ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(plat::kSessionManagerKey, key), plat::RegStatus::Ok);
    ASSERT_EQ(key.SetValue(plat::kPendingRenamesValue, plat::RegValue::String("x")), plat::RegStatus::Ok);
    EXPECT_EQ(plat::MoveFileAtRestart("C:\\KVQ\\setup.exe"), -1);
    EXPECT_EQ(errno, EINVAL);
    plat::RegValue value;
    ASSERT_EQ(key.GetValue(plat::kPendingRenamesValue, value), plat::RegStatus::Ok);
    // The type is still String: the refused call did not replace data it could not read as a list.
    EXPECT_EQ(value.type, plat::RegType::String);
}

// Files and links go, a directory only once it is empty, renames replace
// only when marked; then the list is gone.
TEST_F(Restart, TheStartCarriesOutTheListAndClearsIt)
{
    for (const char* dir : {"C:\\KVQ", "C:\\Full", "C:\\Full\\sub"})
        ASSERT_EQ(plat::MakeDir(dir), 0);
    // Each file holds its own path as its text, so after a rename the contents tell which file it
    // was.
    for (const char* file : {"C:\\KVQ\\setup.exe", "C:\\KVQ\\VERSION", "C:\\Full\\keep.txt", "C:\\a.txt",
                             "C:\\c.txt", "C:\\d.txt", "C:\\e.txt", "C:\\f.txt"})
        ASSERT_TRUE(PutFile(file, file));
    ASSERT_EQ(plat::Symlink("C:\\Full", "C:\\KVQ\\link"), 0);
    // The order matters: KVQ can go because its entries are removed before it. The missing file
    // shows that one failed item does not stop the rest, and Full stays because it is not empty.
    const char* removals[] = {"C:\\KVQ\\setup.exe", "C:\\KVQ\\missing", "C:\\KVQ\\VERSION", "C:\\KVQ\\link",
                              "C:\\KVQ", "C:\\Full"};
    for (const char* path : removals)
        ASSERT_EQ(plat::MoveFileAtRestart(path), 0) << path;
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\a.txt", "C:\\b.txt"), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\c.txt", "C:\\d.txt", true), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\e.txt", "C:\\f.txt"), 0);

    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    EXPECT_FALSE(Exists("C:\\KVQ"));
    // Removing the link took the link alone; the directory it points to kept its file.
    EXPECT_EQ(GetFile("C:\\Full\\keep.txt"), "C:\\Full\\keep.txt");
    EXPECT_TRUE(Exists("C:\\Full\\sub"));
    EXPECT_FALSE(Exists("C:\\a.txt"));
    EXPECT_EQ(GetFile("C:\\b.txt"), "C:\\a.txt");
    EXPECT_FALSE(Exists("C:\\c.txt"));
    EXPECT_EQ(GetFile("C:\\d.txt"), "C:\\c.txt");
    // f.txt existed and the rename was not marked, so both files stay as they were. The entry is
    // still cleared and is not tried again at a later start.
    EXPECT_EQ(GetFile("C:\\e.txt"), "C:\\e.txt");
    EXPECT_EQ(GetFile("C:\\f.txt"), "C:\\f.txt");
    EXPECT_EQ(Pending(), std::vector<std::string>{"<none>"});
    // Nothing pending: nothing to do.
    EXPECT_EQ(plat::CarryOutPendingRenames(), 0);
}

} // namespace
