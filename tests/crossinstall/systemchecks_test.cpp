/*
 * Checks the installer's Windows version test and its administrator test on a simulated machine.
 * Each case sets the version, service pack, family or rights first, then makes the installation
 * object, marks the end of the log and runs one check. Both the return value, 1 to go on and 0 to
 * refuse, and the exact text written after the mark have to match, so a changed message fails as
 * surely as a changed decision.
 */
#include <gtest/gtest.h>

#include "installmachine.h"
#include "platregistry.h"

namespace {

// One simulated machine and the outcome it must give. When queryFails is set the version query
// itself fails, whatever version stands beside it: the row with 5.1 and "Service Pack 3" expects
// 0.
struct WindowsVersionCase {
    const char* name;
    int major;
    int minor;
    const char* servicePack;
    plat::WindowsFamily family;
    bool queryFails;
    int expected;
    const char* log;  // what the check writes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const WindowsVersionCase& c, std::ostream* os)
{
    *os << c.name;
}

// For version 4.0 only a named old service pack refuses: "Service Pack 2" gives 0, but an empty
// string gives 1 and is logged as having SP3.
const WindowsVersionCase kVersionCases[] = {
    {"Nt4Sp2Fails", 4, 0, "Service Pack 2", plat::WindowsFamily::NT, false, 0,
     "Checking system requirements;The system must be upgraded to at least SP3;Failure\n"},
    {"Nt4Sp1AnyCaseFails", 4, 0, "service pack 1", plat::WindowsFamily::NT, false, 0,
     "Checking system requirements;The system must be upgraded to at least SP3;Failure\n"},
    {"Nt4WithoutServicePackPasses", 4, 0, "", plat::WindowsFamily::NT, false, 1,
     "Checking system requirements;The system has at least Windows NT with SP3;Success\n"},
    {"Nt4Sp6aPasses", 4, 0, "Service Pack 6a", plat::WindowsFamily::NT, false, 1,
     "Checking system requirements;The system has at least Windows NT with SP3;Success\n"},
    {"Windows2000Passes", 5, 0, "", plat::WindowsFamily::NT, false, 1,
     "Checking system requirements;The system has at least Windows 2000;Success\n"},
    {"LaterVersionPasses", 6, 1, "Service Pack 1", plat::WindowsFamily::NT, false, 1,
     "Checking system requirements;The system has at least Windows 2000;Success\n"},
    {"Nt351Fails", 3, 51, "", plat::WindowsFamily::NT, false, 0,
     "Checking system requirements;The OS must be at least Windows NT 4.0 with SP3;Failure\n"},
    // The platform is not looked at, only the version.
    {"Win9xMajor4Passes", 4, 10, "", plat::WindowsFamily::Win9x, false, 1,
     "Checking system requirements;The system has at least Windows NT with SP3;Success\n"},
    {"FailedQueryFails", 5, 1, "Service Pack 3", plat::WindowsFamily::NT, true, 0,
     "Checking system requirements;Failure\n"},
};

class WindowsVersionCheck : public InstallMachine, public ::testing::WithParamInterface<WindowsVersionCase> {};

TEST_P(WindowsVersionCheck, ResultAndLogLine)
{
    const WindowsVersionCase& c = GetParam();
    machine_.SetVersion(c.major, c.minor);
    machine_.SetServicePack(c.servicePack);
    machine_.SetFamily(c.family);
    machine_.SetVersionQueryFails(c.queryFails);
    TestInstallation& installation = Make();
    // Taken after the object is made, so that anything logged during construction stays out of the
    // comparison.
    size_t mark = Mark();

    EXPECT_EQ(installation.CheckWindowsVersion(), c.expected);
    EXPECT_EQ(LogSince(mark), c.log);
    // The name is the same for each row, the Win9x one and the failed query included.
    EXPECT_STREQ(installation.GetOsName(), "Windows");
}

// The name column becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersionCheck, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<WindowsVersionCase>& info) { return info.param.name; });

class AdminRights : public InstallMachine, public ::testing::WithParamInterface<bool> {};

TEST_P(AdminRights, ProbeKeyDecidesAndIsNotLeftBehind)
{
    const bool administrator = GetParam();
    machine_.SetAdministrator(administrator);
    TestInstallation& installation = Make();
    size_t mark = Mark();

    EXPECT_EQ(installation.HasAdminRights(), administrator ? 1 : 0);
    // The success text ends in a semicolon without a line break, leaving the log line open, while
    // the refusal writes two complete lines.
    EXPECT_EQ(LogSince(mark), administrator
                                  ? "User has sufficient permissions for the install;"
                                  : "User has insufficient rights to continue install.\n"
                                    "You must have administrator or root privileges to install.\n");
    // NotFound is required for both parameters: with rights the key must be gone again after the
    // check, without them it must never have appeared.
    plat::RegKey probe;
    EXPECT_EQ(plat::RegKey(plat::RegRoot::LocalMachine)
                  .Open("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KVTestKey", probe),
              plat::RegStatus::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Rights, AdminRights, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Administrator" : "NoRights";
                         });

} // namespace
