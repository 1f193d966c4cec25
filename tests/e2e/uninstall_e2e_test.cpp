#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installedproduct.h"

namespace {

using V = std::vector<std::string>;

const char* const kUninstallStart =
    "Using OS locale.\n"
    "Proceeding with Silent Uninstall ...\n"
    "Acquiring target directory from fpm registry;C:\\Program Files\\KV Quorvane\n";
const char* const kUninstallReboot = "Rebooting system to complete uninstall.\n";

// The product with its plug-in as the uninstall found it.
struct UninstallCase {
    const char* name;
    unsigned packages;
    std::vector<std::string> args;
    std::string log;      // after the start lines
    std::string output;   // setup's standard output
    const char* calls;    // what the service was asked
    const char* service;  // its state afterwards
    V installed;          // the packages left, in database order
    V target;             // the target directory's entries afterwards
    bool filesGone;       // the uninstall_files entries and the common files
};

void PrintTo(const UninstallCase& c, std::ostream* os)
{
    *os << c.name;
}

// A run on the product with its plug-in that removes nothing: the service is
// registered and started again.
UninstallCase NothingRemoved(const char* name, std::vector<std::string> args, const char* log)
{
    return UninstallCase{name,
                         kProduct | kReports,
                         std::move(args),
                         log,
                         "",
                         kRestarted,
                         "running",
                         {"qvxlib", "qvxreports", "qvxcore", "qvxdocs"},
                         {"VERSION", "conf/", "docs/", "httpd.ini", "install.ini", "kvquorvexd.exe", "lib/",
                          "plugins/", "upgrade/"},
                         false};
}

class SilentUninstall : public InstalledProduct, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(SilentUninstall, RemovesWhatTheCommandLineAsksFor)
{
    const UninstallCase& c = GetParam();
    Install(c.packages);
    EXPECT_EQ(Run(c.args), c.output);
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(), kUninstallStart + c.log);
    EXPECT_EQ(ServiceCalls(), c.calls);
    EXPECT_EQ(ServiceState(), c.service);
    EXPECT_EQ(InstalledPackages(), c.installed);
    EXPECT_EQ(TargetEntries(), c.target);
    for (const char* leftover : {"C:\\Program Files\\KV Quorvane\\httpd.ini", "C:\\Program Files\\KV Quorvane\\upgrade",
                                 "C:\\WINDOWS\\system32\\KV Quorvane.url", "C:\\Program Files\\KV Common Files"})
        EXPECT_EQ(Exists(leftover), !c.filesGone) << leftover;
    // The package manager's home stays; the roots go with the last package of
    // a complete uninstall.
    EXPECT_TRUE(Exists("C:\\WINDOWS\\kvqfpm.db"));
    EXPECT_EQ(Value("QVXROOT"), c.filesGone ? "<absent>" : kTarget);
    EXPECT_EQ(Value("MSVCRTROOT"), c.filesGone ? "<absent>" : kCommon);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SilentUninstall,
    ::testing::Values(
        // The listed package goes with its slave and with what it needs that
        // nothing else needs; qvxlib stays for othertool.
        UninstallCase{"standard",
                      kProduct | kOther,
                      {"-s", "-r"},
                      std::string("Performing standard uninstall...\n;Success\n")
                          + "To remove remaining files a reboot is required.\nUninstall Successful\n"
                            "SID_UNINSTALL_SUCCESS\n",
                      "\n",
                      kStopped,
                      "unregistered",
                      {"qvxlib", "othertool"},
                      {"httpd.ini", "install.ini", "lib/", "qvxinstall.log", "setup.exe", "setup_en.loc", "upgrade/"},
                      false},
        // A plug-in needs the listed package and may not go without -f:
        // nothing is removed and the service comes back.
        NothingRemoved("standardBlocked", {"-s", "-r"},
                       "Performing standard uninstall...\n"
                       "qvxreports must be removed before the uninstall can continue.\n"
                       ";Failure\n"
                       "Registering and starting the service again.\n"
                       "SID_UNINSTALL_FAILURE\n"),
        // With -f the plug-in goes first, then the listed package again.
        UninstallCase{"standardForced",
                      kProduct | kReports,
                      {"-s", "-r", "-f"},
                      std::string("Performing standard uninstall...\n"
                                  "qvxreports must be removed before the uninstall can continue.\n"
                                  "Removing necessary files.\n"
                                  "Files successfully removed.\n"
                                  ";Success\n")
                          + kUninstallReboot + "Uninstall Successful\nSID_UNINSTALL_SUCCESS\n",
                      "\n",
                      kStopped,
                      "unregistered",
                      {},
                      {"httpd.ini", "install.ini", "qvxinstall.log", "setup.exe", "setup_en.loc", "upgrade/"},
                      false},
        // The complete uninstall needs -f: without it nothing goes.
        NothingRemoved("completeNotConfirmed", {"-s", "-r", "all"},
                       "Performing complete uninstall...\n"
                       "The following plug-ins were installed by fpm:\n"
                       "qvxreports desc\n"
                       "Registering and starting the service again.\n"
                       "SID_UNINSTALL_USER_CANCEL\n"),
        // Every package and plug-in goes, then the files; the target keeps
        // the setup files that are removed at the next start.
        UninstallCase{"complete",
                      kProduct | kReports,
                      {"-s", "-r", "all", "-f"},
                      std::string("Performing complete uninstall...\n"
                                  "The following plug-ins were installed by fpm:\n"
                                  "qvxreports desc\n"
                                  ";Success\n")
                          + kUninstallReboot + "Uninstall Successful\nSID_UNINSTALL_SUCCESS\n",
                      "\n",
                      kStopped,
                      "unregistered",
                      {},
                      {"install.ini", "qvxinstall.log", "setup.exe", "setup_en.loc"},
                      true},
        // othertool is no part of the product and keeps qvxlib: 122, and the
        // files stay; nothing waits for the restart (no setup file is
        // registered for removal, none is made for it).
        UninstallCase{"completeWithPackagesLeft",
                      kProduct | kOther,
                      {"-s", "-r", "ALL", "-f"},
                      std::string("Performing complete uninstall...\n"
                                  "The following plug-ins were installed by fpm:\n"
                                  ";Success\n")
                          + "SID_COMPLETE_UNINSTALL_FAILED\n",
                      "\n",
                      kStopped,
                      "unregistered",
                      {"qvxlib", "othertool"},
                      {"VERSION", "httpd.ini", "install.ini", "lib/", "upgrade/"},
                      false}));

// The first listed package goes, the plug-in holds the second: the product
// stays, and so does its service.
TEST_F(InstalledProduct, AFailureAfterAPackageWentKeepsTheServiceOfTheProduct)
{
    Install(kProduct | kOther | kReports);
    ASSERT_TRUE(PutFile((std::string(kTarget) + "\\install.ini").c_str(),
                        std::string("[qvx]\nuninstall_files=") + kLeftovers
                            + "\nuninstall_packages=othertool;qvxcore\nversion=6.5\n"));
    Run({"-s", "-r"});
    EXPECT_EQ(LogBody(), std::string(kUninstallStart)
                             + "Performing standard uninstall...\n"
                               ";Success\n"
                               "qvxreports must be removed before the uninstall can continue.\n"
                               ";Failure\n"
                               "Registering and starting the service again.\n"
                               "SID_UNINSTALL_FAILURE\n");
    EXPECT_EQ(ServiceCalls(), kRestarted);
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxreports", "qvxcore", "qvxdocs"}));
}

class NotDetected : public InstalledProduct, public ::testing::WithParamInterface<bool> {};

TEST_P(NotDetected, WithoutTheTargetNothingRuns)
{
    Install(kProduct);
    if (GetParam()) {
        SetValue("QVXROOT", "");
    } else {
        std::string registry = ReadFile("C:\\WINDOWS\\kvqfpmreg.ini");
        const size_t at = registry.find("QVXROOT=");
        ASSERT_NE(at, std::string::npos) << registry;
        registry.erase(at, registry.find('\n', at) + 1 - at);
        ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpmreg.ini", registry));
    }
    EXPECT_EQ(Run({"-s", "-r", "all", "-f"}), "");
    EXPECT_EQ(LogBody(),
              "Using OS locale.\n"
              "Proceeding with Silent Uninstall ...\n"
              "Acquiring target directory from fpm registry;KV Quorvane not detected;Uninstall stopped\n"
              "SID_UNINSTALL_FAILURE\n");
    EXPECT_EQ(ServiceCalls(), "<missing>");
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxcore", "qvxdocs"}));
    EXPECT_EQ(TargetEntries(), (V{"VERSION", "conf/", "docs/", "httpd.ini", "install.ini", "kvquorvexd.exe", "lib/",
                                  "upgrade/"}));
}

INSTANTIATE_TEST_SUITE_P(Values, NotDetected, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "empty" : "absent"; });

// uninstall_files comes from a file in the product directory: entries that
// reach outside their directory are skipped, a link goes as a link.
TEST_F(InstalledProduct, HostileUninstallEntriesLeaveTheOutsideAlone)
{
    const char* hostile[] = {"qvx/..", "system/", "qvx/C:\\outside", "qvx/link/precious.txt", "system/..",
                             "qvx/.", "qvx/"};
    // The link itself goes last, after the entry that would lead through it.
    std::string entries;
    for (const char* entry : hostile)
        entries += std::string(entry) + ";";
    entries += "qvx/link";
    Install(kProduct, entries);
    ASSERT_EQ(plat::MakeDir("C:\\outside"), 0);
    ASSERT_TRUE(PutFile("C:\\outside\\precious.txt", "keep"));
    ASSERT_EQ(plat::MakeDir("C:\\Program Files\\Other"), 0);
    ASSERT_TRUE(PutFile("C:\\Program Files\\Other\\keep.txt", "keep"));
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\Program Files\\KV Quorvane\\link"), 0);

    Run({"-s", "-r", "all", "-f"});
    std::string skipped;
    for (const char* entry : hostile) {
        if (std::string(entry) != "qvx/link/precious.txt")
            skipped += std::string("The uninstall entry ") + entry
                + " does not name a path inside its directory.  Skipping ...\n";
    }
    EXPECT_EQ(LogBody(), std::string(kUninstallStart)
                             + "Performing complete uninstall...\n"
                               "The following plug-ins were installed by fpm:\n"
                               ";Success\n"
                             + skipped + kUninstallReboot + "Uninstall Successful\nSID_UNINSTALL_SUCCESS\n");
    EXPECT_EQ(ReadFile("C:\\outside\\precious.txt"), "keep");
    EXPECT_EQ(ReadFile("C:\\Program Files\\Other\\keep.txt"), "keep");
    EXPECT_TRUE(Exists("C:\\WINDOWS\\kvqfpm.db"));
    EXPECT_TRUE(Exists("C:\\WINDOWS\\system32\\KV Quorvane.url"));
    EXPECT_EQ(TargetEntries(), (V{"httpd.ini", "install.ini", "qvxinstall.log", "setup.exe", "setup_en.loc", "upgrade/"}));
}

} // namespace

namespace {

class EmptiedTarget : public InstalledProduct, public ::testing::WithParamInterface<bool> {};

// With its install.ini and VERSION among the entries the target is left
// empty: it goes, unless it held items before the install; the product is
// gone either way, and the restart that finishes the uninstall follows.
TEST_P(EmptiedTarget, GoesUnlessItWasFlagged)
{
    const bool flagged = GetParam();
    Install(kProduct, std::string(kLeftovers) + ";qvx/install.ini;qvx/VERSION", flagged);
    Run({"-s", "-r", "all", "-f"});
    const std::string tail = flagged ? std::string("The installation directory contained items before\n"
                                                   "KV Quorvane was installed.  Removing the directory\n"
                                                   "will result in the removal of everything within it.\n")
                                         + kUninstallReboot + "SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR\n"
                                     : std::string(kUninstallReboot)
                                         + "Uninstall Successful\nSID_UNINSTALL_SUCCESS\n";
    EXPECT_EQ(LogBody(), std::string(kUninstallStart)
                             + "Performing complete uninstall...\n"
                               "The following plug-ins were installed by fpm:\n"
                               ";Success\n"
                             + tail);
    EXPECT_EQ(Exists(kTarget), flagged);
    EXPECT_TRUE(Exists("C:\\Program Files"));
    EXPECT_EQ(InstalledPackages(), V{});
}

INSTANTIATE_TEST_SUITE_P(Flag, EmptiedTarget, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "flagged" : "plain"; });

} // namespace
