// A silent install and an upgrade of the sample with the Nth mutating file
// call failing (ENOSPC for odd N, EIO for even N), N from 1 until a run no
// longer reaches the Nth call; each run's ending is judged and counted as
// FaultRun::Judge describes, and no replacement or temporary file of the
// run is left once the next run is over. The Ns are split over shards that
// ctest runs side by side.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "faultrun.h"

namespace {

constexpr int kShards = 8;
#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers every tenth call, in the same shards; the normal
// build steps through every one.
constexpr unsigned long kStride = 10;
#else
constexpr unsigned long kStride = 1;
#endif
// Far above any run's number of calls: a loop that never ends is a failure.
constexpr unsigned long kMaxCalls = 200000;

enum class Sweep { Install, Upgrade };

struct SweepCase {
    Sweep sweep;
    int shard;
};

class FaultSweep : public FaultRun, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(FaultSweep, EveryFailedCallEndsCleanly)
{
    const bool upgrade = GetParam().sweep == Sweep::Upgrade;
    if (upgrade) {
        UseOldPackages();
        ASSERT_TRUE(RunSetup({"-s"}).success);
        ASSERT_EQ(InstalledSorted(), kOldSample);
        UseNewPackages();
    }
    const auto before = State();
    const std::string kept = Keep();
    References(kept, before);
    if (HasFatalFailure())
        return;
    std::map<Ending, int> endings;
    unsigned long call = static_cast<unsigned long>(GetParam().shard) * kStride + 1;
    for (; call < kMaxCalls; call += kShards * kStride) {
        Restore(kept);
        const char* error = call % 2 ? "ENOSPC" : "EIO";
        const Outcome out = RunSetup({"-s"}, call, error);
        const std::string what = std::string(error) + " at call " + std::to_string(call);
        ASSERT_TRUE(out.exited) << what << "\n" << out.output;
        if (!out.fired) {
            EXPECT_TRUE(out.success) << what << ": the run without a fault\n" << out.log;
            break;
        }
        ++endings[Judge(out, before, upgrade, what)];
        // A replacement or temporary file the run could not remove (its
        // removal may be the call that failed) goes with the next run.
        if (!ReplaceLeftovers().empty()) {
            RunSetup({"-s"});
            EXPECT_EQ(ReplaceLeftovers(), std::vector<std::string>()) << what << ": after the next run";
        }
    }
    EXPECT_LT(call, kMaxCalls);
    std::ostringstream summary;
    summary << (upgrade ? "upgrade" : "install") << " shard " << GetParam().shard << ": calls up to " << call;
    for (const auto& [ending, count] : endings)
        summary << ", " << EndingName(ending) << " " << count;
    RecordProperty("outcomes", summary.str());
    std::cout << summary.str() << "\n";
}

void PrintTo(const SweepCase& c, std::ostream* os)
{
    *os << (c.sweep == Sweep::Install ? "install" : "upgrade") << " shard " << c.shard;
}

std::vector<SweepCase> Cases()
{
    std::vector<SweepCase> cases;
    for (Sweep sweep : {Sweep::Install, Sweep::Upgrade})
        for (int shard = 0; shard < kShards; ++shard)
            cases.push_back({sweep, shard});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shards, FaultSweep, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.sweep == Sweep::Install ? "install" : "upgrade") + std::to_string(info.param.shard);
});

}  // namespace
