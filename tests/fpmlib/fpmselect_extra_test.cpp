// The selections and loaders that the install itself does not call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmselect.h"
#include "gzip.h"
#include "selectfixture.h"

namespace {

std::string Device(const std::string& id)
{
    return "<Devices><Device>" + id + "</Device></Devices>";
}

// Joins the entries with commas and puts none before the first, so an empty list gives an empty
// text.
std::string Joined(const CcStringCollection& list)
{
    std::string text;
    for (int32_t i = 0; i < list.Count(); ++i)
        text += (i ? "," : "") + std::string(list.GetAt(i));
    return text;
}

// Common ground for tests that call the selector's steps one by one. Prepare has to come first,
// since selector_ is null until then; results_ collects rows across all calls in a test unless a
// list of its own is passed.
class SelectorExtra : public SelectMachine {
protected:
    // The selector over the installed packages with the offered ones available.
    void Prepare(const std::vector<std::string>& installed, const std::vector<std::string>& offered)
    {
        Install(installed);
        CcDynStringList files;
        OfferAll(offered, files);
        // The selector is made after the installed packages are in place and then gets the offered
        // files. Adding them selects nothing yet, so the plan starts out empty.
        selector_.reset(new FPMSelector);
        ASSERT_EQ(selector_->AddAvailableFiles(files), 0);
    }

    std::string Plan() { return PlanText(*selector_); }

    std::unique_ptr<FPMSelector> selector_;
    FPMResultList results_;
};

TEST_F(SelectorExtra, SelectDependenciesFlagsOnlyAChangedSelection)
{
    Prepare({Pkg("D", "1.0.0")}, {Pkg("A", "1.0", Needs({{"B", "1+"}})), Pkg("B", "1.0"),
                                  Pkg("C", "1.0", Needs({{"D", "1.0.1.1"}})), Pkg("D", "1.0.1.1", kPatch)});
    ASSERT_EQ(selector_->Select("A", nullptr, 0), 0);
    // Starting at -1 shows that the call sets the flag itself, to 1 or to 0.
    int selected = -1;
    EXPECT_EQ(selector_->SelectDependencies(results_, &selected), 0);
    // The first call adds B because A needs it. The second finds that already done and must report
    // 0, which lets a caller repeat the step until nothing changes.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(selector_->SelectDependencies(results_, &selected), 0);
    EXPECT_EQ(selected, 0);
    // The patch that C needs is skipped each time: nothing new is selected.
    ASSERT_EQ(selector_->Select("C", nullptr, 0), 0);
    EXPECT_EQ(selector_->SelectDependencies(results_, &selected), FPM_ERR_DEPENDENCY);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(RowsText(results_), "12 D 1.0.1.1 C");
}

// A is selectable in two versions and the higher one, 1.1, is taken. B is not marked selectable
// and gets into the plan only because C depends on it.
TEST_F(SelectorExtra, SelectNewTakesSelectableIndexedVersionsAndTheirDependencies)
{
    Prepare({}, {Pkg("A", "1.0", "<Selectable/>"), Pkg("A", "1.1", "<Selectable/>"), Pkg("B", "1.0"),
                 Pkg("C", "1.0", "<Selectable/>" + Needs({{"B", "1+"}}))});
    EXPECT_EQ(selector_->SelectNew(results_), 0);
    EXPECT_EQ(RowsText(results_), "");
    EXPECT_EQ(Plan(), "0 A 1.1 f1.fpm; 0 B 1.0 f2.fpm; 0 C 1.0 f3.fpm");
}

TEST_F(SelectorExtra, SelectUpgradesTakesHigherVersionsAndPatchesForTheInstalledOne)
{
    Prepare({Pkg("U", "1.0"), Pkg("P", "2.0.0"), Pkg("Q", "3.0"), Pkg("K", "1.0")},
            {Pkg("U", "1.1"), Pkg("P", "2.0.0.1", kPatch), Pkg("P", "2.0.1.1", kPatch), Pkg("Q", "2.9"),
             Pkg("Z", "1.0")});
    EXPECT_EQ(selector_->SelectUpgrades(results_), 0);
    EXPECT_EQ(Plan(), "14 U 1.1 f0.fpm; 35 P 2.0.0.1 f1.fpm");
}

TEST_F(SelectorExtra, SelectDeviceSupport)
{
    Prepare({Pkg("Old", "1.0", "<Files/>" + Device("pci-2"))}, {Pkg("Drv", "1.0", Device("usb-1"))});
    CcDynStringList ids;
    for (const char* id : {"usb-1", "pci-2", "none-3"})
        ids.Append(id);
    // Each id ends differently: usb-1 selects the offered Drv, pci-2 is already covered by the
    // installed Old and leaves a row with code 13, and none-3 has no package and leaves 18. The
    // one missing device sets the return code, yet Drv stays planned.
    EXPECT_EQ(selector_->SelectDeviceSupport(ids, results_), FPM_ERR_NODEVICE);
    EXPECT_EQ(RowsText(results_), "13 Old 1.0 pci-2; 18   none-3");
    EXPECT_EQ(Plan(), "0 Drv 1.0 f0.fpm");
}

// The pack must fit the version of its base: Base-de is for the installed 1.0 and is taken, while
// Base-it is for 2.0 and counts as missing. Tool is only selected, not installed, but is asked for
// packs as well and has none, so two of the three rows are its own.
TEST_F(SelectorExtra, SelectLanguageSupportAddsPacksAndReportsMissingOnce)
{
    Prepare({Pkg("Base", "1.0", "<Localizable/>")},
            {Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0")),
             Pkg("Base-it", "1.0", LanguageFor("it", "Base", "2.0")),
             Pkg("Tool", "1.0", "<Localizable/>" + Needs({{"Base", "1+"}}))});
    ASSERT_EQ(selector_->Select("Tool", nullptr, 0), 0);
    CcDynStringList tags;
    for (const char* tag : {"de", "it"})
        tags.Append(tag);
    EXPECT_EQ(selector_->SelectLanguageSupport(tags, results_), FPM_ERR_NOLANGUAGE);
    EXPECT_EQ(RowsText(results_, true), "19 Base 1.0 it; 19 Tool 1.0 de; 19 Tool 1.0 it");
    EXPECT_EQ(Plan(), "0 Base-de 1.0 f0.fpm; 0 Tool 1.0 f2.fpm");

    // A second call with a new list shows that Base-de, now selected, is not reported, while Tool
    // still lacks its German pack.
    FPMResultList again;
    CcDynStringList german;
    german.Append("de");
    EXPECT_EQ(selector_->SelectLanguageSupport(german, again), FPM_ERR_NOLANGUAGE);
    EXPECT_EQ(RowsText(again), "19 Tool 1.0 de");
}

// A pack is removed only if all its languages are listed. With just "de" given, Base-de goes,
// Base-fr stays, and Base-defr stays too because it also serves French.
TEST_F(SelectorExtra, SelectLanguageSupportRemovesPacksOfListedLanguagesOnly)
{
    Prepare({Pkg("Base", "1.0"), Pkg("Base-de", "1.0", LanguageFor("de", "Base", "1.0")),
             Pkg("Base-fr", "1.0", LanguageFor("fr", "Base", "1.0")),
             Pkg("Base-defr", "1.0",
                 "<Languages><Language><Langtag>de</Langtag><Name>Base</Name><Version>1.0</Version></Language>"
                 "<Language><Langtag>fr</Langtag><Name>Base</Name><Version>1.0</Version></Language></Languages>")},
            {});
    CcDynStringList tags;
    tags.Append("de");
    CcDynStringList names;
    // The entry put in beforehand must be gone afterwards: the call replaces the list of names
    // instead of adding to it.
    names.Append("stale");
    EXPECT_EQ(selector_->SelectLanguageSupport(tags, names, results_), 0);
    EXPECT_EQ(Joined(names), "Base-de");
    EXPECT_EQ(Plan(), "32 Base-de 1.0 ");
}

// B goes first because C is nowhere to be found, and only then does A lose its dependency, so a
// single pass would leave A behind. D stays because the installed E 1.0 meets its need, and F
// needs nothing.
TEST_F(SelectorExtra, PruneRemovesWhatCannotBeSatisfiedRoundByRound)
{
    Prepare({Pkg("E", "1.0")}, {Pkg("A", "1.0", Needs({{"B", "1+"}})), Pkg("B", "1.0", Needs({{"C", "1+"}})),
                                Pkg("D", "1.0", Needs({{"E", "1+"}})), Pkg("F", "1.0")});
    EXPECT_EQ(selector_->PruneAvailableByMissingDependencies(), 0);
    EXPECT_EQ(selector_->Select("A", nullptr, 0), FPM_ERR_NOTFOUND);
    EXPECT_EQ(selector_->Select("B", nullptr, 0), FPM_ERR_NOTFOUND);
    EXPECT_EQ(selector_->Select("D", nullptr, 0), 0);
    EXPECT_EQ(selector_->Select("F", nullptr, 0), 0);
}

TEST_F(SelectorExtra, AvailableFilesLeaveOtherPlatformsOut)
{
    Prepare({}, {});
    CcDynStringList files;
    files.Append(Offer(Pkg("A", "1.0", "<Platforms><Platform>win-9x-*-i386</Platform></Platforms>"), "a.fpm").c_str());
    files.Append(Offer(Pkg("B", "1.0"), "b.fpm").c_str());
    // A package for another platform is no error here, unlike in CheckInstall: the call returns 0
    // and the package simply cannot be selected.
    EXPECT_EQ(selector_->AddAvailableFiles(files), 0);
    EXPECT_EQ(selector_->Select("A", nullptr, 0), FPM_ERR_NOTFOUND);
    EXPECT_EQ(selector_->Select("B", nullptr, 0), 0);
    // This file was never written, and the call must report it even though the others in the list
    // can be read.
    files.Append("C:\\offer\\none.fpm");
    EXPECT_NE(selector_->AddAvailableFiles(files), 0);
}

TEST_F(SelectorExtra, LoadAvailableSetFromGzip)
{
    Prepare({}, {});
    std::string gz;
    const std::string nineX = "<Platforms><Platform>win-9x-*-i386</Platform></Platforms>";
    // The set holds two headers in one compressed file. H is for another platform and must be left
    // out, just as when single files are added.
    fpmpack::GzipCompress(HeaderSet({Pkg("G", "1.0"), Pkg("H", "1.0", nineX)}), gz);
    ASSERT_TRUE(PutFile("C:\\offer\\set.gz", gz));
    EXPECT_EQ(selector_->LoadAvailableSet("C:\\offer\\set.gz"), 0);
    EXPECT_EQ(selector_->Select("G", nullptr, 0), 0);
    EXPECT_EQ(selector_->Select("H", nullptr, 0), FPM_ERR_NOTFOUND);
    EXPECT_EQ(selector_->LoadAvailableSet("C:\\offer\\none.gz"), FPM_ERR_IO);
}

TEST_F(SelectorExtra, LoadInstalledFromAnotherDatabase)
{
    Prepare({}, {Pkg("I", "1.0")});
    // Nothing was installed at first, so the later FPM_ERR_ALREADYINSTALLED for I 1.0 can come
    // only from this second database.
    ASSERT_TRUE(PutFile("C:\\other.db", HeaderSet({Pkg("I", "1.0")})));
    EXPECT_EQ(selector_->LoadInstalled("C:\\other.db"), 0);
    EXPECT_EQ(selector_->Select("I", "1.0", 0), FPM_ERR_ALREADYINSTALLED);
    EXPECT_EQ(selector_->LoadInstalled("C:\\none.db"), FPM_ERR_IO);
}

// Tags come from installed and offered packages alike. Here they are fr and de from the first, en
// and de from the second; the result holds de once and is in alphabetical order.
TEST_F(SelectorExtra, ListLanguageTagsOnceAndSorted)
{
    Prepare({Pkg("P-fr", "1.0", LanguageFor("fr", "P", "1.0")), Pkg("P-de", "1.0", LanguageFor("de", "P", "1.0"))},
            {Pkg("Q-en", "1.0",
                 "<Languages><Language><Langtag>en</Langtag><Name>Q</Name><Version>1</Version></Language>"
                 "<Language><Langtag>de</Langtag><Name>Q</Name><Version>1</Version></Language></Languages>")});
    CcDynStringList tags;
    EXPECT_EQ(selector_->ListLanguageTags(tags), 0);
    EXPECT_EQ(Joined(tags), "de,en,fr");
}

} // namespace
