/*
 * Checks how ReadPackageLists turns install.ini and the package files of the distribution into
 * parallel lists, a result code and log text. It expects 100 when the required files are found,
 * 102 when they are missing or not named, and 128 when no package is named. The tests stage the
 * files, call Make, and mark the log so that only lines written by the call are compared. Further
 * tests follow the working copy of install.ini in the temp folder, which takes the changes of a
 * run while the distribution's file stays as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installmachine.h"
#include "platdir.h"

namespace {

// Copies the list into a vector so that a test can compare order, count and text in one step; an
// empty list gives an empty vector.
std::vector<std::string> Items(CcDynStringList* list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->Count(); ++i)
        out.push_back(list->GetAt(i));
    return out;
}

using V = std::vector<std::string>;

class PackageLists : public InstallMachine {
protected:
    // install.ini and the package files it names, then the installer.
    TestInstallation& Stage(const std::string& installIni, const std::vector<std::string>& files)
    {
        // The files go in before Make, because the installation takes its working copy of
        // install.ini from the distribution. The package content is filler: the tests depend on
        // whether a file is found, not on what it holds.
        PutDist("install.ini", installIni);
        for (const std::string& f : files)
            PutDist(f, "package");
        return Make();
    }
};

TEST_F(PackageLists, GoodListsGiveTheSummaryInKeyOrder)
{
    // Zeta is written first but alpha has to come out first, so the order is that of the keys
    // without regard to case; a plain byte order would put the capital Z ahead of a.
    TestInstallation& installation = Stage("[packages]\nZeta=1\nalpha=1\n"
                                           "[alpha]\nname=Alpha Suite\nrequired_install_files=a1.pkg;a2.pkg\n"
                                           "optional_install_files=ao.pkg\n"
                                           "[Zeta]\nname=Zeta\nrequired_install_files=z.pkg\n"
                                           "optional_install_files=zo.pkg\n",
                                           {"a1.pkg", "a2.pkg", "z.pkg", "ao.pkg", "zo.pkg"});
    // Taken after Make, so that the lines logged while the installation was built stay out of the
    // comparison.
    size_t mark = Mark();
    ASSERT_EQ(installation.ReadPackageLists(), 100);

    // The four lists run in parallel: index 0 is alpha in each, index 1 is Zeta. The file lists
    // hold one unsplit string per package, so a1.pkg;a2.pkg is a single entry.
    EXPECT_EQ(Items(installation.GetPackages()), (V{"alpha", "Zeta"}));
    EXPECT_EQ(Items(installation.GetPackageNames()), (V{"Alpha Suite", "Zeta"}));
    EXPECT_EQ(Items(installation.GetFilesList()), (V{"a1.pkg;a2.pkg", "z.pkg"}));
    EXPECT_EQ(Items(installation.GetOptionalFilesList()), (V{"ao.pkg", "zo.pkg"}));
    EXPECT_EQ(LogSince(mark),
              "Reading install.ini to retrieve package list...\n"
              "Reading install.ini to retrieve install file lists...\n"
              "Verifying file list: a1.pkg;a2.pkg.\n"
              "Verifying file list: z.pkg.\n"
              // The optional list once, though two packages name optional files.
              "Verifying file list: ao.pkg.\n"
              "Verifying file list: zo.pkg.\n"
              "The installer will attempt to install the following:\n"
              "alpha with required file(s):\n\ta1.pkg;a2.pkg\n"
              "and optional file(s):\n\tao.pkg\n"
              "Zeta with required file(s):\n\tz.pkg\n"
              "and optional file(s):\n\tzo.pkg\n");

    // The group takes the display name of the first package, here Alpha Suite, and not its key
    // alpha.
    installation.ReadProgramGroupName();
    EXPECT_STREQ(installation.GetProgramGroupName(), "Alpha Suite");
}

struct NoPackageCase {
    const char* name;
    const char* installIni;  // null: no install.ini in the distribution
};

void PrintTo(const NoPackageCase& c, std::ostream* os)
{
    *os << c.name;
}

// A missing file, a missing section and an empty section all count as no package, and so does a
// section whose sole key is __NO_PACKAGES__.
const NoPackageCase kNoPackage[] = {
    {"NoFile", nullptr},
    {"NoSection", "[qvx]\nversion=6.5\n"},
    {"EmptySection", "[packages]\n[qvx]\nversion=6.5\n"},
    {"OnlyTheDefault", "[packages]\n__NO_PACKAGES__=1\n"},
};

class NoPackage : public InstallMachine, public ::testing::WithParamInterface<NoPackageCase> {};

TEST_P(NoPackage, Gives128)
{
    const NoPackageCase& c = GetParam();
    // A null text stages nothing, which is different from staging an empty install.ini.
    if (c.installIni)
        PutDist("install.ini", c.installIni);
    TestInstallation& installation = Make();
    size_t mark = Mark();
    EXPECT_EQ(installation.ReadPackageLists(), 128);
    // The exact match shows that reading stops after the package list: no line about install file
    // lists or verification may follow.
    EXPECT_EQ(LogSince(mark), "Reading install.ini to retrieve package list...\n");
    installation.ReadProgramGroupName();
    EXPECT_STREQ(installation.GetProgramGroupName(), "__no_value__");
}

INSTANTIATE_TEST_SUITE_P(Lists, NoPackage, ::testing::ValuesIn(kNoPackage),
                         [](const ::testing::TestParamInfo<NoPackageCase>& info) { return info.param.name; });

// A file of tests/crossinstall/data.
std::string DataFile(const std::string& name)
{
    // KVQ_CROSSINSTALL_DATA has to be defined by the build as the path of the data folder. Binary
    // mode hands the line endings on unchanged.
    std::ifstream in(std::string(KVQ_CROSSINSTALL_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened adds nothing here, so the caller sees an empty string and has
    // to check for it.
    text << in.rdbuf();
    return text.str();
}

struct FixtureCase {
    const char* name;
    const char* fixture;             // of tests/crossinstall/data, staged as install.ini
    std::vector<std::string> files;  // package files in the distribution
    int expected;
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same fixture is run with different package files: install_minimal.ini gives 100 with
// core.pkg present and 102 without it. In the last row the first two files are there, but a
// required file of the second package is not.
const FixtureCase kFixtures[] = {
    {"Minimal", "install_minimal.ini", {"core.pkg"}, 100},
    {"MinimalWithoutItsFile", "install_minimal.ini", {}, 102},
    {"NoFiles", "install_nofiles.ini", {"core.pkg"}, 102},
    {"NoPackages", "install_nopackages.ini", {}, 128},
    {"TwoPackagesOnlyFirstWithOptionalFiles", "install_twopackages.ini",
     {"core.pkg", "web.pkg", "reports.pkg", "docs.pkg"}, 100},
    {"TwoPackagesSecondRequiredMissing", "install_twopackages.ini", {"core.pkg", "web.pkg"}, 102},
};

class FixtureLists : public PackageLists, public ::testing::WithParamInterface<FixtureCase> {};

// The optional list ends empty in each: no fixture gives every package
// optional files.
TEST_P(FixtureLists, ResultAndOptionalList)
{
    const FixtureCase& c = GetParam();
    std::string ini = DataFile(c.fixture);
    // Stops on an unreadable fixture; an empty text names no package and could otherwise satisfy
    // the row that expects 128.
    ASSERT_FALSE(ini.empty()) << c.fixture;
    TestInstallation& installation = Stage(ini, c.files);
    EXPECT_EQ(installation.ReadPackageLists(), c.expected);
    EXPECT_EQ(installation.GetOptionalFilesList()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureLists, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return info.param.name; });

struct BrokenCase {
    const char* name;
    const char* installIni;
    std::vector<std::string> files;  // present in the distribution
    std::vector<std::string> logged; // lines the log must hold
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// A later package without required files gets the placeholder __no_files__, which is looked up
// like a file name and reported missing. In a.pkg; the piece after the semicolon is empty, so the
// path checked is the bare folder C:\dist\. With gone.pkg;a.pkg the log goes straight from the
// missing file to the optional files of a, so the list of b is not verified any more.
const BrokenCase kBroken[] = {
    {"FirstPackageWithoutRequiredFiles", "[packages]\na=1\nb=1\n[b]\nrequired_install_files=b.pkg\n", {"b.pkg"},
     {"a had no optional install files.\n"}},
    {"LaterPackageWithoutRequiredFiles", "[packages]\na=1\nb=1\n[a]\nrequired_install_files=a.pkg\n", {"a.pkg"},
     {"Verifying file list: a.pkg.\nVerifying file list: __no_files__.\n",
      "C:\\dist\\__no_files__ was not found.\n"}},
    {"SecondFileMissing", "[packages]\na=1\n[a]\nrequired_install_files=a.pkg;gone.pkg\n", {"a.pkg"},
     {"Verifying file list: a.pkg;gone.pkg.\nC:\\dist\\gone.pkg was not found.\n"}},
    {"EmptyPieceIsNoFile", "[packages]\na=1\n[a]\nrequired_install_files=a.pkg;\n", {"a.pkg"},
     {"Verifying file list: a.pkg;.\nC:\\dist\\ was not found.\n"}},
    {"RoundStopsAtTheFirstMissingFile",
     "[packages]\na=1\nb=1\n[a]\nrequired_install_files=gone.pkg;a.pkg\n[b]\nrequired_install_files=b.pkg\n",
     {"a.pkg", "b.pkg"},
     {"Verifying file list: gone.pkg;a.pkg.\nC:\\dist\\gone.pkg was not found.\na had no optional"}},
};

// Takes Stage from PackageLists and the row from WithParamInterface.
class BrokenPackageLists : public PackageLists, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPackageLists, Give102WithTheReasonLogged)
{
    const BrokenCase& c = GetParam();
    TestInstallation& installation = Stage(c.installIni, c.files);
    size_t mark = Mark();
    EXPECT_EQ(installation.ReadPackageLists(), 102);
    std::string log = LogSince(mark);
    // An entry may span several log lines; it then also proves that these lines follow each other
    // directly.
    for (const std::string& line : c.logged)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    // The summary belongs to a successful read and must be absent after 102.
    EXPECT_EQ(log.find("The installer will attempt"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lists, BrokenPackageLists, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

class OptionalLists : public PackageLists, public ::testing::WithParamInterface<bool> {};

// The first package lacking optional files, or the second: each package from
// there on logs it, and nothing reads past the emptied list.
TEST_P(OptionalLists, OnePackageWithoutOptionalFilesEmptiesTheList)
{
    const bool firstLacks = GetParam();
    // With firstLacks true, a names no optional files and b names bo.pkg; with false, a names
    // ao.pkg and b names none. The required files are present both times, so the result stays 100.
    std::string ini = "[packages]\na=1\nb=1\n[a]\nrequired_install_files=a.pkg\n";
    ini += firstLacks ? "" : "optional_install_files=ao.pkg\n";
    ini += "[b]\nrequired_install_files=b.pkg\n";
    ini += firstLacks ? "optional_install_files=bo.pkg\n" : "";
    TestInstallation& installation = Stage(ini, {"a.pkg", "b.pkg", "ao.pkg", "bo.pkg"});
    size_t mark = Mark();
    ASSERT_EQ(installation.ReadPackageLists(), 100);
    std::string log = LogSince(mark);
    EXPECT_EQ(installation.GetOptionalFilesList()->Count(), 0);
    EXPECT_EQ(log.find("and optional file(s)"), std::string::npos) << log;
    // Holds for both values: when a already lacks optional files, b is logged as having none even
    // though it names bo.pkg.
    EXPECT_NE(log.find("b had no optional install files.\n"), std::string::npos) << log;
    // Compares two truth values: the line for a must appear exactly when a is the package that
    // lacks optional files.
    EXPECT_EQ(log.find("a had no optional install files.\n") != std::string::npos, firstLacks) << log;
    EXPECT_NE(log.find("a with required file(s):\n\ta.pkg\nb with required file(s):\n\tb.pkg\n"),
              std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Lists, OptionalLists, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FirstLacks" : "SecondLacks";
                         });

TEST_F(PackageLists, MissingOptionalFilesAreLoggedOnly)
{
    TestInstallation& installation = Stage("[packages]\na=1\n[a]\nrequired_install_files=a.pkg\n"
                                           "optional_install_files=extra.pkg;gone.pkg\n",
                                           {"a.pkg", "extra.pkg"});
    // gone.pkg is named as optional and is not staged, so the log reports it while the result
    // stays 100.
    size_t mark = Mark();
    EXPECT_EQ(installation.ReadPackageLists(), 100);
    EXPECT_NE(LogSince(mark).find("C:\\dist\\gone.pkg was not found.\n"), std::string::npos);
}

TEST_F(PackageLists, FilesAreLookedForInTheDistributionWhereverSetupStarted)
{
    PutDist("install.ini", "[packages]\na=1\n[a]\nrequired_install_files=a.pkg\n");
    PutDist("a.pkg", "package");
    MakeDir("C:\\elsewhere");
    ASSERT_TRUE(PutFile("C:\\elsewhere\\b.pkg", "package"));
    // The current folder belongs to the whole process, so it is saved here and put back at the end
    // for the tests that run afterwards.
    std::string saved;
    ASSERT_EQ(plat::GetCurrentDir(saved), 0);
    ASSERT_EQ(plat::SetCurrentDir("C:\\elsewhere"), 0);
    TestInstallation& installation = Make();
    // An EXPECT and not an ASSERT, since an early return here would skip the line that restores
    // the folder.
    EXPECT_EQ(installation.ReadPackageLists(), 100);
    EXPECT_EQ(plat::SetCurrentDir(saved.c_str()), 0);
}

TEST_F(InstallMachine, WorkingCopyTakesTheChangesOfTheRun)
{
    const std::string ini = "[qvx]\nversion=6.5\n";
    PutDist("install.ini", ini);
    TestInstallation& installation = Make();
    std::string copy = installation.GetInstallIniPath();
    EXPECT_EQ(copy, "C:\\WINDOWS\\TEMP\\qvxinstall.ini");
    EXPECT_EQ(GetFile(copy.c_str()), ini);
    plat::FileInfo info;
    ASSERT_EQ(plat::LStat(copy.c_str(), info), 0);
    EXPECT_TRUE(info.isRegular);
    // The mask covers the bits of group and others, so 0600 passes, while 0644 leaves 044 and
    // fails.
    EXPECT_EQ(info.permissions & 077u, 0u);
    EXPECT_STREQ(installation.GetVersion(), "6.5");

    installation.SetTargetDirFlag(1);
    EXPECT_EQ(installation.IsTargetDirFlagged(), 1);
    // Reads the flag again after it was set, so that the value stored in the working copy has to
    // give the same answer.
    installation.ReadTargetDirFlag();
    EXPECT_EQ(installation.IsTargetDirFlagged(), 1);
    EXPECT_NE(GetFile(copy.c_str()).find("targetdir=flagged"), std::string::npos);
    // The change went into the copy alone; the distribution's file still holds the original text.
    EXPECT_EQ(GetFile("C:\\dist\\install.ini"), ini);

    // Clearing has to remove the key itself, because a key left with some other value would still
    // count as flagged.
    installation.SetTargetDirFlag(0);
    EXPECT_EQ(GetFile(copy.c_str()).find("targetdir"), std::string::npos);
    installation.ReadTargetDirFlag();
    EXPECT_EQ(installation.IsTargetDirFlagged(), 0);
}

// One name under the run lock: a copy a killed run left is replaced, and the
// run's own copy goes when the run ends.
TEST_F(InstallMachine, TheWorkingCopyReplacesALeftCopyAndGoesAtTheEnd)
{
    PutDist("install.ini", "[qvx]\nversion=6.5\n");
    // The left copy carries version 1.0, so reading 6.5 proves that it was replaced from the
    // distribution and not reused.
    ASSERT_TRUE(PutFile("C:\\WINDOWS\\TEMP\\qvxinstall.ini", "[qvx]\nversion=1.0\n"));
    EXPECT_STREQ(Make().GetVersion(), "6.5");
    EXPECT_TRUE(Exists("C:\\WINDOWS\\TEMP\\qvxinstall.ini"));
    // The log is closed while the installation still exists, as its handle cannot be asked for
    // after the reset.
    std::fclose(installation_->GetLogFile());
    installation_.reset();
    EXPECT_FALSE(Exists("C:\\WINDOWS\\TEMP\\qvxinstall.ini"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\kvqsetup.lck"));
}

TEST_F(InstallMachine, AnyTargetDirValueCountsAsFlagged)
{
    PutDist("install.ini", "[qvx]\ntargetdir=yes\n");
    // The value yes differs from the text flagged that SetTargetDirFlag writes, and still gives 1.
    EXPECT_EQ(Make().IsTargetDirFlagged(), 1);
}

TEST_F(InstallMachine, MissingInstallIniGivesTheDefaults)
{
    TestInstallation& installation = Make();
    // Without an install.ini the version reads as a placeholder text and not as an empty string.
    EXPECT_STREQ(installation.GetVersion(), "__no_value__");
    EXPECT_EQ(installation.IsTargetDirFlagged(), 0);
    installation.SetInstallIniPath("C:\\dist\\other.ini");
    EXPECT_STREQ(installation.GetInstallIniPath(), "C:\\dist\\other.ini");
}

} // namespace
