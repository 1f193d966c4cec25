/*
 * Drives single steps of an installer run on the machine InstallMachine sets up and checks how the
 * previous version, the previous and new port and the target directory come out. A test first
 * writes the files or registry values it needs, then builds the installer object with Make, calls
 * the step and compares the returned code, the getters or the log. Make also replaces cmdLine_, so
 * a step that takes the command line has to be called after it. The test of a reused root chains
 * several steps, because the target there depends on what DeterminePreviousInstall found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccprofile.h"
#include "fpmapi.h"
#include "installmachine.h"
#include "platregistry.h"

namespace {

// -1 stands for a part the text does not have, 0 for a part that is there but does not start with
// a digit.
struct VersionCase {
    const char* text;
    int major, minor, build;
};

class PreviousVersions : public InstallMachine, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PreviousVersions, PartsAreTheLeadingDigits)
{
    TestInstallation& installation = Make();
    // The 9s match no expected part, so a number the parse failed to overwrite would show up.
    installation.SetPrevious(GetParam().text, 9, 9, 9);
    installation.ParsePreviousVersion();
    EXPECT_EQ(installation.GetPreviousMajor(), GetParam().major);
    EXPECT_EQ(installation.GetPreviousMinor(), GetParam().minor);
    EXPECT_EQ(installation.GetPreviousBuild(), GetParam().build);
}

// "x.2b" gives 0 for "x", 2 for "2b" and -1 for the absent build. The oversized 99999999999999
// comes out as 999999999, which still fits an int.
INSTANTIATE_TEST_SUITE_P(Texts, PreviousVersions,
                         ::testing::Values(VersionCase{"6.5", 6, 5, -1}, VersionCase{"5.6.12", 5, 6, 12},
                                           VersionCase{"x.2b", 0, 2, -1}, VersionCase{"", -1, -1, -1},
                                           VersionCase{"7", 7, -1, -1},
                                           VersionCase{"99999999999999.1", 999999999, 1, -1}));

struct PortFileCase {
    const char* version;
    const char* file;
    const char* text;
    int port;
    bool logged;  // the default-port line
};

class PreviousPorts : public InstallMachine, public ::testing::WithParamInterface<PortFileCase> {};

TEST_P(PreviousPorts, ThePortComesFromTheVersionsOwnFile)
{
    MakeDir("C:\\Old");
    ASSERT_TRUE(PutFile((std::string("C:\\Old\\") + GetParam().file).c_str(), GetParam().text));
    TestInstallation& installation = Make();
    installation.SetPreviousTargetDirectory("C:\\Old");
    // The three numbers are 0 in every case, so the version text alone decides which file is read.
    installation.SetPrevious(GetParam().version, 0, 0, 0);
    // The step reports 100 even when it falls back to port 8000.
    EXPECT_EQ(installation.ReadPreviousPort(), 100);
    EXPECT_EQ(installation.GetPreviousPort(), GetParam().port);
    const bool defaulted = Log().find("Could not get port defaulting to: 8000;Success\n") != std::string::npos;
    EXPECT_EQ(defaulted, GetParam().logged) << Log();
}

// The 6.x versions read httpd.ini and 5.6 reads kvquorvexd.ini. Port 8000 is reached in two ways:
// 5.6 with nothing but httpd.ini gets it without a log line, while 5.5 and the out-of-range 70000
// get it with one.
INSTANTIATE_TEST_SUITE_P(
    Files, PreviousPorts,
    ::testing::Values(PortFileCase{"6.5", "httpd.ini", "[httpd settings]\nPortNumber=8123\n", 8123, false},
                      PortFileCase{"6.1", "httpd.ini", "[httpd settings]\nPortNumber=8124\n", 8124, false},
                      PortFileCase{"5.6", "kvquorvexd.ini", "[httpd settings]\nPortNumber=8125\n", 8125, false},
                      PortFileCase{"5.6", "httpd.ini", "[httpd settings]\nPortNumber=8126\n", 8000, false},
                      PortFileCase{"5.5", "kvquorvexd.ini", "[httpd settings]\nPortNumber=8127\n", 8000, true},
                      PortFileCase{"6.5", "httpd.ini", "[httpd settings]\nPortNumber=70000\n", 8000, true}));

struct PortCase {
    std::vector<const char*> args;
    int result;
    int port;
    const char* line;
};

class PortOption : public InstallMachine, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortOption, OutOfRangePortsAreRefused)
{
    TestInstallation& installation = Make(GetParam().args);
    EXPECT_EQ(installation.SetPortFromCmdLine(cmdLine_.get()), GetParam().result);
    EXPECT_EQ(installation.GetPort(), GetParam().port);
    // The line for a refused port ends with the plain line, so the result code is what separates a
    // default from a refusal.
    EXPECT_NE(Log().find(GetParam().line), std::string::npos) << Log();
}

// Without -p the default 8000 counts as success, 100. A refused value returns 123 and leaves 8000
// in place, so GetPort gives a port in range either way.
INSTANTIATE_TEST_SUITE_P(
    Values, PortOption,
    ::testing::Values(PortCase{{"-s"}, 100, 8000, "Using port number, 8000.\n"},
                      PortCase{{"-s", "-p", "0"}, 123, 8000, "Invalid port number.  Using port number, 8000.\n"},
                      PortCase{{"-s", "-p", "70000"}, 123, 8000, "Invalid port number.  Using port number, 8000.\n"},
                      PortCase{{"-s", "-p", "-5"}, 123, 8000, "Invalid port number.  Using port number, 8000.\n"},
                      PortCase{{"-s", "-p", "abc"}, 123, 8000, "Invalid port number.  Using port number, 8000.\n"},
                      PortCase{{"-s", "-p", "48123"}, 100, 48123, "Using port number, 48123.\n"}));

TEST_F(InstallMachine, TheTargetIsTheOption)
{
    TestInstallation& installation = Make({"-s", "-d", "C:\\Elsewhere"});
    EXPECT_EQ(installation.SetTargetDirectory(cmdLine_.get()), 100);
    EXPECT_STREQ(installation.GetTargetDirectory(), "C:\\Elsewhere");
}

TEST_F(InstallMachine, WithoutTheOptionTheTargetIsInTheProgramFilesFolder)
{
    TestInstallation& plain = Make();
    EXPECT_EQ(plain.SetTargetDirectory(cmdLine_.get()), 100);
    EXPECT_STREQ(plain.GetTargetDirectory(), "C:\\Program Files\\KV Quorvane");
    EXPECT_NE(Log().find("Setting the Target Directory to C:\\Program Files\\KV Quorvane.\n"), std::string::npos);
}

TEST_F(InstallMachine, WithoutTheProgramFilesFolderThereIsNoTarget)
{
    // The value has to go before Make, so that neither the constructor nor the step can find it.
    plat::RegKey key;
    ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", key),
              plat::RegStatus::Ok);
    ASSERT_EQ(key.DeleteValue("ProgramFilesDir"), plat::RegStatus::Ok);
    TestInstallation& installation = Make();
    EXPECT_EQ(installation.SetTargetDirectory(cmdLine_.get()), 108);
    EXPECT_STREQ(installation.GetTargetDirectory(), "");
}

TEST_F(InstallMachine, AReusedRootIsTheTargetAndItsServiceIsStopped)
{
    MakeDir("C:\\Reused");
    // A shell script takes the place of the service program and appends its first argument to
    // calls.txt, which makes the order of stop and start visible. It needs the executable bit set
    // below to be run.
    ASSERT_TRUE(PutFile("C:\\Reused\\kvquorvexd.exe", "#!/bin/sh\necho \"$1\" >> calls.txt\n"));
    ASSERT_EQ(plat::SetExecutable("C:\\Reused\\kvquorvexd.exe", true), 0);
    CcString root("C:\\Reused");
    // The root has to be registered before DeterminePreviousInstall runs, since the reuse is
    // worked out from it.
    ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &root), 0);
    TestInstallation& installation = Make();
    EXPECT_EQ(installation.DeterminePreviousInstall(cmdLine_.get()), 0);
    EXPECT_EQ(installation.MustUseFPMRoot(), 1);
    EXPECT_EQ(installation.GetFPMUpgrade(), 0);
    EXPECT_EQ(installation.SetTargetDirectory(cmdLine_.get()), 100);
    EXPECT_STREQ(installation.GetTargetDirectory(), "C:\\Reused");
    // By the time the target is set, the service program has been called once, with -stop.
    EXPECT_EQ(GetFile("C:\\Reused\\calls.txt"), "-stop\n");
    // A rollback starts what this run stopped.
    installation.RollBack(126);
    EXPECT_EQ(GetFile("C:\\Reused\\calls.txt"), "-stop\n-start\n");
}

TEST_F(InstallMachine, AVersionFileTellsAnInstallWithoutRegistryEntries)
{
    MakeDir("C:\\KVQ");
    ASSERT_TRUE(PutFile("C:\\KVQ\\VERSION", "[version]\ncurrent=6.5\n"));
    CcString root("C:\\KVQ");
    ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &root), 0);
    TestInstallation& installation = Make();
    // Without a previous directory there is no file to read.
    EXPECT_EQ(installation.ReadPreviousVersionFile(), 0);
    installation.SetPreviousTargetDirectory("C:\\KVQ");
    EXPECT_EQ(installation.ReadPreviousVersionFile(), 1);
    EXPECT_STREQ(installation.GetPreviousVersion(), "6.5");
    // The read also fills in the numbers: "6.5" gives minor 5 with no call of ParsePreviousVersion
    // here.
    EXPECT_EQ(installation.GetPreviousMinor(), 5);
}

}  // namespace
