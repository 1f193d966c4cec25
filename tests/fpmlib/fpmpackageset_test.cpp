/*
 * Builds a package set from a database of four headers and checks lookup, duplicates, marks and
 * iteration by name. The fixture fills the database before each test, and a test then takes its
 * set from it, so headers added later need a set built after them. Packages come back through a
 * shared handle, out, which Find and the iterator's Next refill. Iteration results are sorted
 * before comparing, so no test depends on the order of the set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "databasetesting.h"
#include "fpmpackageset.h"

namespace {

class FpmPackageSet : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A is added twice with different descriptions, and the order matters: the test of
        // duplicates expects "first" to be the one kept, leaving three names from four headers.
        AddHeader(db, Header("A", "1", {}, El("Description", "first")));
        AddHeader(db, Header("B", "1"));
        AddHeader(db, Header("C", "1"));
        AddHeader(db, Header("A", "2", {}, El("Description", "second")));
    }

    // The names the iterator gives in this mode, sorted.
    static std::string Names(const FPMPackageSet& set, int mode)
    {
        std::vector<std::string> names;
        FPMPackageSetIterator it(set, mode);
        // Starts without a node and is filled by Next; the cast selects the constructor taking a
        // node over the one taking a path.
        FPMPackage p(static_cast<MarkupNode*>(nullptr));
        while (it.Next(p))
            names.push_back(p.GetName());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names)
            out += n;
        return out;
    }

    FPMDatabase db{0};
    FPMPackage out{static_cast<MarkupNode*>(nullptr)};
};

TEST_F(FpmPackageSet, KeepsTheFirstOfANameAndRefusesDuplicates)
{
    FPMPackageSet set(db);
    EXPECT_EQ(set.Count(), 3);
    ASSERT_EQ(set.Find("A", out), 0);
    EXPECT_STREQ(out.GetDescription(nullptr), "first");
    EXPECT_TRUE(out.IsBorrowed());
    // Names are compared with case. The failed lookup leaves out holding A, which is why the Add
    // after it meets a duplicate.
    EXPECT_EQ(set.Find("a", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(set.Add(out), FPM_ERR_EXISTS);
    FPMPackage nameless;
    LoadInto(nameless, Header("", "1"));
    EXPECT_EQ(set.Add(nameless), FPM_ERR_CORRUPT);
    EXPECT_EQ(set.AddAll(db), FPM_ERR_EXISTS);

    FPMPackageSet copy;
    EXPECT_EQ(copy.AddAll(set), 0);
    EXPECT_EQ(Names(copy, FPM_SET_ALL), "ABC");
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

struct ModeCase {
    int mode;
    const char* names;
};

// The fixture is already a test class, so the parameter comes in through the interface class and
// not through TestWithParam.
class FpmPackageSetModes : public FpmPackageSet, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FpmPackageSetModes, IteratorPassesByMark)
{
    FPMPackageSet set(db);
    EXPECT_EQ(set.SetMark("A", 1), 0);
    EXPECT_EQ(set.SetMark("A", 1), 0);
    EXPECT_EQ(set.SetMark("C", 1), 0);
    EXPECT_EQ(set.SetMark("C", 2), 0);  // only 1 marks
    EXPECT_EQ(set.SetMark("C", 0), 0);
    // At this point A alone is marked: marking it twice counts once, and C was cleared again.
    EXPECT_EQ(Names(set, GetParam().mode), GetParam().names);

    FPMPackageSet empty;
    FPMPackageSetIterator it(empty, GetParam().mode);
    EXPECT_EQ(it.Next(out), 0);
}

// Mode values outside the three named ones, here 7 and -1, pass all packages.
INSTANTIATE_TEST_SUITE_P(Modes, FpmPackageSetModes, ::testing::Values(
    ModeCase{FPM_SET_ALL, "ABC"}, ModeCase{FPM_SET_MARKED, "A"}, ModeCase{FPM_SET_UNMARKED, "BC"},
    ModeCase{7, "ABC"}, ModeCase{-1, "ABC"}));

TEST_F(FpmPackageSet, MarksFollowTheirPackages)
{
    FPMPackageSet set(db);
    EXPECT_EQ(set.SetMark("X", 1), FPM_ERR_NOTFOUND);
    EXPECT_EQ(set.IsMarked("X"), 0);
    ASSERT_EQ(set.SetMark("B", 1), 0);
    EXPECT_EQ(set.IsMarked("B"), 1);

    ASSERT_EQ(set.Find("B", out), 0);
    EXPECT_EQ(set.Remove("B"), 0);
    EXPECT_EQ(set.Remove("B"), FPM_ERR_NOTFOUND);
    EXPECT_EQ(set.IsMarked("B"), 0);
    // The handle can still be added after its package was removed. The old mark must not come back
    // with the name.
    ASSERT_EQ(set.Add(out), 0);
    EXPECT_EQ(set.IsMarked("B"), 0);

    set.SetMark("A", 1);
    set.SetMark("C", 1);
    set.ClearMarks();
    EXPECT_EQ(Names(set, FPM_SET_MARKED), "");
    EXPECT_EQ(set.Count(), 3);
}

TEST_F(FpmPackageSet, IteratorSkipsNamesRemovedSinceItStarted)
{
    FPMPackageSet set(db);
    FPMPackageSetIterator it(set, FPM_SET_ALL);
    ASSERT_EQ(set.Remove("B"), 0);
    FPMPackage tmp;
    LoadInto(tmp, Header("D", "1"));
    // D joins after the iterator was made and must not be seen, so the iterator works from the
    // names present at its start.
    ASSERT_EQ(set.Add(tmp), 0);
    std::string seen;
    while (it.Next(out))
        seen += out.GetName();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, "AC");
}

TEST_F(FpmPackageSet, FindsLanguagePacksAmongItsPackages)
{
    const std::string de = El("Languages", El("Language", El("Langtag", "DE") + El("Name", "A") + El("Version", "1")));
    AddHeader(db, Header("A-de", "1", {}, de));
    FPMPackageSet set(db);
    // The pack is found by the entry in its Languages element, which names A, version 1 and DE;
    // the result is the package carrying that entry, "A-de", and not A itself.
    ASSERT_EQ(set.FindLanguagePack("A", "1", "DE", out), 0);
    EXPECT_STREQ(out.GetName(), "A-de");
    EXPECT_EQ(set.FindLanguagePack("A", "1", "FR", out), FPM_ERR_NOTFOUND);
}

} // namespace
