// One setup run at a time on a machine: a run that finds the run lock held
// (C:\WINDOWS\kvqsetup.lck) waits its stated time, then ends with its result
// and a log of its own, changing nothing and leaving the running run's log
// alone. A package manager that stays busy inside a run stops it the same
// way: no look-up takes "busy" for "not installed". Two runs started together
// take turns, and the product ends whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cclockfile.h"
#include "sampleinstall.h"
#include "texthas.h"

namespace {

const char* const kRunLock = "C:\\WINDOWS\\kvqsetup.lck";
const char* const kFpmLock = "C:\\WINDOWS\\kvqfpm.lck";
const char* const kBusyLog = "C:\\WINDOWS\\TEMP\\qvxinstall.busy.log";
const char* const kRunLog = "C:\\WINDOWS\\TEMP\\qvxinstall.log";
const char* const kBusyText = "The package manager is busy with another operation.\n";

struct BusyCase {
    const char* name;
    std::vector<std::string> args;
    const char* lock;        // held by the test during the run
    const char* log;         // where the run's log ends
    const char* reason;      // its line
    const char* result;      // the result text
};

void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BusyRun : public SampleInstall, public ::testing::WithParamInterface<BusyCase> {};

// The product is installed on port 8123 first; a running run's log lies in
// TEMP. Then the lock is held for the whole of the run.
TEST_P(BusyRun, ChangesNothingAndSaysWhy)
{
    const BusyCase& c = GetParam();
    Run({"-s", "-p", "8123"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    Put(kLog, "the running run's log\n");
    ForgetServiceCalls();
    const auto before = Snapshot();
    ASSERT_EQ(LockFileAcquire(c.lock, 0), 1);
    const std::string output = Run(c.args);
    LockFileRelease(c.lock);

    ExpectSame(before, Snapshot());
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\httpd.ini"), "[httpd settings]\nPortNumber=8123\n\n");
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_EQ(ServiceCalls(), "<missing>");
    const std::string log = ReadFile(c.log);
    EXPECT_TRUE(Has(log, c.reason)) << log;
    EXPECT_TRUE(Has(log, kBusyText)) << log;
    EXPECT_TRUE(Has(log, c.result)) << log;
    EXPECT_FALSE(Has(log, "No previous installation")) << log;
    if (std::string(c.log) != kLog) {
        EXPECT_EQ(ReadFile(kLog), "the running run's log\n");
    }
    // Nothing else of the run stays in TEMP.
    std::vector<std::string> temp;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Host("C:\\WINDOWS\\TEMP")))
        temp.push_back(entry.path().filename().string());
    std::sort(temp.begin(), temp.end());
    const std::vector<std::string> expected =
        std::string(c.log) == kLog ? std::vector<std::string>{"qvxinstall.log"}
                                   : std::vector<std::string>{"qvxinstall.busy.log", "qvxinstall.log"};
    EXPECT_EQ(temp, expected);
}

const char* const kAnotherSetup = "Another setup is running (C:\\WINDOWS\\kvqsetup.lck held for 30 s);Not continuing\n";
const char* const kFpmBusy = "The package manager is busy (another program holds its lock);Not continuing\n";
const char* const kInstallFailed = "The installation failed: the package manager reported an error.\n";
const char* const kUninstallFailed = "The uninstall failed.\n";

INSTANTIATE_TEST_SUITE_P(
    Locks, BusyRun,
    ::testing::Values(BusyCase{"installWhileAnotherRuns", {"-s"}, kRunLock, kBusyLog, kAnotherSetup, kInstallFailed},
                      BusyCase{"uninstallWhileAnotherRuns", {"-s", "-r", "all", "-f"}, kRunLock, kBusyLog,
                               kAnotherSetup, kUninstallFailed},
                      BusyCase{"bundleWhileAnotherRuns", {"-b"}, kRunLock, kBusyLog, kAnotherSetup, kInstallFailed},
                      BusyCase{"installWhilePackageManagerBusy", {"-s"}, kFpmLock, kRunLog, kFpmBusy, kInstallFailed},
                      BusyCase{"uninstallWhilePackageManagerBusy", {"-s", "-r", "all", "-f"}, kFpmLock, kRunLog, kFpmBusy,
                               kUninstallFailed}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

// Two installs and then two re-runs, each pair started together: the second
// of a pair waits for the first, and after each pair the product is whole
// (the service registered and running, the log in the target, TEMP empty).
TEST_F(SampleInstall, TwoRunsStartedTogetherTakeTurns)
{
    const std::string setup = std::string(kDist) + "setup.exe";
    auto run = [&setup] {
        plat::RunResult result;
        plat::RunOptions options;
        std::string output;
        options.output = &output;
        plat::RunProcess({setup, "-s"}, options, &result);
    };
    for (int round = 0; round < 2; ++round) {
        std::thread first(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::thread second(run);
        first.join();
        second.join();
        const std::string log = ReadFile(std::string(kTarget) + "\\qvxinstall.log");
        EXPECT_TRUE(EndsWith(log, kSuccess)) << round << log;
        EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
        EXPECT_EQ(ServiceState(), "running") << round;
        EXPECT_TRUE(std::filesystem::is_empty(machine_.Host("C:\\WINDOWS\\TEMP"))) << round;
        EXPECT_FALSE(Exists(kRunLock));
    }
}

}  // namespace
