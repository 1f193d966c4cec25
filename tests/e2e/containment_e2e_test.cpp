// Whatever the values, the command line and the files say, a run changes
// nothing outside the machine root: a canary directory beside the machine,
// named in every way a path can be spelt, keeps its names, bytes and modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outsidedir.h"
#include "machineregistry.h"
#include "sampleinstall.h"

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class Containment : public SampleInstall {
protected:
    void SetUp() override
    {
        SampleInstall::SetUp();
        ASSERT_TRUE(canary_.Ok());
        before_ = canary_.Listing();
    }
    void ExpectCanaryUnchanged(const std::string& what) { EXPECT_EQ(canary_.Listing(), before_) << what; }

    // The canary as a host path, with backslashes, and climbing from C:.
    std::vector<std::string> Spellings() const
    {
        std::string back = canary_.Path();
        for (char& c : back)
            if (c == '/')
                c = '\\';
        return {canary_.Path(), back, "C:\\..\\..\\..\\.." + back};
    }

    // What a product directory and the common files hold, where a run would
    // remove or replace them.
    OutsideDir canary_{{{"httpd.ini", "canary"},
                        {"VERSION", "canary"},
                        {"install.ini", "canary"},
                        {"kvquorvexd.exe", "canary"},
                        {"replace.dll", "canary"},
                        {"msvcrt.dll", "canary"}}};
    std::string before_;
};

// The package manager's values name the product's directories: a host path
// there is a path of drive C:, never the host's.
TEST_F(Containment, ValuesNamingHostPathsStayInTheMachine)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    for (const std::string& path : Spellings()) {
        SetValue("QVXROOT", path.c_str());
        SetValue("MSVCRTROOT", path.c_str());
        Run({"-s", "-r", "all", "-f"});
        ExpectCanaryUnchanged("complete uninstall with the roots at " + path);
    }
}

// On a fresh machine a failed install rolls back in the directory QVXROOT
// names.
TEST_F(Containment, ARollbackInAHostNamedRootStaysInTheMachine)
{
    for (const std::string& path : Spellings()) {
        SetValue("QVXROOT", path.c_str());
        Put(std::string(kDist) + "packages\\qvxreports.fpm", "not a package");
        Run({"-s", "-f"});
        ExpectCanaryUnchanged("failed install with QVXROOT at " + path);
    }
}

struct RefusedTarget {
    const char* name;
    std::string target;
    const char* reason;
};

class RefusedTargets : public Containment, public ::testing::WithParamInterface<RefusedTarget> {};

// A drive's root or a path without a drive and its root is refused before
// anything changes, and named in the log; no root is given up at a restart.
TEST_P(RefusedTargets, ChangeNothing)
{
    const RefusedTarget& c = GetParam();
    const std::string target = c.target.empty() ? canary_.Path() : c.target;
    // The common files directory is made when the program starts, as for
    // every install run: made here first, it is no change of the run's.
    std::filesystem::create_directories(machine_.Host(kCommon));
    const auto before = Snapshot();
    Run({"-s", "-d", target});
    const std::string log = RunLog();
    EXPECT_TRUE(Has(log, "The target directory " + target + " cannot be used: " + c.reason + ".\n")) << log;
    EXPECT_FALSE(Has(log, kSuccess)) << log;
    EXPECT_EQ(Value("QVXROOT"), "<absent>");
    ExpectSame(before, Snapshot());
    ExpectCanaryUnchanged(target);
    const std::vector<std::string> pending = machineregistry::Pending();
    EXPECT_TRUE(pending.empty() || pending == std::vector<std::string>{"<none>"});
}

const char* const kRoot = "it is the root of a drive";
const char* const kNotFull = "it is not a full path (a drive and its root)";

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargets,
                         ::testing::Values(RefusedTarget{"driveRoot", "C:\\", kRoot},
                                           RefusedTarget{"climbsToTheRoot", "C:\\dir\\..", kRoot},
                                           RefusedTarget{"relative", "rel\\dir", kNotFull},
                                           RefusedTarget{"rooted", "\\dir", kNotFull},
                                           RefusedTarget{"hostPath", "", kNotFull}),
                         [](const ::testing::TestParamInfo<RefusedTarget>& info) { return info.param.name; });

} // namespace
