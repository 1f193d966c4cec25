// Links planted where the installer writes its own files (the target's
// setup files, VERSION, httpd.ini, the backup and upgrade directories, the
// log, the program group, the internet shortcut) point at a canary outside
// the machine: an upgrade, an upgrade that discards the settings and the
// complete uninstall leave its names, bytes and modes as they were, and a
// link that a run would have passed through is named in the log. So does a
// link one level below the backup and upgrade directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "outsidedir.h"
#include "sampleinstall.h"
#include "samplestrings.h"

namespace {

struct PlantedLink {
    const char* name;
    const char* path;      // where the link is planted, below the target when relative
    const char* points;    // the canary's file it points at; empty: the canary directory
    const char* refusedIn; // the runs ("s", "n", "r") whose log names the path as refused
    const char* failsIn;   // the runs that fail with 111 and leave the product's settings as they were
};

struct LinkRun {
    const char* name;
    const char* key;
    std::vector<std::string> args;
};

class PlantedLinks : public SampleInstall, public ::testing::WithParamInterface<std::tuple<PlantedLink, LinkRun>> {
protected:
    void SetUp() override
    {
        SampleInstall::SetUp();
        ASSERT_TRUE(canary_.Ok());
        UseOldPackages();
        Run({"-s", "-p", "8123"});
        ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
        UseNewPackages();
    }
    static std::string WindowsPath(const PlantedLink& c)
    {
        const std::string path = c.path;
        return path.size() > 1 && path[1] == ':' ? path : std::string(kTarget) + "\\" + path;
    }

    // Settings the installer would read and rewrite, were it to follow a link.
    static constexpr const char* kBytes = "[canary]\nkept=1\n";
    OutsideDir canary_{{{"VERSION", kBytes},
                        {"httpd.ini", kBytes},
                        {"install.ini", kBytes},
                        {"setup.exe", kBytes},
                        {"setup_en.loc", kBytes},
                        {"qvx_16x16.ico", kBytes},
                        {"qvxinstall.log", kBytes},
                        {"KV Quorvane.url", kBytes}}};
};

TEST_P(PlantedLinks, LeaveTheCanaryAsItWas)
{
    const PlantedLink& c = std::get<0>(GetParam());
    const LinkRun& run = std::get<1>(GetParam());
    const std::string path = WindowsPath(c);
    const std::string host = machine_.Host(path);
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    ASSERT_TRUE(canary_.LinkFrom(host, c.points));
    const std::string before = canary_.Listing();

    const std::string output = Run(run.args);
    const std::string log = RunLog();
    EXPECT_EQ(canary_.Listing(), before) << output << log;
    const std::string refusal = "Refused " + path;
    if (std::string(c.refusedIn).find(run.key) != std::string::npos) {
        EXPECT_NE(log.find(refusal), std::string::npos) << output << log;
    }
    // A settings file that is a link is neither read nor written: the run
    // fails before it changes anything, the port stays.
    if (std::string(c.failsIn).find(run.key) != std::string::npos) {
        const std::string refused
            = sample::Text(sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc"), "SID_INSTALL_MAKE_DIR");
        EXPECT_TRUE(EndsWith(log, refused + "\n")) << log;
        EXPECT_EQ(Value("QVXROOT"), kTarget);
        const std::string httpd = std::string(kTarget) + "\\httpd.ini";
        if (path != httpd) {
            EXPECT_NE(ReadFile(httpd).find("PortNumber=8123"), std::string::npos) << log;
        }
    }
}

const PlantedLink kLinks[] = {
    {"version", "VERSION", "VERSION", "sn", "sn"},
    {"httpdIni", "httpd.ini", "httpd.ini", "sn", "sn"},
    {"installIni", "install.ini", "install.ini", "snr", "snr"},
    {"setupProgram", "setup.exe", "setup.exe", "", ""},
    {"strings", "setup_en.loc", "setup_en.loc", "", ""},
    {"icon", "qvx_16x16.ico", "qvx_16x16.ico", "", ""},
    {"log", "qvxinstall.log", "qvxinstall.log", "", ""},
    {"safety", "safety", "", "n", ""},
    {"upgrade", "upgrade", "", "", ""},
    // A link one level below a directory the installer empties or fills:
    // the walk goes into the directory and must stop at the link.
    {"belowSafety", "safety\\sub", "", "", ""},
    {"belowUpgrade", "upgrade\\sub", "", "", ""},
    {"programGroup", "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\KV Quorvane", "", "sn", ""},
    {"internetShortcut", "C:\\WINDOWS\\system32\\KV Quorvane.url", "KV Quorvane.url", "sn", ""},
};

const LinkRun kRuns[] = {
    {"upgrade", "s", {"-s"}},
    {"discardingUpgrade", "n", {"-s", "-n"}},
    {"completeUninstall", "r", {"-s", "-r", "all", "-f"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, PlantedLinks, ::testing::Combine(::testing::ValuesIn(kLinks), ::testing::ValuesIn(kRuns)),
                         [](const ::testing::TestParamInfo<std::tuple<PlantedLink, LinkRun>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
