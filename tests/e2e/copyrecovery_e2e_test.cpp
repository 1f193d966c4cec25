// A standard uninstall of the installed sample killed (SIGKILL) at each of
// its syncs, the killed machine copied (every inode new, as cp -a, a
// restore or another file system gives it), and the next uninstall run on
// the machine and on the copy: both end alike, the package manager
// recovered, with the same packages and the same files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "faultrun.h"

namespace {

class CopiedKilledMachine : public FaultRun {
protected:
    // The next uninstall: the machine as it leaves it, but for the records
    // of the run itself (its log, the service's record of calls).
    std::map<std::string, std::string> Uninstalled(const std::string& what, std::string& installed)
    {
        const Outcome again = RunSetup({"-s", "-r"});
        EXPECT_TRUE(again.exited) << what << "\n" << again.output;
        ExpectRecovered(what);
        installed = InstalledSorted();
        auto state = State();
        state.erase(kTargetLog);
        state.erase("kvquorvexd.log");
        return state;
    }
};

TEST_F(CopiedKilledMachine, RecoversAsTheMachineDoes)
{
    ASSERT_TRUE(RunSetup({"-s"}).success);
    const std::string installed = Keep();
    int committed = 0;
    countOnly_ = "sync";
    for (unsigned long sync = 1;; ++sync) {
        Restore(installed);
        const Outcome killed = RunSetup({"-s", "-r"}, sync, "KILL");
        if (!killed.fired)
            break;
        const std::string what = "killed at sync " + std::to_string(sync);
        ASSERT_FALSE(killed.exited) << what << "\n" << killed.output;
        const std::string copy = Keep();
        std::string packages;
        const auto machine = Uninstalled(what, packages);
        committed += GetHostFile(machine_.Host("C:\\WINDOWS\\kvqfpm.log"))
                         .find("Recovered an interrupted transaction (committed)") != std::string::npos;
        Restore(copy);
        std::string copyPackages;
        const auto copied = Uninstalled(what + ", on the copy", copyPackages);
        EXPECT_EQ(copyPackages, packages) << what;
        EXPECT_EQ(Changed(machine, copied), std::set<std::string>()) << what;
    }
    // One kill came after a package's database was renamed into place.
    EXPECT_GE(committed, 1);
}

}  // namespace
