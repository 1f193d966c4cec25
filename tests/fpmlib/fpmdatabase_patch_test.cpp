/*
 * Checks how FPMDatabase merges a patch package into an installed entry and how Unpatch takes it
 * back. PatchMerge stores the replaced file data in Backup elements inside the entry, and Unpatch
 * reads them to restore the file list and the modes of the files on the machine. The main fixture
 * therefore sets up both sides, an entry P in the database and real files under C:\app. Tests
 * merge first, then inspect the entry, then unpatch; a separate set of cases covers how the
 * version is shortened.
 */
#include <gtest/gtest.h>

#include "databasetesting.h"

namespace {

// Files the tests put on the machine, so Unpatch's modes can be seen.
constexpr const char* kX = "C:\\app\\x";
constexpr const char* kY = "C:\\app\\y";
constexpr const char* kZ = "C:\\app\\z";

class FpmDatabasePatch : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(plat::MakeDir("C:\\app"), 0);
        // y exists on disk from the start although P 1.0 does not list it; only the patch brings
        // it into the entry.
        for (const char* f : {kX, kY, kZ})
            ASSERT_TRUE(PutFile(f, "data"));
        // The patch touches x but not z, D1 but not D2, and PreStart but not PreRemove, so each
        // pair shows a replaced part beside one that must survive.
        AddHeader(db, Header("P", "1.0", {FileEl(kX, "x0", "100644"), FileEl(kZ, "z0", "100644")},
                             El("Dependencies", Dependency("D1", "1.0") + Dependency("D2", "1.0"))
                                 + El("PreStart", "old start") + El("PreRemove", "old remove")));
    }

    // The entry of P, as written.
    std::string Entry()
    {
        // The entry is copied into a database of its own so that the dump contains nothing else.
        EXPECT_EQ(db.FindPackage("P", entry), 0);
        FPMDatabase copy(0);
        EXPECT_EQ(copy.Add(entry), 0);
        return Dump(copy);
    }

    // Gives the permission bits without the file type, so a header mode of 100644 is compared here
    // as 0644.
    int Mode(const char* path)
    {
        plat::FileInfo info;
        EXPECT_EQ(plat::Stat(path, info), 0);
        return static_cast<int>(info.permissions);
    }

    FPMDatabase db{0};
    // A view reused by the tests. It follows changes made to the entry in the database, which is
    // why some checks read it after Unpatch without another lookup.
    FPMPackage entry{static_cast<MarkupNode*>(nullptr)};
};

// Patch 1.0.0.1: replaces x, adds y, requires d1 2.0 in place of D1 (and
// names itself, which is not merged), replaces PreStart, adds PostInstall.
std::string FirstPatch(const std::string& description = El("Description", "fix one"))
{
    // The description given here ends up as the text of the entry's Patch element, and the entry's
    // own Description is not touched by it. Dependency names are compared without case, so d1
    // displaces D1.
    return Header("P", "1.0.0.1", {FileEl(kX, "x1", "100755"), FileEl(kY, "y1", "100600")},
                  description + El("Patch", "")
                      + El("Dependencies", Dependency("P", "1.0") + Dependency("d1", "2.0"))
                      + El("PreStart", "new start") + El("PostInstall", "new install"));
}

TEST_F(FpmDatabasePatch, MergeKeepsBackupsAndUnpatchRestoresThem)
{
    FPMPackage patch;
    LoadInto(patch, FirstPatch());
    ASSERT_EQ(db.PatchMerge(patch), 0);
    // Replaced parts are taken out and appended, which is why z now precedes x, D2 precedes d1,
    // and PreStart follows PreRemove. The Backup of x holds the old sum and mode and a name ending
    // in .bak. The empty Backup of y records that there was no earlier file, so undoing the patch
    // must drop y.
    EXPECT_EQ(Entry(),
              "<FPMHeaderSet>\n"
              "\t<FPMHeader>\n"
              "\t\t<Name>\n\t\t\tP\n\t\t</Name>\n"
              "\t\t<Version>\n\t\t\t1.0.0.1\n\t\t</Version>\n"
              "\t\t<Files>\n"
              "\t\t\t<File>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\tC:\\app\\z\n\t\t\t\t</Name>\n"
              "\t\t\t\t<SHASum>\n\t\t\t\t\tz0\n\t\t\t\t</SHASum>\n"
              "\t\t\t\t<Mode>\n\t\t\t\t\t100644\n\t\t\t\t</Mode>\n"
              "\t\t\t</File>\n"
              "\t\t\t<File>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\tC:\\app\\x\n\t\t\t\t</Name>\n"
              "\t\t\t\t<SHASum>\n\t\t\t\t\tx1\n\t\t\t\t</SHASum>\n"
              "\t\t\t\t<Mode>\n\t\t\t\t\t100755\n\t\t\t\t</Mode>\n"
              "\t\t\t\t<Backup>\n"
              "\t\t\t\t\t<Name>\n\t\t\t\t\t\tC:\\app\\x.bak\n\t\t\t\t\t</Name>\n"
              "\t\t\t\t\t<SHASum>\n\t\t\t\t\t\tx0\n\t\t\t\t\t</SHASum>\n"
              "\t\t\t\t\t<Mode>\n\t\t\t\t\t\t100644\n\t\t\t\t\t</Mode>\n"
              "\t\t\t\t</Backup>\n"
              "\t\t\t</File>\n"
              "\t\t\t<File>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\tC:\\app\\y\n\t\t\t\t</Name>\n"
              "\t\t\t\t<SHASum>\n\t\t\t\t\ty1\n\t\t\t\t</SHASum>\n"
              "\t\t\t\t<Mode>\n\t\t\t\t\t100600\n\t\t\t\t</Mode>\n"
              "\t\t\t\t<Backup>\n\t\t\t\t</Backup>\n"
              "\t\t\t</File>\n"
              "\t\t</Files>\n"
              "\t\t<Dependencies>\n"
              "\t\t\t<Dependency>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\tD2\n\t\t\t\t</Name>\n"
              "\t\t\t\t<Version>\n\t\t\t\t\t1.0\n\t\t\t\t</Version>\n"
              "\t\t\t</Dependency>\n"
              "\t\t\t<Dependency>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\td1\n\t\t\t\t</Name>\n"
              "\t\t\t\t<Version>\n\t\t\t\t\t2.0\n\t\t\t\t</Version>\n"
              "\t\t\t</Dependency>\n"
              "\t\t</Dependencies>\n"
              "\t\t<PreRemove>\n\t\t\told remove\n\t\t</PreRemove>\n"
              "\t\t<Patch>\n\t\t\tfix one\n\t\t</Patch>\n"
              "\t\t<PreStart>\n\t\t\tnew start\n\t\t</PreStart>\n"
              "\t\t<PostInstall>\n\t\t\tnew install\n\t\t</PostInstall>\n"
              "\t</FPMHeader>\n"
              "</FPMHeaderSet>\n");
    // The file index follows the merge.
    ASSERT_EQ(db.FindByFile(kY, entry), 0);
    // The name inside a Backup is not a file of the package, so the index must not contain it.
    EXPECT_EQ(db.FindByFile("C:\\app\\x.bak", entry), FPM_ERR_NOTFOUND);

    // Gives x the mode the patch lists, since PatchMerge only edits the entry here; Unpatch must
    // then bring back 0644 from the backup's 100644.
    ASSERT_EQ(plat::SetPermissions(kX, 0755), 0);
    ASSERT_EQ(db.Unpatch("P"), 0);
    EXPECT_EQ(Mode(kX), 0644);
    ASSERT_EQ(db.FindPackage("P", entry), 0);
    EXPECT_STREQ(entry.GetVersion(), "1.0.0");
    EXPECT_FALSE(entry.IsPatch());
    FPMFileList files;
    ASSERT_EQ(entry.GetFiles(files, 1), 0);
    ASSERT_EQ(files.Count(), 2);
    // The restored x keeps the place the merge gave it, after z.
    EXPECT_STREQ(files.GetAt(0)->name.GetBuffer(), kZ);
    EXPECT_STREQ(files.GetAt(1)->name.GetBuffer(), kX);
    EXPECT_STREQ(files.GetAt(1)->shasum.GetBuffer(), "x0");
    EXPECT_EQ(files.GetAt(1)->mode, 0100644);
    EXPECT_EQ(db.FindByFile(kY, entry), FPM_ERR_NOTFOUND);
    // Replaced steps and dependencies stay.
    ASSERT_EQ(db.FindPackage("P", entry), 0);
    EXPECT_EQ(TextAt(entry.GetNode(), "PreStart/*"), "new start");
    // With the Patch element gone, a second call succeeds and changes nothing; otherwise it would
    // cut 1.0.0 further to 1.0.
    EXPECT_EQ(db.Unpatch("P"), 0);
    EXPECT_STREQ(entry.GetVersion(), "1.0.0");
}

// One Unpatch undoes both patches. The second merge must keep the backup made by the first, so x
// returns to x0 and not to x1, and y, added by the first patch, disappears although the second
// patch lists it again.
TEST_F(FpmDatabasePatch, StackedPatchesUnpatchToTheBase)
{
    FPMPackage first;
    LoadInto(first, FirstPatch());
    ASSERT_EQ(db.PatchMerge(first), 0);
    FPMPackage second;
    LoadInto(second, Header("P", "1.0.0.2", {FileEl(kX, "x2", "100700"), FileEl(kY, "y2", "100700")},
                            El("Description", "fix two")));
    ASSERT_EQ(db.PatchMerge(second), 0);
    ASSERT_EQ(db.FindPackage("P", entry), 0);
    // Only the latest description is kept.
    EXPECT_EQ(TextAt(entry.GetNode(), "Patch/*"), "fix two");

    ASSERT_EQ(db.Unpatch("P"), 0);
    FPMFileList files;
    ASSERT_EQ(db.FindPackage("P", entry), 0);
    ASSERT_EQ(entry.GetFiles(files, 1), 0);
    ASSERT_EQ(files.Count(), 2);
    EXPECT_STREQ(files.GetAt(1)->name.GetBuffer(), kX);
    EXPECT_STREQ(files.GetAt(1)->shasum.GetBuffer(), "x0");
    EXPECT_EQ(Mode(kX), 0644);
}

// Q lists x without sum or mode, so its backup has neither. Unpatch must then leave the file's
// mode as it is and must not leave the patch's own sum and mode behind in the entry.
TEST_F(FpmDatabasePatch, BackupWithoutModeLeavesTheFileAlone)
{
    FPMDatabase plain(0);
    AddHeader(plain, Header("Q", "2", {FileEl(kX)}));
    FPMPackage patch;
    LoadInto(patch, Header("Q", "2.1", {FileEl(kX, "x1", "100644")}));
    ASSERT_EQ(plain.PatchMerge(patch), 0);
    // 0700 differs from the patch's 0644, so a mode change by Unpatch would show.
    ASSERT_EQ(plat::SetPermissions(kX, 0700), 0);
    ASSERT_EQ(plain.Unpatch("Q"), 0);
    EXPECT_EQ(Mode(kX), 0700);
    ASSERT_EQ(plain.FindPackage("Q", entry), 0);
    EXPECT_STREQ(entry.GetVersion(), "2");
    EXPECT_EQ(TextAt(entry.GetNode(), "Files/File/Name/*"), kX);
    EXPECT_EQ(MarkupNode::FindPath(entry.GetNode(), "Files/File/Mode"), nullptr);
    EXPECT_EQ(MarkupNode::FindPath(entry.GetNode(), "Files/File/SHASum"), nullptr);
}

// A patch without a description still leaves "Patch", so that Unpatch
// undoes it rather than report success with the files still patched.
TEST_F(FpmDatabasePatch, PatchWithoutDescriptionCanBeUndone)
{
    FPMPackage patch;
    LoadInto(patch, FirstPatch(""));
    ASSERT_EQ(db.PatchMerge(patch), 0);
    ASSERT_EQ(db.FindPackage("P", entry), 0);
    // The element exists but has no text child; its mere presence marks the entry as patched.
    EXPECT_NE(MarkupNode::FindPath(entry.GetNode(), "Patch"), nullptr);
    EXPECT_EQ(MarkupNode::FindPath(entry.GetNode(), "Patch/*"), nullptr);
    ASSERT_EQ(db.Unpatch("P"), 0);
    EXPECT_EQ(db.FindByFile(kY, entry), FPM_ERR_NOTFOUND);
    // The failed lookup above leaves entry as the view of P, so this reads the unpatched entry.
    EXPECT_STREQ(entry.GetVersion(), "1.0.0");
}

// A patch needs a name, an entry to merge into and, where the database checks platforms, a fitting
// platform. The last case also shows that a refused patch leaves the version alone.
TEST_F(FpmDatabasePatch, Refusals)
{
    FPMPackage nameless;
    LoadInto(nameless, Header("", "1"));
    EXPECT_EQ(db.PatchMerge(nameless), FPM_ERR_CORRUPT);
    FPMPackage unknown;
    LoadInto(unknown, Header("R", "1"));
    EXPECT_EQ(db.PatchMerge(unknown), FPM_ERR_NOTFOUND);
    EXPECT_EQ(db.Unpatch("R"), FPM_ERR_NOTFOUND);

    FPMDatabase checked(1);
    AddHeader(checked, Header("P", "1.0"));
    FPMPackage foreign;
    LoadInto(foreign, Header("P", "1.0.1", {}, El("Platforms", El("Platform", "win-9x-95-i386"))));
    EXPECT_EQ(checked.PatchMerge(foreign), FPM_ERR_PLATFORM);
    ASSERT_EQ(checked.FindPackage("P", entry), 0);
    EXPECT_STREQ(entry.GetVersion(), "1.0");
}

struct CutCase {
    const char* version;
    const char* after;
};

class FpmDatabaseUnpatchVersion : public DatabaseTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(FpmDatabaseUnpatchVersion, CutsTheLastPiece)
{
    FPMDatabase db(0);
    // The Patch element is needed: without it Unpatch would return 0 and leave the version uncut.
    AddHeader(db, Header("V", GetParam().version, {}, El("Patch", "p")));
    ASSERT_EQ(db.Unpatch("V"), 0);
    FPMPackage entry(static_cast<MarkupNode*>(nullptr));
    ASSERT_EQ(db.FindPackage("V", entry), 0);
    EXPECT_STREQ(entry.GetVersion(), GetParam().after);
}

// Everything from the last dot on is removed, so "1." loses just its dot, while "7" has no dot and
// stays whole.
INSTANTIATE_TEST_SUITE_P(Cases, FpmDatabaseUnpatchVersion, ::testing::Values(
    CutCase{"2.1.0.3", "2.1.0"}, CutCase{"7", "7"}, CutCase{"1.", "1"}));

} // namespace
