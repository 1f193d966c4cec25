/*
 * Picks packages from offered files against an installed set and compares both the result of each
 * call and the plan that follows. A selection test offers its files, hands them over with
 * AddAvailableFiles, calls Select and reads the plan as text; this order counts, because Select
 * finds only what was made available before. A plan row reads code, name, version, file: 0 for a
 * package not installed yet, 14 for one that goes over an installed entry, 35 for a patch. The
 * last tests cover a reset, a database that cannot be read and the platform patterns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmplatform.h"
#include "fpmselect.h"
#include "selectfixture.h"

namespace {

struct SelectCall {
    const char* name;
    // Null stands for no version asked for, and the highest one offered is taken: of 2.3 and 2.2
    // it is 2.3.
    const char* version;
    // Nonzero lets a package in that is already installed in the same version, which otherwise
    // gives FPM_ERR_ALREADYINSTALLED.
    int forced;
    int result;
};

// The offered files (f0.fpm ...) are only made available; the calls then
// select from them in order.
struct SelectCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* title;
    std::vector<std::string> installed;
    // The position gives the file name in the plan: the second entry is f1.fpm.
    std::vector<std::string> offered;
    std::vector<SelectCall> calls;
    std::string plan;
};

// Found by googletest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.title; }

// Has to stand above the table: objects at this level are initialised from top to bottom, and the
// table copies this string.
const std::string kD200 = Pkg("D", "2.0.0");

const SelectCase kSelectCases[] = {
    {"Upgrade", {kD200}, {Pkg("D", "2.1")}, {{"D", "2.1", 0, FPM_ERR_OK}}, "14 D 2.1 f0.fpm"},
    {"Downgrade", {kD200}, {Pkg("D", "1.9")}, {{"D", "1.9", 0, FPM_ERR_DOWNGRADE}}, ""},
    {"AlreadyInstalled", {kD200}, {kD200}, {{"D", "2.0.0", 0, FPM_ERR_ALREADYINSTALLED}}, ""},
    {"ForcedReinstall", {kD200}, {kD200}, {{"D", "2.0.0", 1, FPM_ERR_OK}}, "14 D 2.0.0 f0.fpm"},
    {"LongerVersionComparesEqual", {Pkg("D", "2.0")}, {Pkg("D", "2.0.1")},
     {{"D", "2.0.1", 0, FPM_ERR_ALREADYINSTALLED}}, ""},
    {"Patch", {kD200}, {Pkg("D", "2.0.0.1", kPatch)}, {{"D", "2.0.0.1", 0, FPM_ERR_OK}}, "35 D 2.0.0.1 f0.fpm"},
    {"PatchAlreadyMerged", {Pkg("D", "2.0.0.1", "<Patch>fix</Patch>")}, {Pkg("D", "2.0.0.1", kPatch)},
     {{"D", "2.0.0.1", 0, FPM_ERR_ALREADYINSTALLED}}, ""},
    {"PatchOverPatchedEntry", {Pkg("D", "2.0.0.1", "<Patch>fix</Patch>")}, {Pkg("D", "2.0.0.2", kPatch)},
     {{"D", "2.0.0.2", 0, FPM_ERR_OK}}, "35 D 2.0.0.2 f0.fpm"},
    {"PatchForOtherNumbersSkipped", {kD200}, {Pkg("D", "2.0.1.1", kPatch)}, {{"D", "2.0.1.1", 0, FPM_ERR_OK}}, ""},
    {"LowerAfterHigherSelected", {kD200}, {Pkg("D", "2.2"), Pkg("D", "2.3")},
     {{"D", "2.3", 0, FPM_ERR_OK}, {"D", "2.2", 0, FPM_ERR_DOWNGRADE}}, "14 D 2.3 f1.fpm"},
    {"HigherReplacesSelected", {kD200}, {Pkg("D", "2.2"), Pkg("D", "2.3")},
     {{"D", "2.2", 0, FPM_ERR_OK}, {"D", "2.3", 0, FPM_ERR_OK}}, "14 D 2.3 f1.fpm"},
    {"NoVersionTakesHighest", {}, {Pkg("D", "2.3"), Pkg("D", "2.2")}, {{"D", nullptr, 0, FPM_ERR_OK}},
     "0 D 2.3 f0.fpm"},
    {"SameAgainChangesNothing", {}, {Pkg("D", "1.0")}, {{"D", "1.0", 0, FPM_ERR_OK}, {"D", "1.0", 0, FPM_ERR_OK}},
     "0 D 1.0 f0.fpm"},
    {"PatchOverSelectedBase", {}, {Pkg("D", "2.0.0.1"), Pkg("D", "2.0.0.2", kPatch)},
     {{"D", "2.0.0.1", 0, FPM_ERR_OK}, {"D", "2.0.0.2", 0, FPM_ERR_EXISTS}}, "0 D 2.0.0.1 f0.fpm"},
    {"UnknownName", {}, {Pkg("D", "1.0")}, {{"X", nullptr, 0, FPM_ERR_NOTFOUND}}, ""},
    {"UnknownVersion", {}, {Pkg("D", "1.0")}, {{"D", "2.0", 0, FPM_ERR_NOTFOUND}}, ""},
    {"NullName", {}, {Pkg("D", "1.0")}, {{nullptr, nullptr, 0, FPM_ERR_ARGUMENT}}, ""},
};

class SelectCaseTest : public SelectMachine, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectCaseTest, ResultsAndPlan)
{
    const SelectCase& c = GetParam();
    Install(c.installed);
    CcDynStringList files;
    OfferAll(c.offered, files);
    FPMSelector selector;
    ASSERT_EQ(selector.AddAvailableFiles(files), 0);
    // A wrong result does not end the loop, as later calls and the plan still show where the
    // selection went.
    for (const SelectCall& call : c.calls)
        EXPECT_EQ(selector.Select(call.name, call.version, call.forced), call.result)
            << (call.name ? call.name : "<null>") << " " << (call.version ? call.version : "<null>");
    EXPECT_EQ(PlanText(selector), c.plan);
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectCaseTest, ::testing::ValuesIn(kSelectCases),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return info.param.title; });

using SelectorPlan = SelectMachine;

// Marking drops the earlier selection and bars the name, so that even a forced Select gives
// FPM_ERR_CONFLICT. Marking twice or marking an unknown name is no error.
TEST_F(SelectorPlan, ObsoleteNamesConflictAndOnlyInstalledOnesArePlanned)
{
    Install({Pkg("O", "1.0")});
    CcDynStringList files;
    OfferAll({Pkg("O", "2.0"), Pkg("N", "1.0")}, files);
    FPMSelector selector;
    ASSERT_EQ(selector.AddAvailableFiles(files), 0);
    ASSERT_EQ(selector.Select("O", nullptr, 0), 0);
    ASSERT_EQ(selector.Select("N", nullptr, 0), 0);
    EXPECT_EQ(selector.MarkObsolete(nullptr), FPM_ERR_ARGUMENT);
    EXPECT_EQ(selector.MarkObsolete("O"), 0);
    EXPECT_EQ(selector.MarkObsolete("N"), 0);
    EXPECT_EQ(selector.MarkObsolete("N"), 0);
    EXPECT_EQ(selector.MarkObsolete("Unknown"), 0);
    EXPECT_EQ(selector.Select("O", nullptr, 1), FPM_ERR_CONFLICT);
    EXPECT_EQ(selector.Select("N", nullptr, 0), FPM_ERR_CONFLICT);
    // The row carries the installed version 1.0, not the offered 2.0, and ends in a blank because
    // no file belongs to it. N was not installed, so there is nothing to remove and no row.
    EXPECT_EQ(PlanText(selector), "32 O 1.0 ");
}

TEST_F(SelectorPlan, SelectableOnlyReinstallNamesLanguageAndSize)
{
    Install({Pkg("U", "1.0"), Pkg("O", "1.0")});
    CcDynStringList files;
    OfferAll({Pkg("U", "2.0"), Pkg("N", "1.0"),
              Pkg("S", "1.0", "<Selectable/><Description><EN>english</EN><DE>deutsch</DE></Description>")},
             files);
    FPMSelector selector;
    ASSERT_EQ(selector.AddAvailableFiles(files), 0);
    for (const char* name : {"U", "N", "S"})
        ASSERT_EQ(selector.Select(name, nullptr, 0), 0) << name;
    // O is installed and not offered; being on the reinstall list as well turns its row from 32
    // into 34, just as U gets 34 in place of 14.
    ASSERT_EQ(selector.MarkObsolete("O"), 0);
    CcDynStringList reinstall;
    reinstall.Append("U");
    reinstall.Append("O");
    selector.SetReinstallNames(reinstall);
    CcDynStringList german;
    german.Append("DE");
    FPMResultList plan;
    // With 1 as the second argument N drops out, being neither selectable nor on the reinstall
    // list; the full plan below has it again.
    EXPECT_EQ(selector.MakePlan(plan, 1, &german), 0);
    EXPECT_EQ(RowsText(plan, true), "0 S 1.0 f2.fpm; 34 O 1.0 ; 34 U 2.0 f0.fpm");
    for (int32_t i = 0; i < plan.Count(); ++i) {
        const FPMResult* row = plan.GetAt(i);
        if (std::string(row->name.GetBuffer()) != "S")
            continue;
        EXPECT_STREQ(row->description.GetBuffer(), "deutsch");
        // For an offered package this field holds the size of its file in bytes.
        EXPECT_EQ(row->extra, static_cast<int>(GetFile("C:\\offer\\f2.fpm").size()));
    }
    EXPECT_EQ(PlanText(selector), "0 N 1.0 f1.fpm; 0 S 1.0 f2.fpm; 34 O 1.0 ; 34 U 2.0 f0.fpm");
}

TEST_F(SelectorPlan, ResetForgetsTheSelection)
{
    CcDynStringList files;
    OfferAll({Pkg("A", "1.0")}, files);
    FPMSelector selector;
    ASSERT_EQ(selector.AddAvailableFiles(files), 0);
    ASSERT_EQ(selector.Select("A", nullptr, 0), 0);
    EXPECT_EQ(selector.Reset(), 0);
    // The offer is gone too, not just the choice, so the same call that worked before finds
    // nothing.
    EXPECT_EQ(selector.Select("A", nullptr, 0), FPM_ERR_NOTFOUND);
    EXPECT_EQ(PlanText(selector), "");
}

TEST_F(SelectorPlan, DamagedDatabaseStopsTheSelection)
{
    ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpm.db", "not a header set\n"));
    CcDynStringList files;
    OfferAll({Pkg("A", "1.0")}, files);
    FPMSelector selector;
    FPMResultList results;
    EXPECT_EQ(selector.CheckInstall(files, nullptr, results, nullptr, nullptr), FPM_ERR_INTERNAL);
    EXPECT_EQ(RowsText(results), "");
    EXPECT_EQ(GetFile("C:\\WINDOWS\\kvqfpm.db"), "not a header set\n");
}

struct SelectPlatformCase {
    const char* pattern;
    bool matches;
};

class SelectorPlatform : public SelectMachine, public ::testing::WithParamInterface<SelectPlatformCase> {};

TEST_P(SelectorPlatform, MatchesTheRunningPlatform)
{
    FPMSelector selector;
    CcString text;
    ASSERT_EQ(selector.GetPlatformText(text), 0);
    ASSERT_STREQ(text.GetBuffer(), "win-nt-5.1-i386");
    EXPECT_EQ(selector.MatchesPlatform(GetParam().pattern), GetParam().matches) << GetParam().pattern;
}

// A version pattern of 5+ or a bare 5 takes in the running 5.1, while 4.0 does not; one part that
// differs is enough to fail the whole pattern.
INSTANTIATE_TEST_SUITE_P(Patterns, SelectorPlatform,
                         ::testing::Values(SelectPlatformCase{"win-nt-5.1-i386", true}, SelectPlatformCase{"win-nt-5+-i386", true},
                                           SelectPlatformCase{"*-*-*-*", true}, SelectPlatformCase{"win-nt-5-*", true},
                                           SelectPlatformCase{"win-nt-4.0-i386", false},
                                           SelectPlatformCase{"win-9x-*-i386", false},
                                           SelectPlatformCase{"win-nt-5.1-alpha", false}));

} // namespace
