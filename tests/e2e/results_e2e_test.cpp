// What a failed silent run of the sample says, in the sample's own texts:
// the result names the cause, and the log names what failed and why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "faultrun.h"
#include "sampleinstall.h"

namespace {

struct ResultCase {
    const char* what;
    std::function<void(TempMachine&)> prepare;
    std::vector<std::string> args;
    std::vector<std::string> logged;  // lines of the log, in this order
    const char* result;               // the log's last line
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.what;
}

class FailedRun : public SampleInstall, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FailedRun, NamesItsCause)
{
    const ResultCase& c = GetParam();
    if (c.prepare)
        c.prepare(machine_);
    EXPECT_EQ(Run(c.args), "");
    const std::string log = RunLog();
    size_t at = 0;
    for (const std::string& line : c.logged) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        at = found == std::string::npos ? at : found + line.size();
    }
    EXPECT_TRUE(EndsWith(log, std::string(c.result) + "\n")) << log;
    // Nobody was asked about a conflict, and there was none.
    EXPECT_EQ(log.find("conflicting packages"), std::string::npos) << log;
    EXPECT_EQ(Installed(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Silent, FailedRun,
    ::testing::Values(
        ResultCase{"missingDrive", nullptr, {"-s", "-d", "Q:\\KVQ"}, {"The drive of Q:\\KVQ does not exist.\n"},
                   "The drive of the installation directory does not exist."},
        ResultCase{"fullDisk",
                   [](TempMachine& m) {
                       m.AddDrive('D');
                       m.SetDriveSize('D', 20000);
                   },
                   {"-s", "-d", "D:\\KVQ"},
                   // The package whose file did not fit, as every failed package is named.
                   {"Errors encoutered during install;Analyzing...\n",
                    "Install failed;qvxplugin;There is not enough disk space.\n"},
                   "The installation failed: the package manager reported an error."},
        // Port 80 is free, but a silent run takes no well-known port.
        ResultCase{"wellKnownPort", nullptr, {"-s", "-p", "80"},
                   {"Port 80 is a well-known port.  Installation cannot proceed.\n"},
                   "The port number is not valid."},
        // Without the roots the package manager finds nowhere to put the
        // packages: that is no conflict either.
        ResultCase{"bundleWithoutRoots", nullptr, {"-b"},
                   {"Errors encoutered during install;Analyzing...\n",
                    "Install failed;qvxreports;A package or file was not found.\n"},
                   "The installation failed: the package manager reported an error."}),
    [](const auto& info) { return std::string(info.param.what); });

// A write that fails before anything is installed (the working copy of
// install.ini, the rights probe's registry key) is named with the system's
// error text, and the run ends with the result of a failed write, not with
// "no packages" or "no rights". Each is found by failing the program's
// mutating calls one by one from the first (a failure of the log's own
// writes lets the install go on, so later runs may be upgrades).
using FailedWrite = FaultRun;

TEST_F(FailedWrite, NamesWhatAndWhy)
{
    const std::string result = "A file, directory or registry key could not be written.\n";
    const std::vector<std::string> kinds{"Unable to write C:\\WINDOWS\\TEMP\\",
                                         "Unable to write HKEY_LOCAL_MACHINE\\SYSTEM\\"};
    std::vector<bool> seen(kinds.size(), false);
    // Both come before the first package call, whatever the calls before them.
    for (unsigned long call = 1; call <= 20 && !(seen[0] && seen[1]); ++call) {
        const Outcome out = RunSetup({"-s"}, call);
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t at = out.log.find(kinds[k]);
            if (at == std::string::npos)
                continue;
            seen[k] = true;
            EXPECT_NE(out.log.find(": No space left on device\n", at), std::string::npos) << out.log;
            EXPECT_TRUE(EndsWith(out.log, result)) << out.log;
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_TRUE(seen[k]) << kinds[k];
}

} // namespace
