/*
 * These tests drive FPMSelector::CheckInstall from package headers to its three outcomes: the
 * return code, the result rows and the plan of what would be done. Each test puts the installed
 * packages in place, writes the offered files, and then compares rows and plan as text. The main
 * table runs twice, alone and among hundreds of unrelated packages, and must give the same answers
 * both times. A second table passes a manager, so installed copies are verified against their
 * files. The remaining tests cover early stops and the log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "fpmselect.h"
#include "headertext.h"
#include "managerprogress.h"
#include "selectfixture.h"

namespace {

// The cases below show which side the test machine is on: a package with just the first text is
// refused, and one that also lists the NT 5 entry is accepted. One matching platform in the list
// is enough.
const std::string kNineX = "<Platforms><Platform>win-9x-*-i386</Platform></Platforms>";
const std::string kNineXOrNt5 =
    "<Platforms><Platform>win-9x-*-i386</Platform><Platform>win-nt-5+-i386</Platform></Platforms>";

// Offered files are f0.fpm, f1.fpm ... in list order; plan rows are sorted.
struct CheckCase {
    const char* title;
    // Installed and offered packages are given as header texts. The position in the offered list
    // fixes the file name, so reordering a case also changes the names expected in its rows and
    // plan.
    std::vector<std::string> installed;
    std::vector<std::string> offered;
    int result;
    // A row reads as code, name, version and a detail, divided by spaces. "12 X 1+ A" says that X
    // in version 1+ is missing and A asked for it. Empty fields keep their spaces, which is why
    // "24   f0.fpm" has three in a row.
    std::string rows;
    // In the plan, 0 marks a package with no installed copy, 14 one that goes over an installed
    // copy, 35 a patch over its installed base, and 32 an installed package that becomes obsolete.
    // Rows with 32 have no file, so they end in a space.
    std::string plan;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.title; }

// Offer order matters for the rows but not for the winner. With D 2.3 before 2.2, the lower one
// meets a higher selection and leaves "15 D 2.2 f1.fpm"; with 2.2 first, 2.3 replaces it and no
// row appears. A plan can also stand beside an error: a missing dependency returns
// FPM_ERR_DEPENDENCY, yet the package that needs it stays planned.
const CheckCase kCheckCases[] = {
    {"DependencyOfferedLater", {}, {Pkg("A", "1.0", Needs({{"B", "1+"}})), Pkg("B", "1.2")},
     FPM_ERR_OK, "", "0 A 1.0 f0.fpm; 0 B 1.2 f1.fpm"},
    {"DependencyNowhere", {}, {Pkg("A", "1.0", Needs({{"X", "1+"}}))},
     FPM_ERR_DEPENDENCY, "12 X 1+ A", "0 A 1.0 f0.fpm"},
    {"DependencyInstalled", {Pkg("B", "1.0")}, {Pkg("A", "1.0", Needs({{"B", "1+"}}))},
     FPM_ERR_OK, "", "0 A 1.0 f0.fpm"},
    {"DependencyUpgradesInstalled", {Pkg("B", "1.0")}, {Pkg("A", "1.0", Needs({{"B", "2+"}})), Pkg("B", "2.1")},
     FPM_ERR_OK, "", "0 A 1.0 f0.fpm; 14 B 2.1 f1.fpm"},
    {"DowngradeOnlyLeavesARow", {Pkg("D", "2.0"), Pkg("E", "1.0")}, {Pkg("D", "1.0"), Pkg("E", "1.1")},
     FPM_ERR_OK, "15 D 1.0 f0.fpm", "14 E 1.1 f1.fpm"},
    {"WithoutManagerInstalledIsInstalledAgain", {Pkg("D", "2.0")}, {Pkg("D", "2.0")},
     FPM_ERR_OK, "", "14 D 2.0 f0.fpm"},
    {"HigherOfTwoWinsOfferedFirst", {}, {Pkg("D", "2.3"), Pkg("D", "2.2")},
     FPM_ERR_OK, "15 D 2.2 f1.fpm", "0 D 2.3 f0.fpm"},
    {"HigherOfTwoWinsOfferedLast", {}, {Pkg("D", "2.2"), Pkg("D", "2.3")},
     FPM_ERR_OK, "", "0 D 2.3 f1.fpm"},
    {"PredecessorBecomesObsolete", {Pkg("Old", "1.0")}, {Pkg("New", "1.0", Replaces("Old"))},
     FPM_ERR_OK, "", "0 New 1.0 f0.fpm; 32 Old 1.0 "},
    {"ObsoletePredecessorStillNeeded", {Pkg("Old", "1.0")},
     {Pkg("New", "1.0", Replaces("Old")), Pkg("User", "1.0", Needs({{"Old", "1+"}}))},
     FPM_ERR_CONFLICT, "33 Old 1+ User", "0 New 1.0 f0.fpm; 0 User 1.0 f1.fpm; 32 Old 1.0 "},
    {"OwnNameAmongPredecessorsIgnored", {Pkg("A", "1.0")}, {Pkg("A", "2.0", Replaces("A"))},
     FPM_ERR_OK, "", "14 A 2.0 f0.fpm"},
    {"LanguagePackLosesItsBase", {Pkg("Base", "1.0"), Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0"))},
     {Pkg("Base", "2.0")}, FPM_ERR_OK, "", "14 Base 2.0 f0.fpm; 32 Base-de 1.0 "},
    {"LanguagePackFollowsItsBase", {Pkg("Base", "1.0"), Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0"))},
     {Pkg("Base", "2.0"), Pkg("Base-de", "2.0", LanguageFor("de", "Base", "2.0"))},
     FPM_ERR_OK, "", "14 Base 2.0 f0.fpm; 14 Base-de 2.0 f1.fpm"},
    // The pack's base goes as a predecessor in the same round, so the pack
    // goes too.
    {"LanguagePackOfAReplacedPackage", {Pkg("Old", "1.0"), Pkg("Old-de", "1.0", LanguageFor("de", "Old", "1.0"))},
     {Pkg("New", "1.0", Replaces("Old"))}, FPM_ERR_OK, "", "0 New 1.0 f0.fpm; 32 Old 1.0 ; 32 Old-de 1.0 "},
    {"OfferedLanguagePackWithoutBase", {}, {Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0"))},
     FPM_ERR_OK, "", ""},
    // "2.5" equals "2" but not "2.3", and the higher 2.3 is selected: no
    // round can change anything.
    {"VersionsThatNeverSatisfy", {}, {Pkg("A", "1.0", Needs({{"D", "2.5"}})), Pkg("D", "2"), Pkg("D", "2.3")},
     FPM_ERR_DEPENDENCY, "12 D 2.5 A", "0 A 1.0 f0.fpm; 0 D 2.3 f2.fpm"},
    {"DependencyOnSkippedPatch", {Pkg("D", "1.0.0")},
     {Pkg("A", "1.0", Needs({{"D", "1.0.1.1"}})), Pkg("D", "1.0.1.1", kPatch)},
     FPM_ERR_DEPENDENCY, "12 D 1.0.1.1 A", "0 A 1.0 f0.fpm"},
    {"PatchOverInstalledBase", {Pkg("D", "2.0.0")}, {Pkg("D", "2.0.0.1", kPatch)},
     FPM_ERR_OK, "", "35 D 2.0.0.1 f0.fpm"},
    {"PatchForOtherNumbersSkipped", {Pkg("D", "2.0.0")}, {Pkg("D", "2.0.1.1", kPatch)},
     FPM_ERR_OK, "", ""},
    // The patch answers for its base's version too, so it is planned as a
    // new package (its merge then finds no base).
    {"PatchOfferedWithItsBase", {}, {Pkg("D", "2.0.0"), Pkg("D", "2.0.0.1", kPatch)},
     FPM_ERR_OK, "", "0 D 2.0.0.1 f1.fpm"},
    {"IncompleteInstalledDependencies",
     {Pkg("Bad", "1.0", "<Dependencies><Dependency><Version>1</Version></Dependency></Dependencies>")},
     {Pkg("A", "1.0")}, FPM_ERR_CORRUPT, "", "0 A 1.0 f0.fpm"},
    {"NotForThisPlatform", {}, {Pkg("A", "1.0", kNineX), Pkg("B", "1.0")},
     FPM_ERR_PLATFORM, "24   f0.fpm", ""},
    {"OneOfThePlatforms", {}, {Pkg("A", "1.0", kNineXOrNt5)},
     FPM_ERR_OK, "", "0 A 1.0 f0.fpm"},
};

// The class adds the parameter through WithParamInterface because its base is already a gtest
// fixture, and TestWithParam would bring in a second one.
class CheckInstallCase : public SelectMachine, public ::testing::WithParamInterface<CheckCase> {
protected:
    // The case's packages offered over installed: its result, rows and plan.
    void Check(const std::vector<std::string>& installed)
    {
        const CheckCase& c = GetParam();
        // The installed set is written before the selector is made, as no call here hands it over.
        Install(installed);
        CcDynStringList files;
        OfferAll(c.offered, files);
        FPMSelector selector;
        FPMResultList results;
        // The null manager switches verification off. That is why the table expects D 2.0 over an
        // installed D 2.0 to be planned again.
        EXPECT_EQ(selector.CheckInstall(files, nullptr, results, nullptr, nullptr), c.result);
        EXPECT_EQ(RowsText(results), c.rows);
        EXPECT_EQ(PlanText(selector), c.plan);
    }
};

// Runs each case with exactly the packages it lists.
TEST_P(CheckInstallCase, ResultRowsAndPlan)
{
    Check(GetParam().installed);
}

// The same among hundreds of installed packages that list nothing: a large
// set is looked over by a few threads, and the rows and the plan stay.
TEST_P(CheckInstallCase, SameAmongManyInstalled)
{
    const CheckCase& c = GetParam();
    std::vector<std::string> installed;
    // The first 300 fillers carry empty Predecessors and Languages elements, the later 300 have
    // neither. Both forms must count as listing nothing.
    for (int i = 0; i < 300; ++i)
        installed.push_back(Pkg("Filler" + std::to_string(i), "1.0", "<Predecessors/><Languages/>"));
    // The case's own packages sit in the middle, at index 300 and up, so work divided among
    // threads has to find them away from both ends, and the order of rows must not depend on which
    // thread finishes first.
    installed.insert(installed.end(), c.installed.begin(), c.installed.end());
    for (int i = 300; i < 600; ++i)
        installed.push_back(Pkg("Filler" + std::to_string(i), "1.0"));
    Check(installed);
}

// The title becomes part of the test name, so each one must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Selection, CheckInstallCase, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.title; });

// With a manager an installed copy of the offered name is verified first:
// only one that fails is installed again, and its rows stay.
struct VerifyCase {
    const char* title;
    bool installed;
    const char* onDisk;  // the installed file's bytes; null: missing
    // Rows from verification, which name the installed file that failed, not the offered package
    // file.
    std::string rows;
    std::string plan;
};

void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.title; }

// The header records the checksum of the text "recorded", so a file with just that content passes.
// "changed" gives another sum and leaves a row with code 5, and a missing file leaves one with
// code 7. In both cases the same version is then planned with 14.
const VerifyCase kVerifyCases[] = {
    {"IntactCopyIsAlreadyInstalled", true, "recorded", "", ""},
    {"ChangedFileInstallsAgain", true, "changed", "5 D 2.0 C:\\inst\\a.txt", "14 D 2.0 f0.fpm"},
    {"MissingFileInstallsAgain", true, nullptr, "7 D 2.0 C:\\inst\\a.txt", "14 D 2.0 f0.fpm"},
    {"NotInstalledLeavesNoVerifyRow", false, nullptr, "", "0 D 2.0 f0.fpm"},
};

class CheckInstallVerify : public SelectMachine, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(CheckInstallVerify, OnlyAFailingCopyIsInstalledAgain)
{
    const VerifyCase& c = GetParam();
    ASSERT_EQ(EnsureDirectory("C:\\inst"), 0);
    if (c.onDisk != nullptr) {
        ASSERT_TRUE(PutFile("C:\\inst\\a.txt", c.onDisk));
    }
    // The package is registered by its header alone; the file on disk is placed separately above,
    // which lets the two disagree.
    if (c.installed)
        Install({Pkg("D", "2.0", "<Files><File><Name>C:\\inst\\a.txt</Name><SHASum>" + fpmpack::Sha1Hex("recorded")
                                     + "</SHASum></File></Files>")});
    CcDynStringList files;
    OfferAll({Pkg("D", "2.0")}, files);
    FPManager manager;
    ASSERT_EQ(manager.Status(), 0);
    FPMSelector selector;
    FPMResultList results;
    // The result is 0 in all four cases: a copy that fails verification is a reason to install
    // again, not an error of the check.
    EXPECT_EQ(selector.CheckInstall(files, nullptr, results, &manager, nullptr), 0);
    EXPECT_EQ(RowsText(results), c.rows);
    EXPECT_EQ(PlanText(selector), c.plan);
}

INSTANTIATE_TEST_SUITE_P(Selection, CheckInstallVerify, ::testing::ValuesIn(kVerifyCases),
                         [](const ::testing::TestParamInfo<VerifyCase>& info) { return info.param.title; });

using CheckInstallStops = SelectMachine;

TEST_F(CheckInstallStops, UnreadableFileFailsBeforeAnySelection)
{
    CcDynStringList files;
    files.Append(Offer(Pkg("A", "1.0"), "a.fpm").c_str());
    files.Append("C:\\offer\\none.fpm");
    FPMSelector selector;
    FPMResultList results;
    // The code is kept in a variable because only two things matter: it is not 0, and the row for
    // the unreadable file repeats it.
    const int rc = selector.CheckInstall(files, nullptr, results, nullptr, nullptr);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(RowsText(results), std::to_string(rc) + "   none.fpm");
    // The readable a.fpm comes first in the list but must not be planned either, as one unreadable
    // file stops the check before selection.
    EXPECT_EQ(PlanText(selector), "");
}

TEST_F(CheckInstallStops, ReinstallCheckNamesASelectedPackage)
{
    Install({Pkg("A", "1.0")});
    CcDynStringList files;
    OfferAll({Pkg("B", "1.0"), Pkg("A", "1.1"), Pkg("C", "1.0")}, files);
    CcDynStringList reinstall;
    // Only A is named here, so B and C, which are also offered, leave no row. The row shows the
    // offered version 1.1 from f1.fpm, not the installed 1.0.
    reinstall.Append("A");
    FPMSelector selector;
    FPMResultList results;
    EXPECT_EQ(selector.CheckInstall(files, &reinstall, results, nullptr, nullptr), FPM_ERR_REINSTALL);
    EXPECT_EQ(RowsText(results), "34 A 1.1 f1.fpm");
}

TEST_F(CheckInstallStops, CancelAtTheFirstStep)
{
    CcDynStringList files;
    OfferAll({Pkg("A", "1.0"), Pkg("B", "1.0")}, files);
    FPMSelector selector;
    FPMResultList results;
    // The progress object cancels at the first stage, so nothing has been selected yet. The check
    // reports this with a row holding only code 25, and the plan stays empty.
    CancelAtStage progress(1);
    EXPECT_EQ(selector.CheckInstall(files, nullptr, results, nullptr, &progress), FPM_ERR_ABORTED);
    EXPECT_EQ(RowsText(results), "25   ");
    EXPECT_EQ(PlanText(selector), "");
}

TEST_F(CheckInstallStops, LogsTheRoundsAndWhatBecameObsolete)
{
    // Two installed packages become obsolete for different reasons: Old is replaced by New, and
    // Base-de belongs to Base 1.0, which gives way to 2.0.
    Install({Pkg("Old", "1.0"), Pkg("Base", "1.0"), Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0"))});
    CcDynStringList files;
    OfferAll({Pkg("New", "1.0", Replaces("Old")), Pkg("Base", "2.0")}, files);
    FPMSelector selector;
    FPMResultList results;
    ASSERT_EQ(selector.CheckInstall(files, nullptr, results, nullptr, nullptr), 0);
    std::string lines;
    // The filter keeps records whose source starts with "fpmselect" and drops the records written
    // when a result row is made. rfind with position 0 tests for a prefix without searching the
    // rest of the text.
    for (const FpmLogRecord& r : FpmParseLog(FpmLogText(machine_)))
        if (r.source.rfind("fpmselect", 0) == 0 && r.message.rfind("FPMResult:", 0) != 0)
            lines += r.message;
    // The order is part of the check: both obsolete packages are found between the start and the
    // end of the dependency selection, which itself lies inside CheckInstall.
    EXPECT_EQ(lines,
              "CheckInstall()...\n"
              "SelectDependencies()...\n"
              "Package Old obsolete (predecessor of New 1.0)\n"
              "Language pack Base-de obsolete (de for Base 1.0)\n"
              "SelectDependencies() Done.\n"
              "CheckInstall() Done 0\n");
}

} // namespace
