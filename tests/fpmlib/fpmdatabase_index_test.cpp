/*
 * Checks how FPMDatabase answers lookups by name, version, file, device and language pack, and how
 * the answers change as entries are added, taken and removed. One fixture fills a database with
 * five entries in which two versions of A compete and two entries tie as B 2.0, so that the choice
 * between rivals can be seen. The lookups report through a shared FPMPackage, out, which the tests
 * then read. Platform checking on Add is tested apart, on a database built for each case.
 */
#include <gtest/gtest.h>

#include "databasetesting.h"
#include "fpmlogreader.h"

namespace {

class FpmDatabaseIndex : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, so the base's preparation runs only because it is
        // called here, ahead of the first entry.
        DatabaseTest::SetUp();
        // The two As differ in version and file, and only 1.2 has a device; the two Bs tie on
        // version and differ in file and description, which is how the tests tell them apart.
        AddHeader(db, Header("A", "1.0", {FileEl("C:\\a\\one")}, El("Description", "first A")));
        AddHeader(db, Header("A", "1.2", {FileEl("C:\\a\\two")}, El("Devices", El("Device", "usb:1"))));
        AddHeader(db, Header("B", "2.0", {FileEl("C:\\b")}, El("Description", "first B")));
        AddHeader(db, Header("B", "2.0", {FileEl("C:\\b2")}, El("Description", "second B")));
        // C is the one entry here with a Patch element, which the patch rule of FindVersion looks
        // at.
        AddHeader(db, Header("C", "3.1.0.4", {FileEl("C:\\c")}, El("Patch", "fix")));
    }

    FPMDatabase db{0};
    // Starts without a tree. A successful lookup makes it a view of the database's own entry, so
    // what it shows belongs to db.
    FPMPackage out{static_cast<MarkupNode*>(nullptr)};
};

// The name index holds one entry per name: 1.2 displaces 1.0 for A, while an equal version does
// not displace the B added first. Names, like paths, are matched with their case, and a null name
// is simply not found.
TEST_F(FpmDatabaseIndex, NameIndexKeepsTheHighestVersionAndTheFirstOfEquals)
{
    ASSERT_EQ(db.FindPackage("A", out), 0);
    EXPECT_STREQ(out.GetVersion(), "1.2");
    EXPECT_TRUE(out.IsBorrowed());
    ASSERT_EQ(db.FindPackage("B", out), 0);
    EXPECT_STREQ(out.GetDescription(nullptr), "first B");
    EXPECT_EQ(db.FindPackage("a", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.FindPackage(nullptr, out), FPM_ERR_NOTFOUND);

    // Only the indexed entries' files and devices are indexed.
    EXPECT_EQ(db.FindByFile("C:\\a\\one", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.FindByFile("C:\\b2", out), FPM_ERR_NOTFOUND);
    ASSERT_EQ(db.FindByFile("C:\\a\\two", out), 0);
    EXPECT_STREQ(out.GetVersion(), "1.2");
    EXPECT_EQ(db.FindByFile("c:\\a\\two", out), FPM_ERR_NOTFOUND);
    ASSERT_EQ(db.FindByDevice("usb:1", out), 0);
    EXPECT_STREQ(out.GetName(), "A");
    EXPECT_EQ(db.FindByDevice("usb:2", out), FPM_ERR_NOTFOUND);
}

// One lookup and its outcome; found is null where rc is an error, since there is then no entry to
// compare.
struct VersionCase {
    const char* name;
    const char* version;
    int patchRule;
    int rc;
    const char* found;  // the version of the entry found
};

class FpmDatabaseFindVersion : public FpmDatabaseIndex,
                               public ::testing::WithParamInterface<VersionCase> {};

TEST_P(FpmDatabaseFindVersion, FindsTheQualifyingEntry)
{
    const VersionCase& c = GetParam();
    ASSERT_EQ(db.FindVersion(c.name, c.version, out, c.patchRule), c.rc);
    if (c.rc == 0) {
        EXPECT_STREQ(out.GetVersion(), c.found);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FpmDatabaseFindVersion, ::testing::Values(
    VersionCase{"A", nullptr, 0, 0, "1.2"},
    VersionCase{"A", "", 0, 0, "1.2"},
    VersionCase{"A", "1.0", 0, 0, "1.0"},
    VersionCase{"A", "1.2", 0, 0, "1.2"},
    VersionCase{"A", "1.1", 0, FPM_ERR_NOTFOUND, nullptr},
    VersionCase{"A", "1.0+", 0, 0, "1.2"},
    // With the patch rule an unpatched entry qualifies at any version.
    VersionCase{"A", "9.9", 1, 0, "1.2"},
    VersionCase{"C", "3.1.0.9", 1, 0, "3.1.0.4"},
    VersionCase{"C", "3.1.0.9", 0, FPM_ERR_NOTFOUND, nullptr},
    VersionCase{"C", "3.2", 1, FPM_ERR_NOTFOUND, nullptr},
    VersionCase{"X", "1.0", 0, FPM_ERR_NOTFOUND, nullptr}));

// Adding an entry reports no index trouble by itself; the next lookup does, whichever kind it is.
// That lookup returns the error even where its own target is intact, and the one after it works on
// the index as built.
TEST_F(FpmDatabaseIndex, RebuildErrorsAreReturnedOnceWithoutLooking)
{
    AddHeader(db, Header("", "1.0", {FileEl("C:\\nameless")}));
    EXPECT_EQ(db.FindPackage("A", out), FPM_ERR_CORRUPT);
    EXPECT_EQ(db.FindPackage("A", out), 0);

    // This header has a name but no Files element, which counts as corrupt, unlike an empty file
    // list.
    AddHeader(db, El("Name", "NoFiles") + El("Version", "1"));
    EXPECT_EQ(db.FindByFile("C:\\a\\two", out), FPM_ERR_CORRUPT);
    EXPECT_EQ(db.FindByFile("C:\\a\\two", out), 0);
    EXPECT_STREQ(out.GetName(), "A");

    // A path claimed twice stays with the earlier entry.
    AddHeader(db, Header("D", "1", {FileEl("C:\\b")}));
    // The device asked for is indexed and has nothing to do with the clash over C:\b, yet this
    // call returns the error because it is the first after the addition.
    EXPECT_EQ(db.FindByDevice("usb:1", out), FPM_ERR_INTERNAL);
    EXPECT_EQ(FpmLogMessages(machine).back(), "FPM_ERR_INTERNAL\n");
    ASSERT_EQ(db.FindByFile("C:\\b", out), 0);
    EXPECT_STREQ(out.GetName(), "B");
}

TEST_F(FpmDatabaseIndex, FindLanguagePackTakesTheHighestQualifyingEntry)
{
    const std::string de = El("Languages", El("Language", El("Langtag", "DE") + El("Name", "A") + El("Version", "1.2")));
    AddHeader(db, Header("A-de", "1.0", {}, de));
    AddHeader(db, Header("A-de", "1.1", {}, de));
    AddHeader(db, Header("A-de", "0.9", {}, de));
    ASSERT_EQ(db.FindLanguagePack("A", "1.2", "DE", out), 0);
    EXPECT_STREQ(out.GetVersion(), "1.1");
    EXPECT_EQ(db.FindLanguagePack("A", "1.2", "de", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.FindLanguagePack("A", "1.0", "DE", out), FPM_ERR_NOTFOUND);
    // A Language without Name and Version fails the whole search, even though a matching pack is
    // present.
    AddHeader(db, Header("Broken", "1", {}, El("Languages", El("Language", El("Langtag", "FR")))));
    EXPECT_EQ(db.FindLanguagePack("A", "1.2", "DE", out), FPM_ERR_CORRUPT);
}

TEST_F(FpmDatabaseIndex, RemoveTakeAndClearChangeTheIndexes)
{
    // Removes the indexed entry, which is 1.2; 1.0 then moves up and its file becomes findable. It
    // takes a second call to remove the name altogether.
    ASSERT_EQ(db.Remove("A"), 0);
    ASSERT_EQ(db.FindPackage("A", out), 0);
    EXPECT_STREQ(out.GetVersion(), "1.0");
    ASSERT_EQ(db.FindByFile("C:\\a\\one", out), 0);
    EXPECT_EQ(db.Remove("A"), 0);
    EXPECT_EQ(db.Remove("A"), FPM_ERR_NOTFOUND);

    FPMPackage taken;
    // Take hands the entry over: the package owns its tree afterwards, and the database no longer
    // finds the name or the file.
    ASSERT_EQ(db.Take("C", taken), 0);
    EXPECT_FALSE(taken.IsBorrowed());
    EXPECT_STREQ(taken.GetVersion(), "3.1.0.4");
    EXPECT_EQ(db.FindByFile("C:\\c", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.Take("C", taken), FPM_ERR_NOTFOUND);
    EXPECT_EQ(Versions(db), "B@2.0|B@2.0");

    // RemovePackage takes only views of this database's own entries.
    FPMDatabase other(0);
    AddHeader(other, Header("B", "2.0"));
    // This view has the same name and version as entries in db but points into another database,
    // so identity of the entry decides and not its contents.
    FPMPackage foreign(static_cast<MarkupNode*>(nullptr));
    ASSERT_EQ(other.FindPackage("B", foreign), 0);
    EXPECT_EQ(db.RemovePackage(foreign), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.RemovePackage(taken), FPM_ERR_NOTFOUND);
    ASSERT_EQ(db.FindPackage("B", out), 0);
    // The view's entry goes away with this call, so out is switched to an empty tree of its own
    // and doesn't keep pointing at the removed one.
    ASSERT_EQ(db.RemovePackage(out), 0);
    EXPECT_FALSE(out.IsBorrowed());
    EXPECT_TRUE(out.IsEmpty());
    ASSERT_EQ(db.FindPackage("B", out), 0);
    EXPECT_STREQ(out.GetDescription(nullptr), "second B");

    EXPECT_EQ(db.Clear(), 0);
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.FindPackage("B", out), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.FindByFile("C:\\b2", out), FPM_ERR_NOTFOUND);
}

TEST_F(FpmDatabaseIndex, AddCopiesAndAddAllOfItselfEnds)
{
    FPMPackage empty(static_cast<MarkupNode*>(nullptr));
    EXPECT_EQ(db.Add(empty), FPM_ERR_ARGUMENT);
    // Source and target are the same list, which grows during the copying; the five original
    // entries are copied once, giving 10.
    EXPECT_EQ(db.AddAll(db), 0);
    EXPECT_EQ(db.Count(), 10);

    FPMDatabaseIterator it(db);
    EXPECT_EQ(it.Remaining(), 10);
    // Nine steps leave one entry, the copy of C, because the copies follow the originals in order.
    // At the end Next returns 0 and not an error.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(it.Next(out), 1);
    EXPECT_EQ(it.Remaining(), 1);
    EXPECT_EQ(it.Next(out), 1);
    EXPECT_STREQ(out.GetName(), "C");
    EXPECT_EQ(it.Next(out), 0);
    EXPECT_EQ(it.Remaining(), 0);
}

// check goes to the database's constructor and switches the platform test on or off.
struct PlatformCase {
    int check;
    const char* platforms;  // the "Platforms" element's inner text, or null for none
    int rc;
};

class FpmDatabasePlatform : public DatabaseTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(FpmDatabasePlatform, CheckRefusesOtherPlatforms)
{
    const PlatformCase& c = GetParam();
    FPMDatabase db(c.check);
    FPMPackage p;
    LoadInto(p, Header("P", "1", {}, c.platforms ? El("Platforms", c.platforms) : ""));
    EXPECT_EQ(db.Add(p), c.rc);
    EXPECT_EQ(db.Count(), c.rc == 0 ? 1 : 0);
}

// With the check on, an entry without Platforms is accepted, and one fitting platform among
// several is enough. With it off, a foreign platform is accepted too.
INSTANTIATE_TEST_SUITE_P(Cases, FpmDatabasePlatform, ::testing::Values(
    PlatformCase{1, nullptr, 0},
    PlatformCase{1, "<Platform>win-nt-5.1-i386</Platform>", 0},
    PlatformCase{1, "<Platform>win-9x-95-i386</Platform>", FPM_ERR_PLATFORM},
    PlatformCase{1, "<Platform>win-9x-95-i386</Platform><Platform>win-nt-5.1-i386</Platform>", 0},
    PlatformCase{0, "<Platform>win-9x-95-i386</Platform>", 0}));

} // namespace
