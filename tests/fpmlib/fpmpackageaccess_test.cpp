/*
 * Loads small tab-indented markup headers into FPMPackage objects and compares what the getters,
 * setters, platform match and text replacement make of them. Helpers fold a result code and the
 * list filled beside it into one string such as "0|one|two", so a table row can state both as one
 * value. Parameterized suites hold the tables for optional elements, descriptions by language and
 * platform patterns. The plain tests change a package and read it back, or work on one whose file
 * could not be read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmpackage.h"
#include "fpmplatform.h"
#include "markupnode.h"
#include "packagefiles.h"
#include "tempmachine.h"
#include "databasetesting.h"

namespace {

// Copies the entries in index order into plain strings, which the helpers below can join; an empty
// list gives an empty vector.
std::vector<std::string> Items(const CcStringCollection& list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

// One optional element: a header with it, the reading it gives, and the
// reading of a header without it.
struct OptionalCase {
    // A label for failure output, which is why it may say more than the tag, as in "PreStart as
    // text"; the markup comes from fragment alone.
    const char* element;
    std::string fragment;
    std::function<std::string(const FPMPackage&)> read;
    std::string with;
    std::string without;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const OptionalCase& c, std::ostream* os) { *os << c.element; }

// The seeded entry tells a list that was left alone from one that was emptied. An absent element
// gives 7 and keeps the seed, "7|untouched"; an empty element gives 0 and clears it, so the string
// is just "0".
std::string Steps(int (FPMPackage::*get)(CcStringCollection&) const, const FPMPackage& p)
{
    CcDynStringList list;
    list.Append("untouched");
    const int rc = (p.*get)(list);
    std::string out = std::to_string(rc);
    for (const std::string& s : Items(list))
        out += "|" + s;
    return out;
}

// Starts from an empty list, so unlike Steps it cannot show whether a getter clears earlier
// entries. The getter is any callable taking the package and the list, which lets the table pass
// lambdas.
template <typename Get>
std::string Strings(Get get, const FPMPackage& p)
{
    CcDynStringList list;
    const int rc = get(p, list);
    std::string out = std::to_string(rc);
    for (const std::string& s : Items(list))
        out += "|" + s;
    return out;
}

// Each flag has a fixed position, so a wrong one shows by its place. R is there without any flag
// element, because UnRestartable switches it off: "----R" becomes "-----".
std::string Flags(const FPMPackage& p)
{
    return std::string(p.IsSelectable() ? "S" : "-") + (p.IsLocalizable() ? "L" : "-")
        + (p.IsBundle() ? "B" : "-") + (p.IsPatch() ? "P" : "-") + (p.IsRestartable() ? "R" : "-");
}

// Holds just a name, so the reading without the element comes from a loaded tree and not from an
// empty package. Fragments are appended after it at the same depth, one tab in.
const std::string kBase = "\t<Name>\n\t\tbase\n\t</Name>\n";

class OptionalElement : public ::testing::TestWithParam<OptionalCase> {};

TEST_P(OptionalElement, ReadsWithAndWithout)
{
    const OptionalCase& c = GetParam();
    FPMPackage with;
    LoadInto(with, kBase + c.fragment);
    EXPECT_EQ(c.read(with), c.with);
    // A second package is used so that nothing from the first load can reach the reading without
    // the element.
    FPMPackage without;
    LoadInto(without, kBase);
    EXPECT_EQ(c.read(without), c.without);
}

// An absent element reads as null for text, 0 for the size and 7 for the step lists, while the
// other lists give 0 and no entries. A step element may hold plain text, which is one step, or
// children whose texts are the steps. The empty B in PostInstall adds no step and is no error,
// whereas the empty D in Devices turns the result into 5, with dev1 and dev2 still delivered.
INSTANTIATE_TEST_SUITE_P(Header, OptionalElement, ::testing::Values(
    OptionalCase{"Version", "\t<Version>\n\t\t2.1.0\n\t</Version>\n",
                 [](const FPMPackage& p) { return Str(p.GetVersion()); }, "2.1.0", "<null>"},
    OptionalCase{"Filename", "\t<Filename>\n\t\tC:\\pkgs\\Å.fpm\n\t</Filename>\n",
                 [](const FPMPackage& p) { return Str(p.GetFilename()); }, "C:\\pkgs\\Å.fpm", "<null>"},
    OptionalCase{"Description", "\t<Description>\n\t\tFunzionalità &amp; данных\n\t</Description>\n",
                 [](const FPMPackage& p) { return Str(p.GetDescription(nullptr)); },
                 "Funzionalità & данных", "<null>"},
    OptionalCase{"FileSize", "\t<FileSize>\n\t\t123456\n\t</FileSize>\n",
                 [](const FPMPackage& p) { return std::to_string(p.GetFileSize()); }, "123456", "0"},
    OptionalCase{"Selectable", "\t<Selectable/>\n", Flags, "S---R", "----R"},
    OptionalCase{"Localizable", "\t<Localizable>\n\t</Localizable>\n", Flags, "-L--R", "----R"},
    OptionalCase{"FPMBundle", "\t<FPMBundle/>\n", Flags, "--B-R", "----R"},
    OptionalCase{"Patch", "\t<Patch/>\n", Flags, "---PR", "----R"},
    OptionalCase{"UnRestartable", "\t<UnRestartable/>\n", Flags, "-----", "----R"},
    OptionalCase{"PreStart as text", "\t<PreStart>\n\t\tcmd /c x.bat\n\t</PreStart>\n",
                 [](const FPMPackage& p) { return Steps(&FPMPackage::GetPreStart, p); }, "0|cmd /c x.bat",
                 "7|untouched"},
    OptionalCase{"PostInstall as children",
                 "\t<PostInstall>\n\t\t<A>\n\t\t\tone\n\t\t</A>\n\t\t<B/>\n\t\t<C>\n\t\t\ttwo\n\t\t</C>\n\t</PostInstall>\n",
                 [](const FPMPackage& p) { return Steps(&FPMPackage::GetPostInstall, p); }, "0|one|two",
                 "7|untouched"},
    OptionalCase{"PreRemove empty", "\t<PreRemove/>\n",
                 [](const FPMPackage& p) { return Steps(&FPMPackage::GetPreRemove, p); }, "0", "7|untouched"},
    OptionalCase{"PostVerify", "\t<PostVerify>\n\t\tcheck\n\t</PostVerify>\n",
                 [](const FPMPackage& p) { return Steps(&FPMPackage::GetPostVerify, p); }, "0|check",
                 "7|untouched"},
    OptionalCase{"Devices", "\t<Devices>\n\t\t<D>\n\t\t\tdev1\n\t\t</D>\n\t\t<D/>\n\t\t<E>\n\t\t\tdev2\n\t\t</E>\n\t</Devices>\n",
                 [](const FPMPackage& p) {
                     return Strings([](const FPMPackage& q, CcDynStringList& l) { return q.GetDevices(l); }, p);
                 },
                 "5|dev1|dev2", "0"},
    OptionalCase{"Predecessors",
                 "\t<Predecessors>\n\t\t<P>\n\t\t\t<Name>\n\t\t\t\told\n\t\t\t</Name>\n\t\t</P>\n\t\t<P/>\n\t</Predecessors>\n",
                 [](const FPMPackage& p) {
                     // A predecessor's text sits one level deeper than a device's, in a Name
                     // child. The second P has none, so the result is 5 while "old" is still
                     // listed.
                     return Strings([](const FPMPackage& q, CcDynStringList& l) { return q.GetPredecessors(l); }, p);
                 },
                 "5|old", "0"},
    OptionalCase{"Platforms",
                 "\t<Platforms>\n\t\t<Platform>\n\t\t\twin-nt-*-i386\n\t\t</Platform>\n\t</Platforms>\n",
                 [](const FPMPackage& p) {
                     return Strings([](const FPMPackage& q, CcDynStringList& l) { return q.GetPlatforms(l); }, p);
                 },
                 "0|win-nt-*-i386", "0"},
    OptionalCase{"Dependencies",
                 "\t<Dependencies>\n\t\t<Dependency>\n\t\t\t<Name>\n\t\t\t\tcore\n\t\t\t</Name>\n\t\t\t<Version>\n\t\t\t\t1.2+\n"
                 "\t\t\t</Version>\n\t\t\t<Slave/>\n\t\t</Dependency>\n\t\t<Dependency>\n\t\t\t<Version>\n\t\t\t\t9\n"
                 "\t\t\t</Version>\n\t\t</Dependency>\n\t\t<X>\n\t\t\t<Name>\n\t\t\t\tlib\n\t\t\t</Name>\n\t\t</X>\n"
                 "\t</Dependencies>\n",
                 [](const FPMPackage& p) {
                     FPMDependencyList list;
                     return DependencyText(p.GetDependencies(list), list);
                 },
                 "5|core@1.2+*|lib@", "0"},
    OptionalCase{"Languages",
                 "\t<Languages>\n\t\t<Language>\n\t\t\t<Langtag>\n\t\t\t\tDE\n\t\t\t</Langtag>\n\t\t\t<Name>\n\t\t\t\tcore\n"
                 "\t\t\t</Name>\n\t\t\t<Version>\n\t\t\t\t3\n\t\t\t</Version>\n\t\t</Language>\n\t</Languages>\n",
                 [](const FPMPackage& p) {
                     // The entry has no Slave element, yet the text ends in a star: a language
                     // dependency is delivered with that mark set. Its Langtag does not appear in
                     // the dependency.
                     FPMDependencyList list;
                     return DependencyText(p.GetLanguageDependencies(list), list);
                 },
                 "0|core@3*", "0"},
    OptionalCase{"Files",
                 "\t<Files>\n\t\t<File>\n\t\t\t<Name>\n\t\t\t\tbin/a\n\t\t\t</Name>\n\t\t\t<SHASum>\n\t\t\t\tabc\n\t\t\t</SHASum>\n"
                 "\t\t\t<Mode>\n\t\t\t\t100755\n\t\t\t</Mode>\n\t\t</File>\n\t</Files>\n",
                 [](const FPMPackage& p) {
                     FPMFileList list;
                     // Mode text is read as octal, so "100755" must give 0100755, which is 33261
                     // in decimal and is what to_string prints on both sides.
                     std::string out = std::to_string(p.GetFiles(list, 1));
                     for (int32_t i = 0; i < list.Count(); ++i)
                         out += "|" + std::string(list.GetAt(i)->name.GetBuffer()) + ":"
                             + list.GetAt(i)->shasum.GetBuffer() + ":" + std::to_string(list.GetAt(i)->mode);
                     return out;
                 },
                 "0|bin/a:abc:" + std::to_string(0100755), "0"}));

struct DescriptionCase {
    const char* what;
    std::string description;       // content of "Description"
    std::vector<const char*> langs;  // empty: no list
    // True passes a null pointer in place of the list. An empty langs with noList false passes a
    // real list without entries, and the getters may treat the two differently, so a case has to
    // choose one.
    bool noList;
    std::string expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.what; }

class Description : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, ChoosesByLanguage)
{
    const DescriptionCase& c = GetParam();
    FPMPackage p;
    // The same content goes under Description and Patch, so both getters must follow one rule and
    // can share the expected text.
    LoadInto(p, "\t<Description>\n" + c.description + "\t</Description>\n\t<Patch>\n" + c.description
                 + "\t</Patch>\n");
    CcDynStringList langs;
    for (const char* l : c.langs)
        langs.Append(l);
    EXPECT_EQ(Str(p.GetDescription(c.noList ? nullptr : &langs)), c.expected);
    EXPECT_EQ(Str(p.GetPatchDescription(c.noList ? nullptr : &langs)), c.expected);
}

const std::string kDeEn = "\t\t<DE>\n\t\t\tdeutsch\n\t\t</DE>\n\t\t<EN>\n\t\t\tenglish\n\t\t</EN>\n";
const std::string kDeFr = "\t\t<DE>\n\t\t\tdeutsch\n\t\t</DE>\n\t\t<FR>\n\t\t\tfrancais\n\t\t</FR>\n";

// Plain text is returned whatever the list says. With language children the list is tried in
// order, then EN: for FR, DE against DE and EN, FR is missing and "deutsch" is found. Without EN a
// list that matches nothing falls back to the first child, but a null list gives null.
INSTANTIATE_TEST_SUITE_P(Languages, Description, ::testing::Values(
    DescriptionCase{"plain text, a list", "\t\tplain\n", {"FR"}, false, "plain"},
    DescriptionCase{"plain text, no list", "\t\tplain\n", {}, true, "plain"},
    DescriptionCase{"first listed present", kDeEn, {"FR", "DE"}, false, "deutsch"},
    DescriptionCase{"none listed present: EN", kDeEn, {"FR"}, false, "english"},
    DescriptionCase{"no list: EN", kDeEn, {}, true, "english"},
    DescriptionCase{"empty list: EN", kDeEn, {}, false, "english"},
    DescriptionCase{"no EN: first language", kDeFr, {"IT"}, false, "deutsch"},
    DescriptionCase{"no EN, no list: none", kDeFr, {}, true, "<null>"}));

// The text of Description is no substitute: without a Patch element the result is null.
TEST(FpmPackageAccess, PatchDescriptionNeedsThePatchElement)
{
    FPMPackage p;
    LoadInto(p, "\t<Description>\n\t\ttext\n\t</Description>\n");
    EXPECT_EQ(p.GetPatchDescription(nullptr), nullptr);
}

TEST(FpmPackageAccess, FileListModesBackupsAndMissingNames)
{
    FPMPackage p;
    // Four entries cover the edge cases: "a" has an empty Backup, the second has a checksum but no
    // name, "b" has a named Backup and a mode without the leading zero, and "c" has no mode.
    LoadInto(p,
             "\t<Files>\n"
             "\t\t<File>\n\t\t\t<Name>\n\t\t\t\ta\n\t\t\t</Name>\n\t\t\t<Mode>\n\t\t\t\t0644\n\t\t\t</Mode>\n"
             "\t\t\t<Backup/>\n\t\t</File>\n"
             "\t\t<File>\n\t\t\t<SHASum>\n\t\t\t\tx\n\t\t\t</SHASum>\n\t\t</File>\n"
             "\t\t<File>\n\t\t\t<Name>\n\t\t\t\tb\n\t\t\t</Name>\n\t\t\t<Mode>\n\t\t\t\t644\n\t\t\t</Mode>\n"
             "\t\t\t<Backup>\n\t\t\t\t<Name>\n\t\t\t\t\tb.bak\n\t\t\t\t</Name>\n\t\t\t\t<SHASum>\n\t\t\t\t\tf00\n"
             "\t\t\t\t</SHASum>\n\t\t\t</Backup>\n\t\t</File>\n"
             "\t\t<File>\n\t\t\t<Name>\n\t\t\t\tc\n\t\t\t</Name>\n\t\t</File>\n"
             "\t</Files>\n");
    // Carries its own equality so that whole vectors can be compared, which checks order and
    // number of entries along with their fields.
    struct Seen {
        std::string name, shasum;
        int mode;
        bool operator==(const Seen& o) const { return name == o.name && shasum == o.shasum && mode == o.mode; }
    };
    // Reads into a new list on each call, so entries from the run without backups cannot turn up
    // in the run with them.
    auto walk = [&](int withBackups, std::vector<Seen>& out) {
        FPMFileList list;
        const int rc = p.GetFiles(list, withBackups);
        for (int32_t i = 0; i < list.Count(); ++i)
            out.push_back({list.GetAt(i)->name.GetBuffer(), list.GetAt(i)->shasum.GetBuffer(), list.GetAt(i)->mode});
        return rc;
    };
    std::vector<Seen> plain, backups;
    EXPECT_EQ(walk(0, plain), FPM_ERR_CORRUPT);
    // The nameless entry is left out and the result is FPM_ERR_CORRUPT, but the entries after it
    // are still read. "0644" and "644" give the same octal mode, and a missing mode reads as 0.
    EXPECT_EQ(plain, (std::vector<Seen>{{"a", "", 0644}, {"b", "", 0644}, {"c", "", 0}}));
    EXPECT_EQ(walk(1, backups), FPM_ERR_CORRUPT);
    // A backup follows directly after its own file. It brings just its name: the f00 in the markup
    // does not appear and the mode is 0. The empty Backup of "a" adds no entry.
    EXPECT_EQ(backups, (std::vector<Seen>{{"a", "", 0644}, {"b", "", 0644}, {"b.bak", "", 0}, {"c", "", 0}}));
}

TEST(FpmPackageAccess, SettersReplaceContentAndListsRoundTrip)
{
    FPMPackage p;
    LoadInto(p, "\t<Description>\n\t\t<EN>\n\t\t\told\n\t\t</EN>\n\t</Description>\n");
    // Setting plain text replaces the language children too; were EN left in place, the element
    // would hold both forms.
    EXPECT_EQ(p.SetDescription("new"), 0);
    EXPECT_EQ(Str(p.GetDescription(nullptr)), "new");
    EXPECT_EQ(MarkupNode::FindPath(p.GetNode(), "Description/EN"), nullptr);
    EXPECT_EQ(p.SetName("n"), 0);
    // A second set must replace the first text, so the name reads "m".
    EXPECT_EQ(p.SetName("m"), 0);
    EXPECT_EQ(Str(p.GetName()), "m");
    // The size is signed and a negative value survives the trip through text.
    EXPECT_EQ(p.SetFileSize(-42), 0);
    EXPECT_EQ(p.GetFileSize(), -42);
    EXPECT_EQ(p.SetPreStart("go"), 0);
    EXPECT_EQ(Steps(&FPMPackage::GetPreStart, p), "0|go");

    FPMDependencyList deps;
    AddDependency(deps, "core", "1.0", 1);
    AddDependency(deps, "lib", "", 0);
    EXPECT_EQ(p.SetDependencies(deps), 0);
    FPMDependencyList back;
    EXPECT_EQ(DependencyText(p.GetDependencies(back), back), "0|core@1.0*|lib@");
    // The nameless dependency makes the setter refuse the list as a whole, where the getter would
    // drop such an entry and deliver the rest.
    AddDependency(deps, "", "3", 0);
    EXPECT_EQ(p.SetDependencies(deps), FPM_ERR_CORRUPT);

    FPMLanguage l;
    l.langtag = "DE";
    l.name = "core";
    l.version = "2";
    EXPECT_EQ(p.AddLanguage(l), 0);
    // The same object is added again with another tag, giving two entries; index 1 must then be
    // the FR one, so entries are appended in order.
    l.langtag = "FR";
    EXPECT_EQ(p.AddLanguage(l), 0);
    FPMLanguageList langs;
    EXPECT_EQ(p.GetLanguages(langs), 0);
    ASSERT_EQ(langs.Count(), 2);
    EXPECT_STREQ(langs.GetAt(1)->langtag.GetBuffer(), "FR");
    l.name = "";
    langs.Append(&l);
    // A refused list must leave the tree as it was: the two languages added before are still there
    // when read into a new list.
    EXPECT_EQ(p.SetLanguages(langs), FPM_ERR_CORRUPT);
    FPMLanguageList two;
    EXPECT_EQ(p.GetLanguages(two), 0);
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(p.AddLanguage(l), 0);  // an incomplete entry spoils the dependencies
    FPMDependencyList fromLangs;
    // One bad entry empties this result although the two before it are complete. GetDependencies
    // differs here, since it keeps its good entries beside the error.
    EXPECT_EQ(p.GetLanguageDependencies(fromLangs), FPM_ERR_CORRUPT);
    EXPECT_EQ(fromLangs.Count(), 0);
    p.RemoveLanguages();
    // The element itself has to go, not just its entries.
    EXPECT_EQ(MarkupNode::Find(p.GetNode(), "Languages"), nullptr);

    CcDynStringList platforms;
    platforms.Append("win-nt-5.1-i386");
    platforms.Append("win-9x-*-i386");
    EXPECT_EQ(p.SetPlatforms(platforms), 0);
    EXPECT_EQ(Strings([](const FPMPackage& q, CcDynStringList& ls) { return q.GetPlatforms(ls); }, p),
              "0|win-nt-5.1-i386|win-9x-*-i386");
}

TEST(FpmPackageAccess, FlagsSetAndCleared)
{
    FPMPackage p;
    EXPECT_TRUE(p.IsEmpty());
    // Clearing a flag that was never set must not create anything, so the package still counts as
    // empty.
    EXPECT_EQ(p.SetPatch(0), 0);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.SetSelectable(1), 0);
    // Setting twice and clearing once below must leave no Selectable element, so the second call
    // may not add another that outlives the clearing.
    EXPECT_EQ(p.SetSelectable(1), 0);
    EXPECT_EQ(p.SetBundle(1), 0);
    EXPECT_EQ(p.SetLocalizable(1), 0);
    EXPECT_EQ(p.SetPatch(1), 0);
    EXPECT_EQ(Flags(p), "SLBPR");
    EXPECT_EQ(p.SetSelectable(0), 0);
    EXPECT_EQ(p.SetBundle(0), 0);
    EXPECT_EQ(Flags(p), "-L-PR");
    EXPECT_EQ(MarkupNode::Find(p.GetNode(), "Selectable"), nullptr);
}

// A package whose file cannot be read has no node at all, unlike a default-constructed one, which
// is empty but accepts setters. Getters give null or leave the list alone, setters report
// FPM_ERR_MEMORY and AddLanguage reports FPM_ERR_INTERNAL. The platform still matches, as for a
// header without Platforms.
TEST(FpmPackageAccess, NoTreeReadsNothingAndSettersFail)
{
    FPMPackage p("/nonexistent/kvq/none.fpm");
    EXPECT_EQ(p.Get(), FPM_ERR_IO);
    EXPECT_EQ(p.GetNode(), nullptr);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.GetName(), nullptr);
    EXPECT_EQ(p.GetDescription(nullptr), nullptr);
    EXPECT_EQ(Steps(&FPMPackage::GetPreStart, p), "7|untouched");
    EXPECT_EQ(p.SetName("x"), FPM_ERR_MEMORY);
    EXPECT_EQ(p.SetSelectable(1), FPM_ERR_MEMORY);
    FPMLanguage l;
    EXPECT_EQ(p.AddLanguage(l), FPM_ERR_INTERNAL);
    EXPECT_TRUE(p.MatchesPlatform());
}

struct AccessPlatformCase {
    const char* what;
    // An empty string is not the same as "-": it produces a Platforms element with no entries,
    // which matches no platform.
    std::string platforms;  // content of "Platforms"; "-" for no element
    bool matches;
};

void PrintTo(const AccessPlatformCase& c, std::ostream* os) { *os << c.what; }

class Platform : public ::testing::TestWithParam<AccessPlatformCase> {};

TEST_P(Platform, Matches)
{
    const AccessPlatformCase& c = GetParam();
    TempMachine machine;  // seeded as NT 5.1
    ASSERT_TRUE(machine.Ok());
    // The patterns are chosen for this text; with any other descriptor the expected outcomes would
    // mean nothing, so the test stops here.
    ASSERT_STREQ(FPMCurrentPlatform().GetText(), "win-nt-5.1-i386");
    FPMPackage p;
    LoadInto(p, c.platforms == "-" ? kBase : kBase + "\t<Platforms>\n" + c.platforms + "\t</Platforms>\n");
    EXPECT_EQ(p.MatchesPlatform(), c.matches);
}

// One matching entry is enough and empty ones are passed over. In the last case the 9x entry fails
// and "win-nt-5+-i386" then accepts 5.1. Once the element exists, having no usable entry means no
// match.
INSTANTIATE_TEST_SUITE_P(Patterns, Platform, ::testing::Values(
    AccessPlatformCase{"no Platforms", "-", true},
    AccessPlatformCase{"empty Platforms", "", false},
    AccessPlatformCase{"only empty entries", "\t\t<Platform/>\n\t\t<Platform>\n\t\t</Platform>\n", false},
    AccessPlatformCase{"other platform", "\t\t<Platform>\n\t\t\twin-9x-*-i386\n\t\t</Platform>\n", false},
    AccessPlatformCase{"a later entry matches",
                 "\t\t<Platform/>\n\t\t<Platform>\n\t\t\twin-9x-*-i386\n\t\t</Platform>\n"
                 "\t\t<Platform>\n\t\t\twin-nt-5+-i386\n\t\t</Platform>\n",
                 true}));

TEST(FpmPackageAccess, ReplaceTextEverywhereWithoutRescanning)
{
    FPMPackage p;
    LoadInto(p, "\t<Name>\n\t\t%ROOT%x%ROOT%\n\t</Name>\n\t<InstallRoot>\n\t\t%ROOT%\\bin\n\t</InstallRoot>\n"
                "\t<Files>\n\t\t<File>\n\t\t\t<Name>\n\t\t\t\ta%ROOT%\n\t\t\t</Name>\n\t\t</File>\n\t</Files>\n");
    // The replacement contains the search text, so scanning must go on behind what was inserted;
    // starting over would find "%ROOT%" again without end. Both occurrences in Name change, each
    // once.
    EXPECT_EQ(p.ReplaceText("%ROOT%", "[%ROOT%]"), 0);
    EXPECT_EQ(Str(p.GetName()), "[%ROOT%]x[%ROOT%]");
    // Text is a child node whose name is the text itself, hence the star at the end of the path.
    EXPECT_EQ(Str(MarkupNode::GetName(MarkupNode::FindPath(p.GetNode(), "InstallRoot/*"))), "[%ROOT%]\\bin");
    EXPECT_EQ(Str(MarkupNode::GetName(MarkupNode::FindPath(p.GetNode(), "Files/File/Name/*"))), "a[%ROOT%]");
    EXPECT_EQ(p.ReplaceText("File", "Entry"), 0);  // element names too
    // Matching is by substring, so "Files" becomes "Entrys" while "File" becomes "Entry".
    EXPECT_NE(MarkupNode::FindPath(p.GetNode(), "Entrys/Entry/Name"), nullptr);
    EXPECT_EQ(p.ReplaceText("", "x"), FPM_ERR_ARGUMENT);
}

} // namespace
