// The fault seam of machine.ini: the Nth mutating call (or sync) of the
// process fails with the configured error, reads are not counted, and a seam
// armed for another program leaves this one alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "machinefile.h"
#include "platbelow.h"
#include "platfault.h"
#include "platfile.h"
#include "platmachine.h"
#include "platregistry.h"
#include "tempmachine.h"

namespace {

// Arms the seam through the Faults section of the machine's settings and disarms it after each
// test, since the count belongs to the whole process.
class FaultSeam : public ::testing::Test {
protected:
    // Rearming comes last so that it picks up all three values, and it starts the count again. The
    // Calls setting is not touched here, so a test that sets it also clears it.
    void Arm(const char* call, const char* error, const char* program)
    {
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "FailCall", call), 0);
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Error", error), 0);
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Program", program), 0);
        plat::RearmFaults();
    }
    void TearDown() override
    {
        // Runs while the machine member still exists, so neither its cleanup nor a later test
        // meets an armed fault.
        Arm(nullptr, nullptr, nullptr);
    }
    // The test program's own file name, as the seam compares it.
    static std::string Self() { return program_invocation_short_name; }

    TempMachine machine;
};

TEST_F(FaultSeam, FailsTheNthMutatingCallOnly)
{
    // Done before arming, so the calls that make the file are not counted.
    ASSERT_TRUE(PutFile("C:\\read.txt", "r"));
    Arm("3", "EIO", Self().c_str());
    EXPECT_EQ(GetFile("C:\\read.txt"), "r");                     // reads do not count
    EXPECT_EQ(plat::MakeDir("C:\\one"), 0);                       // 1
    EXPECT_EQ(plat::Rename("C:\\one", "C:\\two"), 0);             // 2
    errno = 0;
    // The third counted call fails before it acts, so the file can still be read. The fourth
    // passes: the fault strikes once.
    EXPECT_EQ(plat::RemoveBelow(nullptr, "C:\\read.txt"), -1);   // 3
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(GetFile("C:\\read.txt"), "r");
    EXPECT_EQ(plat::RemoveDir("C:\\two"), 0);                     // 4 and on
}

TEST_F(FaultSeam, FailsWritesAndRegistryChangesWithNoSpace)
{
    Arm("2", nullptr, Self().c_str());
    // An open that creates the file counts as a mutating call, which makes the write the second.
    const int fd = plat::Open("C:\\w.txt", plat::kOpenWrite | plat::kOpenCreate);   // 1
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(plat::Write(fd, "x", 1), -1);   // 2: ENOSPC by default
    EXPECT_EQ(errno, ENOSPC);
    plat::Close(fd);
    // The count starts over, so the next change, here a registry one, is number 1. The same Create
    // then succeeds as a later call.
    Arm("1", "ENOSPC", Self().c_str());
    plat::RegKey key;
    EXPECT_NE(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Fault", key), plat::RegStatus::Ok);
    EXPECT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Fault", key), plat::RegStatus::Ok);
}

TEST_F(FaultSeam, CanCountTheSyncsAlone)
{
    Arm("2", "EIO", Self().c_str());
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Calls", "sync"), 0);
    // Arm has already rearmed without the Calls setting, so a second rearm is needed for it to
    // take effect.
    plat::RearmFaults();
    const int fd = plat::Open("C:\\s.txt", plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::Write(fd, "x", 1), 1);
    EXPECT_EQ(plat::Sync(fd), 0);        // sync 1
    EXPECT_EQ(plat::Write(fd, "y", 1), 1);
    errno = 0;
    // Syncing a directory shares one count with syncing a file. The writes in between are not
    // counted, or this would not be the second.
    EXPECT_EQ(plat::SyncDir("C:\\"), -1);  // sync 2
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(plat::Sync(fd), 0);
    plat::Close(fd);
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Calls", nullptr), 0);
}

TEST_F(FaultSeam, CanCountTheRegistryWritesAlone)
{
    Arm("2", "EIO", Self().c_str());
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Calls", "registry"), 0);
    plat::RearmFaults();
    plat::RegKey key;
    ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\One", key), plat::RegStatus::Ok);   // 1
    // If these file calls counted, the fault would strike here and not at the second Create.
    EXPECT_TRUE(PutFile("C:\\between.txt", "file calls are not counted"));
    EXPECT_NE(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Two", key), plat::RegStatus::Ok);   // 2
    EXPECT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create("SOFTWARE\\Two", key), plat::RegStatus::Ok);
    ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Calls", nullptr), 0);
}

TEST_F(FaultSeam, LeavesOtherProgramsAlone)
{
    // Set to strike at the very first call, so the directory below could not be made if the
    // program's name were ignored.
    Arm("1", "EIO", "setup.exe");
    EXPECT_EQ(plat::MakeDir("C:\\free"), 0);
    EXPECT_TRUE(PutFile("C:\\free\\f.txt", "f"));
}

}  // namespace
