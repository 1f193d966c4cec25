/*
 * Checks that CheckTargetDrive accepts a target by whether its drive is present, not by whether
 * the directory exists, and that it stores the path just when it accepts. A host path such as
 * "/opt/kvq" passes, while a relative or empty path is refused with 125.
 */
#include <gtest/gtest.h>

#include "installmachine.h"

namespace {

struct DriveCase {
    const char* name;
    const char* path;
    std::vector<char> drives;  // made present besides C:
    int expected;
};

void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << c.name;
}

const DriveCase kCases[] = {
    {"PresentDrive", "C:\\Program Files\\KV Quorvane", {}, 100},
    {"DirectoryNeedNotExist", "C:\\not\\there\\yet", {}, 100},
    {"AbsentDrive", "X:\\KV Quorvane", {}, 125},
    {"AddedDrive", "D:\\KV Quorvane", {'D'}, 100},
    {"DriveLetterCase", "d:\\KV Quorvane", {'D'}, 100},
    {"OtherDriveAdded", "E:\\KV Quorvane", {'D'}, 125},
    {"DriveRelative", "C:KV Quorvane", {}, 100},
    {"BareDrive", "D:", {'D'}, 100},
    {"HostAbsolute", "/opt/kvq", {}, 100},
    {"Relative", "KV Quorvane\\sub", {}, 125},
    {"Empty", "", {}, 125},
};

class TargetDrive : public InstallMachine, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(TargetDrive, RootDecides)
{
    const DriveCase& c = GetParam();
    for (char letter : c.drives)
        machine_.AddDrive(letter);
    TestInstallation& installation = Make();
    // Gives the target a known value, so that a refused path can be seen to leave it alone.
    installation.SetTarget("C:\\before");

    EXPECT_EQ(installation.CheckTargetDrive(c.path), c.expected);
    // An accepted path is stored in full form, so the expected value goes through CcPath as well.
    EXPECT_STREQ(installation.GetTargetDirectory(), c.expected == 100 ? CcPath(c.path).FullPath() : "C:\\before");
}

INSTANTIATE_TEST_SUITE_P(Drives, TargetDrive, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DriveCase>& info) { return info.param.name; });

} // namespace
