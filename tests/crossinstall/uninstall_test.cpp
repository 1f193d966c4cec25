/*
 * Checks what an uninstall deletes and, as much, what it must leave alone. The drive root test
 * guards whole-directory removal, RemoveFiles works on the entries of uninstall_files and on the
 * common files, and RemovePackagesTest removes packages that depend on each other. A removal that
 * goes through returns 117 and one that fails returns 118. Since skipped entries also end in 117,
 * the tests look at the files, the installed packages and the log text besides the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccprofile.h"
#include "installmachine.h"
#include "packageinstall.h"

namespace {

// A path spelling and the value IsNotDriveRoot must return for it: 1 when something is named below
// a root, 0 for a root or an empty path.
struct RootCase {
    const char* path;
    int notRoot;
};

class DriveRoots : public InstallMachine, public ::testing::WithParamInterface<RootCase> {};

TEST_P(DriveRoots, OnlyPathsBelowARootMayBeRemoved)
{
    CcPath path(GetParam().path);
    EXPECT_EQ(Make().IsNotDriveRoot(&path), GetParam().notRoot);
}

// Doubled and forward separators do not turn a root into something else, so "d:" followed by two
// backslashes still gives 0. "C:x" has no separator at all but names something on the drive, and
// gives 1.
INSTANTIATE_TEST_SUITE_P(Spellings, DriveRoots,
                         ::testing::Values(RootCase{"C:", 0}, RootCase{"C:\\", 0}, RootCase{"d:\\\\", 0},
                                           RootCase{"C:/", 0}, RootCase{"\\", 0}, RootCase{"/", 0},
                                           RootCase{"\\\\", 0}, RootCase{"", 0}, RootCase{"C:\\x", 1},
                                           RootCase{"C:\\x\\", 1}, RootCase{"\\opt", 1}, RootCase{"x", 1},
                                           RootCase{"C:x", 1}));

// An installed product: C:\KVQ is the target, C:\Common the common-files
// directory, and beside them what no uninstall may touch.
class RemoveFiles : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        for (const char* dir : {"C:\\KVQ", "C:\\KVQ\\upgrade", "C:\\KVQ\\logs", "C:\\Common", "C:\\outside",
                                "C:\\WINDOWS\\system32\\kvq"})
            MakeDir(dir);
        for (const char* file : {"C:\\KVQ\\httpd.ini", "C:\\KVQ\\upgrade\\upgrade.ini", "C:\\KVQ\\logs\\a.log",
                                 "C:\\KVQ\\install.ini", "C:\\Common\\replace.dll", "C:\\Common\\msvcrt.dll",
                                 "C:\\outside\\precious.txt", "C:\\WINDOWS\\system32\\KV Quorvane.url",
                                 "C:\\WINDOWS\\system32\\kvq\\x.dll"})
            ASSERT_TRUE(PutFile(file, "x"));
        // A link inside the product that points outside it. It lets the tests tell removing the
        // link from removing what it leads to.
        ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\KVQ\\link"), 0);
        CcString value("C:\\Common");
        // RemoveInstalledFiles learns the common-files directory from this value. A test below
        // empties the registry file and expects those files to stay.
        ASSERT_EQ(FPM::SetRegistryValue("MSVCRTROOT", &value), 0);
    }

    // The run's object with C:\KVQ\install.ini as its description, whose
    // uninstall_files are the entries.
    TestInstallation& Uninstaller(const char* entries)
    {
        // RemoveInstalledFiles takes no arguments, so the target directory and the path of the
        // description have to be set on the object before it is called.
        TestInstallation& installation = Make({"-s", "-r"});
        installation.SetTarget("C:\\KVQ");
        installation.SetInstallIniPath("C:\\KVQ\\install.ini");
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a reference.
        EXPECT_EQ(CcIniWriteString("qvx", "uninstall_files", entries, "C:\\KVQ\\install.ini"), 1);
        return installation;
    }
};

TEST_F(RemoveFiles, ListedEntriesAndTheCommonFilesGo)
{
    // The first part of an entry selects the base directory, in either case and with either
    // separator: "QVX\logs" is C:\KVQ\logs and "system\system32\kvq\" is C:\WINDOWS\system32\kvq.
    // The last entry does not exist, which neither changes the result nor adds a log line.
    TestInstallation& installation = Uninstaller(
        "qvx/httpd.ini;qvx/upgrade/;QVX\\logs;SYSTEM/system32/KV Quorvane.url;system\\system32\\kvq\\;qvx/missing");
    const size_t mark = Mark();
    EXPECT_EQ(installation.RemoveInstalledFiles(), 117);
    EXPECT_EQ(LogSince(mark), "");
    // C:\Common is in no entry. It goes because both files in it are removed and nothing else is
    // left there.
    for (const char* gone : {"C:\\KVQ\\httpd.ini", "C:\\KVQ\\upgrade", "C:\\KVQ\\logs", "C:\\Common",
                             "C:\\WINDOWS\\system32\\KV Quorvane.url", "C:\\WINDOWS\\system32\\kvq"})
        EXPECT_FALSE(Exists(gone)) << gone;
    // The description lies in the target directory but is not listed, so it survives.
    EXPECT_TRUE(Exists("C:\\KVQ\\install.ini"));
    EXPECT_TRUE(Exists("C:\\WINDOWS\\kvqfpmreg.ini"));
}

TEST_F(RemoveFiles, SharedCommonFilesKeepTheirDirectory)
{
    ASSERT_TRUE(PutFile("C:\\Common\\other.dll", "x"));
    // This entry names nothing to delete, which leaves the common files as the only thing to go.
    // With other.dll still present the directory is not empty and has to stay.
    EXPECT_EQ(Uninstaller("__no_files__").RemoveInstalledFiles(), 117);
    EXPECT_FALSE(Exists("C:\\Common\\replace.dll"));
    EXPECT_FALSE(Exists("C:\\Common\\msvcrt.dll"));
    EXPECT_TRUE(Exists("C:\\Common\\other.dll"));
}

TEST_F(RemoveFiles, WithoutTheCommonFilesValueTheyStay)
{
    // The package manager's value registry without MSVCRTROOT.
    ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpmreg.ini", "[fpm registry]\n"));
    EXPECT_EQ(Uninstaller("__no_files__").RemoveInstalledFiles(), 117);
    EXPECT_TRUE(Exists("C:\\Common\\replace.dll"));
}

// Entries from a file in the product directory that would reach outside it,
// or name the directory itself.
TEST_F(RemoveFiles, EntriesOutsideTheirDirectoryAreSkipped)
{
    // Covers parent steps, the base directory itself with and without a separator, an empty entry,
    // a drive path or a second separator after the prefix, and a path that leads through the link.
    const char* hostile[] = {"qvx/..", "qvx/../outside", "qvx/.", "qvx/", "qvx", "", "system/", "system/..",
                             "system\\..\\WINDOWS", "qvx/C:\\outside", "qvx//outside", "qvx/\\outside",
                             "qvx/link/precious.txt", "system/../outside"};
    std::string list;
    for (const char* entry : hostile)
        list += std::string(list.empty() ? "" : ";") + entry;
    TestInstallation& installation = Uninstaller(list.c_str());
    const size_t mark = Mark();
    EXPECT_EQ(installation.RemoveInstalledFiles(), 117);
    // The messages are built in list order, so the log comparison also fixes the order of the
    // entries and that each is reported once.
    std::string expected;
    for (const char* entry : hostile) {
        // Two entries get no such message: the empty one is passed over silently, and the one
        // through the link is well formed as text. The file behind that link must survive all the
        // same, as checked below.
        if (*entry != '\0' && std::string(entry) != "qvx/link/precious.txt")
            expected += std::string("The uninstall entry ") + entry
                + " does not name a path inside its directory.  Skipping ...\n";
    }
    EXPECT_EQ(LogSince(mark), expected);
    for (const char* kept : {"C:\\KVQ\\httpd.ini", "C:\\KVQ\\link", "C:\\outside\\precious.txt",
                             "C:\\WINDOWS\\kvqfpmreg.ini", "C:\\WINDOWS\\system32\\KV Quorvane.url"})
        EXPECT_TRUE(Exists(kept)) << kept;
}

TEST_F(RemoveFiles, ALinkGoesAsALink)
{
    EXPECT_EQ(Uninstaller("qvx/link").RemoveInstalledFiles(), 117);
    EXPECT_FALSE(Exists("C:\\KVQ\\link"));
    // The file behind the link still has its content, so only the link itself was deleted.
    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
}

TEST_F(RemoveFiles, TheVersionFileGoes)
{
    ASSERT_TRUE(PutFile("C:\\KVQ\\VERSION", "[version]\n"));
    // The removal must also cope with a read-only file.
    ASSERT_EQ(plat::SetWritable("C:\\KVQ\\VERSION", false), 0);
    TestInstallation& installation = Uninstaller("__no_files__");
    installation.RemoveVersionFile();
    EXPECT_FALSE(Exists("C:\\KVQ\\VERSION"));
    // A second call finds no file and must simply return.
    installation.RemoveVersionFile();
}

// Installs two packages, where app needs lib. So lib cannot go while app is installed.
class RemovePackagesTest : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        CcString target("C:\\KVQ");
        // Set before the packages are installed because their directories refer to it:
        // "%QVXROOT%\lib" stands for C:\KVQ\lib.
        ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &target), 0);
        ASSERT_EQ(InstallPackages({PackageDef("lib", "1.0", {{"lib.txt", "l"}}, "", "%QVXROOT%\\lib"),
                                   PackageDef("app", "1.0", {{"app.txt", "a"}}, Needs({"lib"}), "%QVXROOT%\\app")}),
                  0);
    }
};

TEST_F(RemovePackagesTest, NamesThatAreNotInstalledAreSkippedSilently)
{
    TestInstallation& installation = Make({"-s", "-r"});
    size_t mark = Mark();
    EXPECT_EQ(installation.RemovePackages("__NO_PACKAGES__", cmdLine_.get()), 117);
    EXPECT_EQ(installation.RemovePackages("gone;;other", cmdLine_.get()), 117);
    EXPECT_EQ(LogSince(mark), "");
    EXPECT_EQ(InstalledPackages(), (std::vector<std::string>{"app", "lib"}));
    EXPECT_EQ(installation.NoPackagesLeft(), 0);

    mark = Mark();
    // Only app is named, yet lib is gone afterwards too, since no other package needs it.
    EXPECT_EQ(installation.RemovePackages("gone;app", cmdLine_.get()), 117);
    EXPECT_EQ(LogSince(mark), ";Success\n");
    EXPECT_EQ(InstalledPackages(), std::vector<std::string>{});
    EXPECT_EQ(installation.NoPackagesLeft(), 1);
    // Names collect over the calls, with the empty one and the repeated "gone" kept. The
    // "__NO_PACKAGES__" of the first call is not recorded.
    EXPECT_STREQ(installation.GetUninstallPackages()->Join(";"), "gone;;other;gone;app");
}

TEST_F(RemovePackagesTest, ADependentThatMayNotGoFailsTheRemoval)
{
    TestInstallation& installation = Make({"-s", "-r"});
    const size_t mark = Mark();
    // lib is tried first while app still needs it. Without -f that ends the run with 118 and
    // nothing removed, even though app stands later in the same list.
    EXPECT_EQ(installation.RemovePackages("lib;app", cmdLine_.get()), 118);
    EXPECT_EQ(LogSince(mark), "app must be removed before the uninstall can continue.\n;Failure\n");
    EXPECT_EQ(InstalledPackages(), (std::vector<std::string>{"app", "lib"}));
}

TEST_F(RemovePackagesTest, ARemovedDependentIsFollowedByTheSamePackageAgain)
{
    // The added -f is what allows a dependent to be removed: app goes first, then lib is tried
    // again. Both count as removed, although the list names only lib.
    TestInstallation& installation = Make({"-s", "-r", "-f"});
    const size_t mark = Mark();
    EXPECT_EQ(installation.RemovePackages("lib", cmdLine_.get()), 117);
    EXPECT_EQ(LogSince(mark),
              "app must be removed before the uninstall can continue.\n"
              "Removing necessary files.\n"
              "Files successfully removed.\n"
              ";Success\n");
    EXPECT_EQ(InstalledPackages(), std::vector<std::string>{});
    EXPECT_EQ(installation.GetRemovedPackageCount(), 2);
}

} // namespace

namespace {

// A package manager that cannot tell what is installed removes nothing: that
// is no success either, and the log names the package it stopped at.
TEST_F(RemovePackagesTest, AFailedQueryFailsTheRemoval)
{
    TestInstallation& installation = Make({"-s", "-r"});
    // Overwrites the package database with text that is not a database, so asking what is
    // installed fails.
    ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpm.db", "not a package database"));
    const size_t mark = Mark();
    EXPECT_EQ(installation.RemovePackages("app", cmdLine_.get()), 118);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows the two semicolons is left open and printed on failure.
    EXPECT_EQ(LogSince(mark).rfind(";Failure\nUninstall of app failed;;", 0), 0u) << LogSince(mark);
}

} // namespace
