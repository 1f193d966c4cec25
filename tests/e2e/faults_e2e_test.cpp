// A silent install of the sample against the other faults: a drive too
// small for it, a file where a directory must be, each hostile variant of the
// plug-in package, and step commands that fail or kill themselves. The
// endings are those of FaultRun::Judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "faultrun.h"
#include "packagebuilder.h"
#include "reportspackage.h"
#include "stephelper.h"

namespace {

// The plug-in package of the sample at 6.5 (or 6.0) with more header
// elements and hostile extras.
std::string ReportsPackage(const std::string& version, const std::string& extra,
                           const std::vector<fpmpack::Hostile>& hostile = {})
{
    fpmpack::PackageBuilder builder = ReportsBuilder(version, extra);
    for (fpmpack::Hostile kind : hostile)
        builder.AddHostile(kind);
    std::string bytes, error;
    EXPECT_EQ(builder.Build(bytes, error), 0) << error;
    return bytes;
}

class OtherFault : public FaultRun {
protected:
    // The machine as it is now, and the references of Judge from it.
    void KeepBefore()
    {
        before_ = State();
        References(Keep(), before_);
    }
    // One run, judged as Judge judges it.
    Ending RunJudged(const std::string& what, Outcome* out = nullptr)
    {
        if (before_.empty())
            KeepBefore();
        const Outcome run = RunSetup({"-s"});
        EXPECT_TRUE(run.exited) << what;
        if (out != nullptr)
            *out = run;
        return Judge(run, before_, false, what);
    }
    // packages\ holds the new sample, old\ the old one.
    void PutReports(const std::string& bytes, const char* dir = "packages")
    {
        Put(std::string(kDist) + dir + "\\qvxreports.fpm", bytes);
    }

    std::map<std::string, std::string> before_;
};

// The target on drive D:, its size a part of what the packages put there, or
// all the install needs (the log and the package database stay on C:).
class SizedDrive : public OtherFault, public ::testing::WithParamInterface<int> {
protected:
    static constexpr const char* kOnD = "D:\\KV Quorvane";

    uint64_t Used() { return UsedOn("D:\\"); }
    // After a success the log lies in the target on D:.
    Outcome RunOnD()
    {
        Outcome out = RunSetup({"-s", "-d", kOnD});
        if (out.log == "<missing>") {
            out.log = ReadFile(std::string(kOnD) + "\\qvxinstall.log");
            out.success = EndsWith(out.log, kSuccess);
        }
        return out;
    }
};

TEST_P(SizedDrive, FailsCleanlyWhenFull)
{
    machine_.AddDrive('D');
    // What one install adds to the drive, measured on a copy of the machine.
    const std::string kept = Keep();
    ASSERT_TRUE(RunOnD().success);
    const uint64_t growth = Used();
    // The packages' part: the rest is the copy of the setup program.
    const uint64_t packages = growth - std::filesystem::file_size(machine_.Host(std::string(kOnD) + "\\setup.exe"));
    Restore(kept);
    const auto before = State();
    const int quarters = GetParam();
    // A size of 0 would be none: the full drive has one byte.
    machine_.SetDriveSize('D', quarters == 4 ? growth : std::max<uint64_t>(1, packages * quarters / 4));
    const std::string what = "drive D: with " + std::to_string(quarters) + "/4 of the install's room";
    const Outcome out = RunOnD();
    machine_.SetDriveSize('D', 0);
    EXPECT_EQ(out.success, quarters >= 4) << what << "\n" << out.log;
    ExpectRecovered(what);
    if (!out.success) {
        EXPECT_TRUE(EndsWithResult(out.log)) << what << "\n" << out.log;
        // The new install is rolled back: nothing of it is left on D:.
        EXPECT_EQ(Used(), 0u) << what;
        EXPECT_EQ(InstalledSorted(), "") << what;
        for (const std::string& path : Changed(before, State()))
            EXPECT_NE(path.rfind("drive_d/", 0), 0u) << what << ": " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Quarters, SizedDrive, ::testing::Values(0, 1, 2, 3, 4));

// A plain file in place of a directory that the install needs.
class FileInPlace : public OtherFault, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileInPlace, FailsCleanly)
{
    const std::string path = GetParam();
    Put(path, "a file in the way");
    Outcome out;
    const Ending ending = RunJudged(path, &out);
    EXPECT_FALSE(out.success) << path << "\n" << out.log;
    EXPECT_EQ(ReadFile(path), "a file in the way");
    RecordProperty("ending", EndingName(ending));
    std::cout << path << ": " << EndingName(ending) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Paths, FileInPlace,
                         ::testing::Values("C:\\Program Files\\KV Quorvane", "C:\\Program Files\\KV Quorvane\\web",
                                           "C:\\Program Files\\KV Quorvane\\plugins",
                                           "C:\\Program Files\\KV Common Files"),
                         [](const auto& info) { return std::to_string(info.index); });

struct HostileCase {
    const char* name;
    fpmpack::Hostile kind;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

// The plug-in package, the last one installed, as each hostile variant.
class HostilePlugin : public OtherFault, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePlugin, IsRefusedAndRolledBack)
{
    PutReports(ReportsPackage("6.5", "", {GetParam().kind}));
    Outcome out;
    const Ending ending = RunJudged(GetParam().name, &out);
    EXPECT_FALSE(out.success) << out.log;
    // Nothing went outside the target, and no link was made.
    const std::string outside = machine_.Host("C:\\Program Files\\escaped.txt");
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(machine_.Root() + "/drive_c/outside"));
    RecordProperty("ending", EndingName(ending));
    std::cout << GetParam().name << ": " << EndingName(ending) << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostilePlugin,
    ::testing::Values(HostileCase{"badchecksum", fpmpack::Hostile::BadChecksum},
                      HostileCase{"craftedsize", fpmpack::Hostile::CraftedSize},
                      HostileCase{"dotdot", fpmpack::Hostile::DotDotName},
                      HostileCase{"symlink", fpmpack::Hostile::Symlink}, HostileCase{"pax", fpmpack::Hostile::Pax},
                      HostileCase{"truncated", fpmpack::Hostile::Truncated},
                      HostileCase{"noclosingline", fpmpack::Hostile::NoClosingLine},
                      HostileCase{"deepnesting", fpmpack::Hostile::DeepNesting}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    const char* step;  // the element
    const char* code;  // the helper's exit code, "kill" or "sleepN"
    const char* logLine;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

// A step command of the plug-in fails or kills itself: the install stands
// and the failure is in the package manager's log.
class FailingStep : public OtherFault, public ::testing::WithParamInterface<StepCase> {
protected:
    void SetUp() override
    {
        OtherFault::SetUp();
        InstallStepHelper(machine_, kHelper);
        marker_ = machine_.Root() + "/marker.txt";
    }
    std::string Step(const char* step, const char* code) const
    {
        return std::string("<") + step + "><Command>" + kHelper + " " + marker_ + " " + code + "</Command></" + step
            + ">";
    }
    std::string FpmLog() { return ReadFile("C:\\WINDOWS\\kvqfpm.log"); }

    static constexpr const char* kHelper = "C:\\tools\\step.exe";
    std::string marker_;
};

TEST_P(FailingStep, NeverUndoesTheInstall)
{
    const StepCase& c = GetParam();
    if (std::string(c.step) == "PreRemove") {
        // The old plug-in's removal step fails as the upgrade replaces it.
        UseOldPackages();
        PutReports(ReportsPackage("6.0", Step(c.step, c.code)), "old");
        ASSERT_TRUE(RunSetup({"-s"}).success);
        UseNewPackages();
    } else {
        PutReports(ReportsPackage("6.5", Step(c.step, c.code)));
    }
    const Outcome out = RunSetup({"-s"});
    EXPECT_TRUE(out.success) << out.log;
    ExpectRecovered(c.name);
    EXPECT_EQ(InstalledSorted(), kNewSample);
    EXPECT_NE(GetHostFile(marker_), "<missing>");
    EXPECT_NE(FpmLog().find(c.logLine), std::string::npos) << FpmLog();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(StepCase{"prestartfails", "PreStart", "1", "prestart step failed for qvxreports\n"},
                      StepCase{"prestartkilled", "PreStart", "kill", "prestart step failed for qvxreports\n"},
                      StepCase{"postinstallfails", "PostInstall", "1", "postinstall step failed for qvxreports\n"},
                      StepCase{"postinstallkilled", "PostInstall", "kill", "postinstall step failed for qvxreports\n"},
                      StepCase{"preremovefails", "PreRemove", "1", "preremove step failed for qvxreports\n"},
                      StepCase{"preremovekilled", "PreRemove", "kill", "preremove step failed for qvxreports\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
