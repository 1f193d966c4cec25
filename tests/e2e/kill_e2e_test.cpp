// setup.exe killed (SIGKILL) at points spread over every mutating file call
// of a silent install and of an upgrade of the sample, then run again. The
// package manager recovers at the next run's first call, and that run ends
// with one of the program's results. A killed new install is finished by
// the second run as one run without a kill leaves the machine; what each
// second run ended with (result, packages, service) is printed as a table
// row. A complete uninstall killed in its clean-up is finished by the next
// one (below).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "faultrun.h"
#include "texthas.h"

namespace {

constexpr int kPoints = 32;
constexpr int kKillShards = 4;

struct KillCase {
    bool upgrade;
    int shard;
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << (c.upgrade ? "upgrade" : "install") << " shard " << c.shard;
}

class KilledSetup : public FaultRun, public ::testing::WithParamInterface<KillCase> {
protected:
    // The state a clean run leaves, for the comparison: the target's log and
    // the service's record of calls depend on the runs that made it; the
    // registry (the service's registration and state with it) and the
    // package manager's values are compared.
    static void ForgetRunRecords(std::map<std::string, std::string>& state)
    {
        state.erase("drive_c/Program Files/KV Quorvane/qvxinstall.log");
        state.erase("kvquorvexd.log");
    }
};

TEST_P(KilledSetup, TheNextRunRecoversAndEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers one shard, a quarter of the points; the normal
    // build kills at every one.
    if (GetParam().shard != 0)
        GTEST_SKIP() << "one shard under the sanitizers";
#endif
    const bool upgrade = GetParam().upgrade;
    if (upgrade) {
        UseOldPackages();
        ASSERT_TRUE(RunSetup({"-s"}).success);
        UseNewPackages();
    }
    const std::string kept = Keep();
    const unsigned long calls = CountCalls({"-s"});
    ASSERT_GT(calls, static_cast<unsigned long>(kPoints));
    ASSERT_TRUE(RunSetup({"-s"}).success);
    auto clean = State();
    ForgetRunRecords(clean);
    std::ostringstream table;
    for (int point = GetParam().shard; point < kPoints; point += kKillShards) {
        Restore(kept);
        const unsigned long call = 1 + static_cast<unsigned long>(point) * (calls - 1) / (kPoints - 1);
        const std::string what = "killed at call " + std::to_string(call) + " of " + std::to_string(calls);
        const Outcome killed = RunSetup({"-s"}, call, "KILL");
        EXPECT_TRUE(killed.fired && !killed.exited) << what << "\n" << killed.output;
        const Outcome again = RunSetup({"-s"});
        ASSERT_TRUE(again.exited) << what << ": the second run\n" << again.output;
        EXPECT_TRUE(EndsWithResult(again.log)) << what << ": the second run's log\n" << again.log;
        ExpectRecovered(what);
        EXPECT_EQ(ReplaceLeftovers(), std::vector<std::string>()) << what;
        // The second run finishes what the killed one began: the machine as
        // one run without a kill leaves it, the service registered and
        // running, the package manager's values in their file as that run
        // leaves them.
        EXPECT_TRUE(again.success) << what << "\n" << again.log;
        auto after = State();
        ForgetRunRecords(after);
        EXPECT_EQ(Changed(clean, after), std::set<std::string>()) << what;
        EXPECT_EQ(InstalledSorted(), kNewSample) << what;
        EXPECT_EQ(ServiceState(), "running") << what;
        const std::string last = again.log.substr(again.log.rfind('\n', again.log.size() - 2) + 1);
        table << "| " << call << " | " << last.substr(0, last.size() - 1) << " | " << InstalledSorted() << " | "
              << ServiceState() << " |\n";
    }
    RecordProperty("second runs", table.str());
    std::cout << "killed " << (upgrade ? "upgrades" : "installs") << " (" << calls
              << " calls): call | second run's result | packages | service\n"
              << table.str();
}

// The package manager runs a package's steps after its commit, so a run
// killed between the plug-in's "-install" and "-start" steps leaves the
// packages installed and the service registered but never started. The next
// run finds the packages in place and runs none of their steps: it starts
// the service itself.
class KilledBetweenServiceSteps : public FaultRun {
protected:
    // The first call at which a killed run has already given the service
    // the command: the kill points are found, not fixed, as a build's own
    // copies count in writes.
    unsigned long FirstKillAfter(const std::string& command, const std::string& kept, unsigned long calls)
    {
        unsigned long low = 0;  // not yet given
        unsigned long high = calls + 1;
        while (high - low > 1) {
            const unsigned long mid = low + (high - low) / 2;
            Restore(kept);
            RunSetup({"-s"}, mid, "KILL");
            (Has(ServiceLog(), command + " ") ? high : low) = mid;
        }
        return high;
    }
};

TEST_F(KilledBetweenServiceSteps, TheNextRunStartsTheRegisteredService)
{
    const std::string kept = Keep();
    const unsigned long calls = CountCalls({"-s"});
    const unsigned long registered = FirstKillAfter("-install", kept, calls);
    const unsigned long started = FirstKillAfter("-start", kept, calls);
    ASSERT_LT(registered, started) << "no call lies between the service's two steps";

    Restore(kept);
    const Outcome killed = RunSetup({"-s"}, registered, "KILL");
    ASSERT_TRUE(killed.fired && !killed.exited) << killed.output;
    ASSERT_EQ(ServiceState(), "stopped");
    const Outcome again = RunSetup({"-s"});
    EXPECT_TRUE(again.success) << again.log;
    EXPECT_EQ(InstalledSorted(), kNewSample);
    EXPECT_EQ(ServiceState(), "running") << again.log << ServiceLog();
    EXPECT_TRUE(Has(again.log, "Starting the service again.")) << again.log;
    ExpectRecovered("the run after the kill");
}

// A complete uninstall started from the product's directory, killed at
// every call of its clean-up: from the first call by which every package is
// gone, through the removal of the remaining files, VERSION, the files left
// for the restart, the program group, the registry entries and the package
// manager's values, to its end. The next uninstall finishes what the killed
// one began and leaves the machine as one uninstall without a kill leaves
// it; only a run killed once nothing was left to find has nothing to finish.
class KilledCompleteUninstall : public FaultRun, public ::testing::WithParamInterface<int> {
protected:
    // The records of the runs themselves: the target's install log, the
    // service's calls, the restarts asked for.
    static void ForgetRunRecords(std::map<std::string, std::string>& state)
    {
        state.erase(kTargetLog);
        state.erase("kvquorvexd.log");
        state.erase("reboot.log");
    }
};

TEST_P(KilledCompleteUninstall, TheNextUninstallFinishesIt)
{
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam() != 0)
        GTEST_SKIP() << "one shard under the sanitizers";
#endif
    ASSERT_TRUE(RunSetup({"-s"}).success);
    program_ = std::string(kTarget) + "\\setup.exe";
    const std::vector<std::string> complete{"-s", "-r", "all", "-f"};
    const std::string uninstalled = ResultText("SID_UNINSTALL_SUCCESS") + "\n";
    const std::string installed = Keep();
    const unsigned long calls = CountCalls(complete);
    const Outcome once = RunSetup(complete);
    ASSERT_TRUE(EndsWith(once.log, uninstalled)) << once.log;
    auto clean = State();
    ForgetRunRecords(clean);

    // The first call by which a killed run has removed every package.
    unsigned long low = 0;
    unsigned long high = calls + 1;
    while (high - low > 1) {
        const unsigned long mid = low + (high - low) / 2;
        Restore(installed);
        RunSetup(complete, mid, "KILL");
        (InstalledSorted().empty() ? high : low) = mid;
    }
    ASSERT_LE(high, calls) << "no call of the clean-up comes after the packages";
    std::ostringstream table;
    for (unsigned long call = high + static_cast<unsigned long>(GetParam()); call <= calls; call += kKillShards) {
        Restore(installed);
        const std::string what = "killed at call " + std::to_string(call) + " of " + std::to_string(calls);
        const Outcome killed = RunSetup(complete, call, "KILL");
        EXPECT_TRUE(killed.fired && !killed.exited) << what << "\n" << killed.output;
        const bool findable = Value("QVXROOT") != "<absent>";
        const Outcome again = RunSetup(complete);
        ASSERT_TRUE(again.exited) << what << ": the next uninstall\n" << again.output;
        if (findable)
            EXPECT_TRUE(EndsWith(again.log, uninstalled)) << what << "\n" << again.log;
        else
            EXPECT_TRUE(Has(again.log, "KV Quorvane not detected")) << what << "\n" << again.log;
        ExpectRecovered(what);
        EXPECT_EQ(ReplaceLeftovers(), std::vector<std::string>()) << what;
        auto after = State();
        ForgetRunRecords(after);
        EXPECT_EQ(Changed(clean, after), std::set<std::string>()) << what;
        EXPECT_EQ(Values(), "") << what;
        EXPECT_EQ(ServiceState(), "unregistered") << what;
        const std::string last = again.log.substr(again.log.rfind('\n', again.log.size() - 2) + 1);
        table << "| " << call << " | " << last.substr(0, last.size() - 1) << " |\n";
    }
    std::cout << "killed complete uninstalls (" << calls << " calls, the clean-up from " << high
              << "): call | next uninstall's result\n"
              << table.str();
}

INSTANTIATE_TEST_SUITE_P(Shards, KilledCompleteUninstall, ::testing::Range(0, kKillShards));

INSTANTIATE_TEST_SUITE_P(Points, KilledSetup,
                         ::testing::Values(KillCase{false, 0}, KillCase{false, 1}, KillCase{false, 2},
                                           KillCase{false, 3}, KillCase{true, 0}, KillCase{true, 1},
                                           KillCase{true, 2}, KillCase{true, 3}),
                         [](const auto& info) {
                             return std::string(info.param.upgrade ? "upgrade" : "install")
                                 + std::to_string(info.param.shard);
                         });

}  // namespace
