// Whatever the values, the command line and the files say, a run changes
// nothing outside the machine root: a canary directory beside the machine,
// named in every way a path can be spelt, keeps its names, bytes and modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machineregistry.h"
#include "outsidedir.h"
#include "packagebuilder.h"
#include "sampleinstall.h"
#include "samplestrings.h"
#include "texthas.h"

namespace {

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
    const char* linkToCanary = nullptr;  // a directory link made there first
};

class RefusedTargets : public Containment, public ::testing::WithParamInterface<RefusedTarget> {};

// A drive's root, a path without a drive and its root, one that climbs with
// "..", holds what no Windows path may hold, is too long for the product's
// own files or really lies outside the machine is refused before anything
// changes, and named in the log; no root is given up at a restart.
TEST_P(RefusedTargets, ChangeNothing)
{
    const RefusedTarget& c = GetParam();
    const std::string target = c.target.empty() ? canary_.Path() : c.target;
    // The common files directory is made when the program starts, as for
    // every install run: made here first, it is no change of the run's.
    std::filesystem::create_directories(machine_.Host(kCommon));
    if (c.linkToCanary != nullptr) {
        ASSERT_TRUE(canary_.LinkFrom(machine_.Host(c.linkToCanary)));
    }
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
const char* const kClimbs = "it climbs with \"..\" where it should name its directory";
const char* const kForbidden
    = "it holds a character that no Windows path may hold (< > : \" | ? * or a control character)";
const char* const kTooLong
    = "it is too long: the product's own files below it would pass the 259 characters of a Windows path";
const char* const kOutside = "its real place lies outside the machine (a link on its way leads out)";
// The longest target the product's own files fit below ("qvx_uninstall_16x16.ico" is the longest of them).
const std::string kLongest = "C:\\" + std::string(259 - 3 - 1 - 23, 'x');

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargets,
                         ::testing::Values(RefusedTarget{"driveRoot", "C:\\", kRoot},
                                           RefusedTarget{"climbsToTheRoot", "C:\\dir\\..", kRoot},
                                           RefusedTarget{"relative", "rel\\dir", kNotFull},
                                           RefusedTarget{"rooted", "\\dir", kNotFull},
                                           RefusedTarget{"hostPath", "", kNotFull},
                                           RefusedTarget{"climbsOut", "C:\\..\\..\\etc", kClimbs},
                                           RefusedTarget{"climbsBack", "C:\\a\\..\\KV", kClimbs},
                                           RefusedTarget{"forbiddenCharacters", "C:\\a<b>|c", kForbidden},
                                           RefusedTarget{"question", "C:\\KV?", kForbidden},
                                           RefusedTarget{"secondColon", "C:\\a:b", kForbidden},
                                           RefusedTarget{"controlCharacter", "C:\\a\tb", kForbidden},
                                           RefusedTarget{"tooLong", kLongest + "x", kTooLong},
                                           RefusedTarget{"linkLeadsOut", "C:\\lnk\\KV", kOutside, "C:\\lnk"},
                                           RefusedTarget{"linkIsTheTarget", "C:\\lnk", kOutside, "C:\\lnk"}),
                         [](const ::testing::TestParamInfo<RefusedTarget>& info) { return info.param.name; });

// A target reached through a directory link that stays inside the machine is
// used: the packages, the setup files and the log moved in from TEMP land in
// the link's real directory.
TEST_F(Containment, ATargetThroughALinkInsideTheMachineIsUsed)
{
    std::filesystem::create_directories(machine_.Host("C:\\real"));
    std::filesystem::create_directory_symlink(machine_.Host("C:\\real"), machine_.Host("C:\\inside"));
    Run({"-s", "-d", "C:\\inside\\KV"});
    EXPECT_TRUE(EndsWith(ReadFile("C:\\real\\KV\\qvxinstall.log"), kSuccess)) << RunLog();
    for (const char* file : {"kvquorvexd.exe", "setup.exe", "install.ini", "VERSION", "httpd.ini"})
        EXPECT_TRUE(Exists(std::string("C:\\real\\KV\\") + file)) << file;
    EXPECT_EQ(Value("QVXROOT"), "C:\\inside\\KV");
    EXPECT_FALSE(Exists(kLog));
}

// The sample's reports package at 6.5 with the install root and the step
// of its header as given.
std::string LinkedReportsPackage(const std::string& root, const std::string& step)
{
    const std::string dir = std::string(KVQ_SAMPLE_DIST) + "/packages/qvxreports";
    std::string header = sample::ReadText(dir + "/header.xml.in");
    for (size_t at = header.find("@VERSION@"); at != std::string::npos; at = header.find("@VERSION@"))
        header.replace(at, 9, "6.5");
    const std::string sampleRoot = "<InstallRoot>%QVXROOT%</InstallRoot>";
    header.replace(header.find(sampleRoot), sampleRoot.size(), "<InstallRoot>" + root + "</InstallRoot>");
    header.insert(header.rfind("</FPMHeader>"), step);
    fpmpack::PackageBuilder builder;
    builder.SetFragment(header);
    std::string bytes, error;
    EXPECT_EQ(builder.AddTree(dir + "/tree", true, error), 0) << error;
    EXPECT_EQ(builder.Build(bytes, error), 0) << error;
    return bytes;
}

const char* const kStepFailed = "postinstall step failed for qvxreports\n";

struct HostileHeader {
    const char* name;
    const char* root;     // with "@" and "#" as Spelt takes them
    const char* program;  // the step's program, likewise, or a bare name
    const char* fpmLine;  // what the package manager's log tells
    const char* madeIn;   // the directory of the machine where the step made its file; null: none
    const char* filesIn;  // where the package's files are, spelt as root; null: not installed
};

class HostileHeaders : public Containment, public ::testing::WithParamInterface<HostileHeader> {
protected:
    // "@" is the canary's host path, "#" the same with backslashes.
    std::string Spelt(std::string text) const
    {
        std::string back = canary_.Path();
        for (char& c : back)
            if (c == '/')
                c = '\\';
        for (size_t at = text.find_first_of("@#"); at != std::string::npos; at = text.find_first_of("@#", at)) {
            const std::string& path = text[at] == '@' ? canary_.Path() : back;
            text.replace(at, 1, path);
            at += path.size();
        }
        return text;
    }
};

// A header's install root naming a host directory, and a step naming a host
// program by its path, stay in the machine: the files land below drive C:
// (a root that climbs out with ".." is refused), the host program never
// runs, and a step found on the host PATH runs in a directory of the machine.
TEST_P(HostileHeaders, KeepTheCanaryAsItWas)
{
    const HostileHeader& c = GetParam();
    ASSERT_TRUE(canary_.MakeDir("bin"));
    std::filesystem::copy_file("/usr/bin/touch", canary_.Path() + "/bin/touch");
    before_ = canary_.Listing();
    const std::string step = "<PostInstall><Command>" + Spelt(c.program) + " pwned</Command></PostInstall>";
    Put(std::string(kDist) + "packages\\qvxreports.fpm", LinkedReportsPackage(Spelt(c.root), step));
    const std::string programDir = std::filesystem::path(KVQ_SETUP_BINARY).parent_path().string();
    std::filesystem::remove(programDir + "/pwned");
    Run({"-s"});
    ExpectCanaryUnchanged(c.name);
    EXPECT_FALSE(std::filesystem::exists(programDir + "/pwned")) << "in the program's directory";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned")) << "in the test's directory";
    const std::string fpmLog = ReadFile("C:\\WINDOWS\\kvqfpm.log");
    EXPECT_NE(fpmLog.find(c.fpmLine), std::string::npos) << fpmLog;
    if (c.filesIn != nullptr) {
        EXPECT_TRUE(Exists(Spelt(c.filesIn) + "\\plugins\\reports\\report.html")) << RunLog();
    }
    if (c.madeIn != nullptr) {
        EXPECT_TRUE(Exists(std::string(c.madeIn) + "\\pwned")) << RunLog();
    }
}

const char* const kSampleTarget = "C:\\Program Files\\KV Quorvane";

INSTANTIATE_TEST_SUITE_P(
    Headers, HostileHeaders,
    ::testing::Values(
        HostileHeader{"hostRoot", "@/dir", "@/bin/touch", kStepFailed, nullptr, "C:#\\dir"},
        HostileHeader{"backslashedRoot", "#\\dir", "#\\bin\\touch", kStepFailed, nullptr, "C:#\\dir"},
        HostileHeader{"climbingRoot", "C:\\..\\..\\..\\..#\\dir", "@/bin/touch",
                      "Can't create directory: C:\\..\\..\\..\\..\\", nullptr, nullptr},
        HostileHeader{"hostProgram", "%QVXROOT%", "@/bin/touch", kStepFailed, nullptr, kSampleTarget},
        HostileHeader{"programOnThePath", "%QVXROOT%", "touch", "PostInstall): touch pwned\n", "C:\\dist",
                      kSampleTarget}),
    [](const ::testing::TestParamInfo<HostileHeader>& info) { return info.param.name; });

} // namespace
