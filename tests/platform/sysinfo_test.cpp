/*
 * Checks what the platform layer reports about the system, its drives and its directories against
 * a temporary machine whose settings the tests change. Each test builds its own TempMachine before
 * it asks anything, because the queries take no machine argument. A setter shows in the next
 * query, so a test can ask, change a setting and ask again.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "platfile.h"
#include "platsysdirs.h"
#include "platsysinfo.h"
#include "tempmachine.h"

namespace {

TEST(SysInfo, VersionQueryCanFail)
{
    TempMachine m;
    m.SetVersionQueryFails(true);
    plat::WindowsVersion v;
    // Cleared so that ENOSYS can only come from the calls that follow.
    errno = 0;
    EXPECT_EQ(plat::GetWindowsVersion(v), -1);
    EXPECT_EQ(errno, ENOSYS);
    m.SetVersionQueryFails(false);
    EXPECT_EQ(plat::GetWindowsVersion(v), 0);
}

TEST(SysInfo, RightsNameAndLocale)
{
    TempMachine m;
    bool admin = false;
    ASSERT_EQ(plat::IsAdministrator(admin), 0);
    EXPECT_TRUE(admin);
    m.SetAdministrator(false);
    ASSERT_EQ(plat::IsAdministrator(admin), 0);
    EXPECT_FALSE(admin);
    m.SetComputerName("BUILDBOX");
    std::string text;
    ASSERT_EQ(plat::GetComputerName(text), 0);
    EXPECT_EQ(text, "BUILDBOX");
    m.SetUserLocale("Chinese_Taiwan.950");
    ASSERT_EQ(plat::GetUserLocale(text), 0);
    EXPECT_EQ(text, "Chinese_Taiwan.950");
}

TEST(SysInfo, DriveTypes)
{
    TempMachine m;
    EXPECT_EQ(plat::GetDriveType('C'), plat::DriveType::Fixed);
    EXPECT_EQ(plat::GetDriveType('c'), plat::DriveType::Fixed);
    // A letter the machine does not list has no root directory; AddDrive turns it into a fixed
    // drive.
    EXPECT_EQ(plat::GetDriveType('D'), plat::DriveType::NoRootDir);
    m.AddDrive('D');
    EXPECT_EQ(plat::GetDriveType('D'), plat::DriveType::Fixed);
    m.SetDriveType('E', plat::DriveType::CdRom);
    EXPECT_EQ(plat::GetDriveType('e'), plat::DriveType::CdRom);
    m.SetDriveType('C', plat::DriveType::Remote);
    EXPECT_EQ(plat::GetDriveType('C'), plat::DriveType::Remote);
    // A character that is no letter gets the same answer as an absent drive.
    EXPECT_EQ(plat::GetDriveType('1'), plat::DriveType::NoRootDir);
}

TEST(SysDirs, MachineDirectoriesExist)
{
    TempMachine m;
    EXPECT_EQ(plat::WindowsDir(), "C:\\WINDOWS");
    EXPECT_EQ(plat::SystemDir(), "C:\\WINDOWS\\system32");
    // Unlike the other two, this directory ends in a separator, and Stat below has to accept it
    // that way.
    EXPECT_EQ(plat::TempDir(), "C:\\WINDOWS\\TEMP\\");
    for (const std::string& d : {plat::WindowsDir(), plat::SystemDir(), plat::TempDir()}) {
        plat::FileInfo info;
        ASSERT_EQ(plat::Stat(d.c_str(), info), 0) << d;
        EXPECT_TRUE(info.isDir);
    }
}

TEST(SysDirs, ModuleFileAndItsOverride)
{
    TempMachine m;
    std::string file, dir;
    ASSERT_EQ(plat::ModuleFileName(file), 0);
    ASSERT_EQ(plat::ModuleDir(dir), 0);
    // The separator and the 14 characters of the program's name make 15, so renaming the test
    // program breaks this test.
    EXPECT_EQ(file.substr(file.size() - 15), "\\platform_tests");
    EXPECT_EQ(file.find('/'), std::string::npos);
    EXPECT_EQ(dir + "platform_tests", file);
    plat::FileInfo info;
    EXPECT_EQ(plat::Stat(file.c_str(), info), 0);   // maps back to the host file

    m.SetModuleDir("C:\\dist");
    ASSERT_EQ(plat::ModuleFileName(file), 0);
    ASSERT_EQ(plat::ModuleDir(dir), 0);
    EXPECT_EQ(file, "C:\\dist\\platform_tests");
    EXPECT_EQ(dir, "C:\\dist\\");
    // An empty directory takes the override away again.
    m.SetModuleDir("");
    ASSERT_EQ(plat::ModuleDir(dir), 0);
    EXPECT_NE(dir, "C:\\dist\\");
}

} // namespace
