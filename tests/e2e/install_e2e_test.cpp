#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platregistry.h"
#include "sampleinstall.h"
#include "texthas.h"

namespace {

// Lies below LocalMachine. A version subkey here, such as 5.6 or 2.0, is what lets setup report a
// previous installation that has no package-manager values.
const char* const kInstalledProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";

TEST_F(SampleInstall, ANewInstallPutsTheProductInPlace)
{
    Run({"-s"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "No previous installation found;New install.\n")) << log;
    // ReadFile gives "<missing>" for a file that is not there. The log of a finished install lies
    // in the target directory, so none may stay behind in TEMP.
    EXPECT_EQ(ReadFile("C:\\WINDOWS\\TEMP\\qvxinstall.log"), "<missing>");
    const std::string target = kTarget;
    for (const char* file : {"kvquorvexd.exe", "web\\index.html", "plugins\\reports\\report.html", "install.ini",
                             "setup.exe", "setup_en.loc", "qvx_16x16.ico"})
        EXPECT_TRUE(Exists(target + "\\" + file)) << file;
    // Without -p the port is the default, 8000. The whole file is compared, so an extra key or a
    // missing blank line at the end fails as well.
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=8000\n\n");
    EXPECT_EQ(ReadFile(target + "\\VERSION"), "[version]\ncurrent=6.5\nmajor=6\nminor=5\n\n");
    EXPECT_EQ(ReadFile(target + "\\install.ini"), ReadFile(std::string(kDist) + "install.ini"));
    EXPECT_TRUE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
    EXPECT_TRUE(Exists("C:\\WINDOWS\\qvxmsg.dll"));
    EXPECT_EQ(Value("QVXROOT"), kTarget);
    EXPECT_EQ(Value("MSVCRTROOT"), kCommon);
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    // The exact comparison also proves that a new install asks for no -stop or -remove, and that
    // the service is registered before it is started.
    EXPECT_EQ(ServiceCalls(), "-install C:\\Program Files\\KV Quorvane\n-start C:\\Program Files\\KV Quorvane\n");
}

TEST_F(SampleInstall, TheSameVersionAgainReinstallsNothing)
{
    Run({"-s"});
    // Drops the calls of the first install; otherwise its -install and -start would stand before
    // the -stop expected below.
    ForgetServiceCalls();
    Run({"-s"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "DeterminePreviousInstall: bFPMUpgrade = 1\n")) << log;
    EXPECT_TRUE(Has(log, "Previous installation found;6.5;Upgrade install\n")) << log;
    // Both success lines are logged although no package went in again, so they cannot serve as
    // proof of a reinstall; the service calls below tell the difference.
    EXPECT_TRUE(Has(log, "Install of qvx was successful\nInstall of reports was successful\n")) << log;
    EXPECT_FALSE(Has(log, "Errors encoutered")) << log;
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    // The service was stopped for the upgrade; no package went in again, so
    // no package step registers it: the run does, and the product runs.
    EXPECT_EQ(ServiceCalls(), "-stop C:\\Program Files\\KV Quorvane\n-remove C:\\Program Files\\KV Quorvane\n"
                              "-install C:\\Program Files\\KV Quorvane\n-start C:\\Program Files\\KV Quorvane\n");
    EXPECT_EQ(ServiceState(), "running");
    // The backup folder appears in upgrades that discard settings or replace 5.6; this run must
    // leave none.
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\safety"));
}

TEST_F(SampleInstall, AnOlderSampleIsUpgradedKeepingItsPort)
{
    UseOldPackages();
    // The port must differ from the default 8000, or a rewritten httpd.ini would look the same as
    // a kept one.
    Run({"-s", "-p", "48123"});
    // Stops the test here if the 6.0 packages are not in place, since the second run would then be
    // no upgrade and its results would say nothing.
    ASSERT_EQ(Installed(), "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0");
    UseNewPackages();
    Run({"-s"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\httpd.ini"), "[httpd settings]\nPortNumber=48123\n\n");
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\safety"));
}

TEST_F(SampleInstall, AnUpgradeWithNewSettingsBacksUpAndRemovesThePackagesFirst)
{
    UseOldPackages();
    Run({"-s", "-p", "48124"});
    // Written after the first install, so it belongs to no package: it can reach the backup only
    // by being copied, and leave the target only through the upgrade's rules.
    Put((std::string(kTarget) + "\\logs\\old.log"), "old");
    UseNewPackages();
    ForgetServiceCalls();
    // -n discards the settings. The old port 48124 must therefore show up in the backup alone,
    // while the new httpd.ini returns to 8000.
    Run({"-s", "-n"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    const std::string target = kTarget;
    // The backup holds the previous installation as it was.
    EXPECT_EQ(ReadFile(target + "\\safety\\httpd.ini"), "[httpd settings]\nPortNumber=48124\n\n");
    EXPECT_EQ(ReadFile(target + "\\safety\\logs\\old.log"), "old");
    // The 6.5 rules: the settings and the logs go.
    EXPECT_FALSE(Exists(target + "\\logs"));
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=8000\n\n");
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    // The old packages were removed (their service with them) before the new ones came.
    const std::string calls = ServiceCalls();
    // Has accepts other calls around the removal, while EndsWith below fixes the last two:
    // whatever happened in between, the run ends with the service registered and started.
    EXPECT_TRUE(Has(calls, "-stop C:\\Program Files\\KV Quorvane\n-remove C:\\Program Files\\KV Quorvane\n"))
        << calls;
    EXPECT_TRUE(EndsWith(calls, "-install C:\\Program Files\\KV Quorvane\n-start C:\\Program Files\\KV Quorvane\n"))
        << calls;
}

// An installation of 5.6, made before the package manager: its registry
// entry, its own files and the service, and no package-manager values.
class PreFPMInstall : public SampleInstall {
protected:
    // Builds the 5.6 installation on top of the sample's own set-up, which has to come first
    // because it provides the machine that the registry and file calls work on.
    void SetUp() override
    {
        SampleInstall::SetUp();
        plat::RegKey key;
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(std::string(kInstalledProductKey) + "\\5.6", key),
                  plat::RegStatus::Ok);
        // The same key object is used twice: the first Create makes the 5.6 subkey, this one
        // points key at its parent. ProgramFiles must be written there, so the two calls cannot be
        // swapped.
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(kInstalledProductKey, key), plat::RegStatus::Ok);
        ASSERT_EQ(key.SetValue("ProgramFiles", plat::RegValue::String(kTarget)), plat::RegStatus::Ok);
        const std::string target = kTarget;
        // 5.6 keeps its port in kvquorvexd.ini, not httpd.ini. The value 48125 is what the upgrade
        // test later expects to find carried over into the new file.
        Put((target + "\\kvquorvexd.ini"), "[httpd settings]\nPortNumber=48125\n");
        Put((target + "\\data\\users.db"), "users");
        Put((target + "\\bin\\old.dll"), "old");
        std::filesystem::copy_file(KVQ_SERVICE_STANDIN, machine_.Host(target + "\\kvquorvexd.exe"));
    }
};

TEST_F(PreFPMInstall, IsBackedUpAndItsFilesMovedAside)
{
    Run({"-s"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "Previous installation found;5.6;Upgrade install\n")) << log;
    const std::string target = kTarget;
    // The user data is expected twice, as a copy in safety and moved into upgrade, and must be
    // gone from its old place. The old bin directory goes as well, with its copy in safety.
    EXPECT_EQ(ReadFile(target + "\\safety\\data\\users.db"), "users");
    EXPECT_EQ(ReadFile(target + "\\safety\\bin\\old.dll"), "old");
    EXPECT_EQ(ReadFile(target + "\\upgrade\\data\\users.db"), "users");
    EXPECT_FALSE(Exists(target + "\\data\\users.db"));
    EXPECT_FALSE(Exists(target + "\\bin"));
    // The version is split at the dot: 5.6 gives major 5 and minor 6.
    EXPECT_TRUE(Has(ReadFile(target + "\\upgrade\\upgrade.ini"), "[upgrade]\nmajor=5\nminor=6\nversion=5.6\n"));
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=48125\n\n");
    EXPECT_EQ(Value("QVXROOT"), kTarget);
    EXPECT_EQ(Value("MSVCRTROOT"), kCommon);
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
}

// A failed upgrade of 5.6 puts the previous installation back and removes
// the upgrade folder it made, whether the rules moved files into that
// folder or found nothing to move.
class FailedPreFPMUpgrade : public PreFPMInstall, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedPreFPMUpgrade, RestoresThePreviousInstallation)
{
    const bool somethingToMove = GetParam();
    const std::string target = kTarget;
    // Without data and kvquorvexd.ini the rules find nothing to move. bin\\old.dll stays in both
    // cases, which is why it is checked below without a condition.
    if (!somethingToMove) {
        std::filesystem::remove_all(machine_.Host(target + "\\data"));
        std::filesystem::remove(machine_.Host(target + "\\kvquorvexd.ini"));
    }
    // Overwrites the reports package in the distribution, so the run gets as far as installing
    // packages and has changes to undo when it fails.
    Put((std::string(kDist) + "packages\\qvxreports.fpm"), "not a package");
    Run({"-s", "-f"});
    const std::string log = RunLog();
    EXPECT_TRUE(Has(log, "Errors encoutered during install of reports;Analyzing...\n")) << log;
    EXPECT_FALSE(Has(log, kSuccess)) << log;
    if (somethingToMove) {
        EXPECT_EQ(ReadFile(target + "\\data\\users.db"), "users");
        EXPECT_EQ(ReadFile(target + "\\kvquorvexd.ini"), "[httpd settings]\nPortNumber=48125\n");
    }
    EXPECT_EQ(ReadFile(target + "\\bin\\old.dll"), "old");
    // 5.6 had no httpd.ini, so one found here would be a remainder of the failed upgrade.
    EXPECT_FALSE(Exists(target + "\\httpd.ini"));
    EXPECT_FALSE(Exists(target + "\\upgrade")) << log;
    // Only the end of the list is fixed: after all the stopping and removing, the previous service
    // must be registered and started again.
    EXPECT_TRUE(EndsWith(ServiceCalls(), "-install C:\\Program Files\\KV Quorvane\n"
                                         "-start C:\\Program Files\\KV Quorvane\n"))
        << ServiceCalls();
    // Without packages before the run it has none after it, and no values
    // that would make the next run take it for a package-manager install.
    EXPECT_EQ(Installed(), "");
    EXPECT_EQ(Value("QVXROOT"), "<absent>");
    EXPECT_EQ(Value("MSVCRTROOT"), "<absent>");
}

INSTANTIATE_TEST_SUITE_P(Rules, FailedPreFPMUpgrade, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "filesMoved" : "nothingToMove"); });

// Discarding the settings of 5.6 sets both package-manager roots: the shared
// libraries' package finds its own.
TEST_F(PreFPMInstall, DiscardingTheSettingsSetsBothRoots)
{
    Run({"-s", "-n"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_EQ(Value("QVXROOT"), kTarget);
    EXPECT_EQ(Value("MSVCRTROOT"), kCommon);
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(kvquorvexd::StateName(kvquorvexd::ReadState()), std::string("running"));
}

TEST_F(SampleInstall, AReusedRootTakesTheNewInstall)
{
    const std::string root = "C:\\Reused";
    std::filesystem::create_directories(machine_.Host(root));
    std::filesystem::copy_file(KVQ_SERVICE_STANDIN, machine_.Host(root + "\\kvquorvexd.exe"));
    // Neither the default 8000 nor a port given on the command line, so finding 8123 afterwards
    // shows that it was read from this file.
    Put(root + "\\httpd.ini", "[httpd settings]\nPortNumber=8123\n");
    // What a removed installation leaves: both roots, no packages.
    SetValue("QVXROOT", root.c_str());
    SetValue("MSVCRTROOT", kCommon);
    // The directory given with -d competes with the root in QVXROOT. The root wins, and
    // C:\\Ignored must not even be created.
    Run({"-s", "-d", "C:\\Ignored"});
    // The target is the reused root here, so the log is read from there by its full path.
    const std::string log = ReadFile(root + "\\qvxinstall.log");
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "Must use previous FPM directory as target install directory.\n")) << log;
    EXPECT_TRUE(Exists(root + "\\web\\index.html"));
    EXPECT_FALSE(Exists("C:\\Ignored"));
    EXPECT_TRUE(Has(ServiceCalls(), "-stop C:\\Reused\n")) << ServiceCalls();
    // The product keeps its port, and its address says it.
    EXPECT_TRUE(Has(ReadFile(root + "\\httpd.ini"), "PortNumber=8123\n")) << ReadFile(root + "\\httpd.ini");
    EXPECT_TRUE(Has(ReadFile(kUrlFile), ":8123/")) << ReadFile(kUrlFile);
    EXPECT_EQ(ServiceState(), "running");
}

TEST_F(SampleInstall, ARunFromTheTargetKeepsEveryCopiedFile)
{
    Run({"-s"});
    const std::string target = kTarget;
    // Setup copies itself, its strings and install.ini into the target. Started from there, source
    // and destination are the same files, and a careless copy could empty or delete them. Their
    // contents are kept now to be compared after the second run.
    const std::string setup = ReadFile(target + "\\setup.exe");
    const std::string strings = ReadFile(target + "\\setup_en.loc");
    const std::string ini = ReadFile(target + "\\install.ini");
    // Starts the installed setup.exe directly, because the program's own path is what this test is
    // about.
    std::vector<std::string> argv{target + "\\setup.exe", "-s"};
    std::string output;
    plat::RunOptions options;
    options.output = &output;
    plat::RunResult result;
    ASSERT_EQ(plat::RunProcess(argv, options, &result), 0);
    EXPECT_EQ(ReadFile(target + "\\setup.exe"), setup);
    EXPECT_EQ(ReadFile(target + "\\setup_en.loc"), strings);
    EXPECT_EQ(ReadFile(target + "\\install.ini"), ini);
    EXPECT_TRUE(EndsWith(ReadFile(target + "\\qvxinstall.log"), kSuccess));
}

TEST_F(SampleInstall, AnUninstallRemovesWhatTheInstallMade)
{
    Run({"-s"});
    // "-r all" takes the plug-in and the shared packages too, while -r without a word keeps them,
    // as the next test shows.
    Run({"-s", "-r", "all", "-f"});
    EXPECT_EQ(Installed(), "");
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\kvquorvexd.exe"));
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\web"));
    EXPECT_FALSE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\qvxmsg.dll"));
}

// The standard uninstall does what its text says: the product goes, the
// plug-in and the shared libraries it needs stay; the product's system
// files go with it.
TEST_F(SampleInstall, AStandardUninstallKeepsThePluginAndTheSharedPackage)
{
    Run({"-s"});
    Run({"-s", "-r"});
    EXPECT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    // The plug-in that stays is qvxreports, and qvxruntime is the shared package. Despite its
    // name, qvxplugin goes, together with qvxsystem.
    EXPECT_EQ(Installed(), "qvxruntime=6.5;qvxreports=6.5");
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\kvquorvexd.exe"));
    EXPECT_TRUE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
    FPMResultList verified;
    // The packages that stay must still verify, so the removal may not have taken a file of
    // theirs.
    EXPECT_EQ(FPM::Verify(nullptr, &verified, nullptr), 0);
}

// Runs that fail before they change anything leave the machine as it was,
// with a product's common files beside them or without: no common-files
// directory is made, and of the run only its log stays in TEMP.
struct RefusedCase {
    // Selects the preparation in ChangesNothing and also becomes part of the test's name, so it
    // may hold letters and digits only.
    const char* what;
    std::vector<std::string> args;
    // Text the log must contain, which shows that the run got to the intended point and did not
    // fail earlier for another reason.
    const char* line;
};

class RefusedInstall : public SampleInstall, public ::testing::WithParamInterface<std::tuple<RefusedCase, bool>> {};

TEST_P(RefusedInstall, ChangesNothing)
{
    const RefusedCase& c = std::get<0>(GetParam());
    plat::RegKey key;
    // Made a std::string so that the comparisons below compare text and not pointers. The two port
    // cases have no branch, as their arguments alone cause the refusal.
    const std::string what = c.what;
    if (what == "previous20") {
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(std::string(kInstalledProductKey) + "\\2.0", key),
                  plat::RegStatus::Ok);
    } else if (what == "pending") {
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine)
                      .Create("SYSTEM\\CurrentControlSet\\Control\\Session Manager", key),
                  plat::RegStatus::Ok);
        // Windows keeps these entries as pairs of source and destination, and an empty destination
        // means that the source is deleted at the next restart. The list therefore holds four
        // pending deletions.
        ASSERT_EQ(key.SetValue("PendingFileRenameOperations",
                               plat::RegValue::MultiString({"C:\\K\\setup.exe", "", "C:\\K\\qvxinstall.log", "",
                                                            "C:\\K\\install.ini", "", "C:\\K\\VERSION", ""})),
                  plat::RegStatus::Ok);
    } else if (what == "oldWindows") {
        // Windows NT 4.0 with Service Pack 2, one below the SP3 that the expected log line
        // demands.
        machine_.SetVersion(4, 0);
        machine_.SetServicePack("Service Pack 2");
    } else if (what == "noRights") {
        machine_.SetAdministrator(false);
    } else if (what == "missingPackage") {
        std::filesystem::remove(machine_.Host(std::string(kDist) + "packages\\qvxplugin.fpm"));
    } else if (what == "noPackages") {
        // The section is there but lists nothing, so setup reads install.ini and finds no package
        // to install.
        Put(std::string(kDist) + "install.ini", "[packages]\n");
    }
    // An installed product beside the refused run stays as it is.
    if (std::get<1>(GetParam())) {
        SetValue("MSVCRTROOT", kCommon);
        Put((std::string(kCommon) + "\\msvcrt.dll"), "shared");
    }
    // Taken after every preparation above and right before the run, so that a difference can come
    // from the run alone.
    const auto before = Snapshot();
    Run(c.args);
    EXPECT_TRUE(Has(ReadFile(kLog), c.line)) << ReadFile(kLog);
    ExpectSame(before, Snapshot());
    std::vector<std::string> temp;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Host("C:\\WINDOWS\\TEMP")))
        temp.push_back(entry.path().filename().string());
    // Comparing the whole list rejects any further file. With a single expected name, the
    // unspecified order of directory_iterator does not matter.
    EXPECT_EQ(temp, std::vector<std::string>{"qvxinstall.log"});
}

// Eight cases, each with and without a product beside it, make sixteen runs. Ports 0 and 70000 lie
// on either side of the valid range, which ends at 65535; the log line names 8000 as replacement,
// yet the silent run must still change nothing.
INSTANTIATE_TEST_SUITE_P(
    Runs, RefusedInstall,
    ::testing::Combine(
        ::testing::Values(RefusedCase{"previous20", {"-s"}, "Previous installation found;2.0;Upgrade install\n"},
                          RefusedCase{"portzero", {"-s", "-p", "0"}, "Invalid port number.  Using port number, 8000.\n"},
                          RefusedCase{"porthigh", {"-s", "-p", "70000"},
                                      "Invalid port number.  Using port number, 8000.\n"},
                          RefusedCase{"pending", {"-s"}, "Proceeding with Silent Install ...\n"},
                          RefusedCase{"oldWindows", {"-s"}, "The system must be upgraded to at least SP3;Failure\n"},
                          RefusedCase{"noRights", {"-s"}, "You need administrator rights to install KV Quorvane.\n"},
                          RefusedCase{"missingPackage", {"-s"}, "qvxplugin.fpm"},
                          RefusedCase{"noPackages", {"-s"}, "Reading install.ini to retrieve package list...\n"}),
        ::testing::Bool()),
    [](const auto& info) {
        // Gives names such as pending and pendingBesideAProduct; they have to be unique within the
        // suite.
        return std::string(std::get<0>(info.param).what) + (std::get<1>(info.param) ? "BesideAProduct" : "");
    });

// A damaged package is no conflict: forced or not, the run ends with the
// package manager's failure, the package and its message in the log.
class FailingSecondPackage : public SampleInstall, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FailingSecondPackage, RollsTheNewInstallBack)
{
    // Damages the second package alone: the first one installs, so there is something to roll
    // back.
    Put((std::string(kDist) + "packages\\qvxreports.fpm"), "not a package");
    Run(GetParam());
    const std::string log = RunLog();
    // One string across both lines, so nothing may be logged between the success of the first
    // package and the analysis of the second. The failure line names the package file and then the
    // message.
    EXPECT_TRUE(Has(log, "Install Successful\nErrors encoutered during install;Analyzing...\n"
                         "Install failed;packages\\qvxreports.fpm;A package file or the package database is damaged.\n"))
        << log;
    EXPECT_TRUE(EndsWith(log, "The installation failed: the package manager reported an error.\n")) << log;
    EXPECT_FALSE(Has(log, "must be removed")) << log;
    // The packages this run installed go again, with their common files,
    // and so do the files no package owns.
    EXPECT_EQ(Installed(), "");
    EXPECT_FALSE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
    FPMResultList verified;
    EXPECT_EQ(FPM::Verify(nullptr, &verified, nullptr), 0);
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\httpd.ini"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\system32\\KV Quorvane.url"));
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\VERSION"));
}

// The names come from the number of arguments: one gives plain, two give forced. A further set of
// two or more would need another rule, as gtest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Answers, FailingSecondPackage,
                         ::testing::Values(std::vector<std::string>{"-s"}, std::vector<std::string>{"-s", "-f"}),
                         [](const auto& info) { return std::string(info.param.size() > 1 ? "forced" : "plain"); });

}  // namespace
