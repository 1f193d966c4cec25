// The file transaction below a root with a directory link planted in it:
// every step and primitive, and the replay of a journal (a rollback after
// the link appeared, as a recovery would meet it), stops at the link and
// changes nothing outside.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fpmlogreader.h"
#include "machinefile.h"
#include "outsidedir.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfstree.h"

namespace {

constexpr const char* kLinksRoot = "C:\\app";
constexpr const char* kThrough = "C:\\app\\sub\\x";

class TransfsLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_TRUE(out.Ok());
        outside = out.Path();
        ASSERT_TRUE(out.MakeDir("d"));
        ASSERT_EQ(plat::MakeDir(kLinksRoot), 0);
        ASSERT_TRUE(PutFile("C:\\app\\f", "inside"));
        ASSERT_EQ(fs.SetRoot(kLinksRoot), TRANSFS_OK);
    }
    void Plant() { ASSERT_TRUE(out.LinkFrom(machine.Host("C:\\app\\sub"))); }
    std::string Outside() { return out.Listing(); }

    TempMachine machine;
    OutsideDir out{{{"x", "outside"}}};
    Transfs fs;
    std::string outside;
};

struct LinkCase {
    const char* label;
    std::function<int(Transfs&)> call;
};

TEST_F(TransfsLinks, StepsAndPrimitivesStopAtTheLink)
{
    Plant();
    const std::string before = Outside();
    const LinkCase cases[] = {
        {"MakePath", [](Transfs& t) { return t.MakePath("C:\\app\\sub\\d\\y"); }},
        {"MakeDir", [](Transfs& t) { return t.MakeDir("C:\\app\\sub\\new", 0755); }},
        {"RemoveDir", [](Transfs& t) { return t.RemoveDir("C:\\app\\sub\\d"); }},
        {"ChangeMode", [](Transfs& t) { return t.ChangeMode(kThrough, 0600); }},
        {"RemoveFile", [](Transfs& t) { return t.RemoveFile(kThrough); }},
        {"OpenNewFile", [](Transfs& t) { return t.OpenNewFile(kThrough, 0644) < 0 ? t.GetError() : 0; }},
        {"MoveFile from", [](Transfs& t) { return t.MoveFile(kThrough, "C:\\app\\g", 1); }},
        {"MoveFile onto", [](Transfs& t) { return t.MoveFile("C:\\app\\f", kThrough, 0); }},
        {"FS_mkdir", [](Transfs& t) { return t.FS_mkdir("C:\\app\\sub\\new", 0755); }},
        {"FS_rmdir", [](Transfs& t) { return t.FS_rmdir("C:\\app\\sub\\d"); }},
        {"FS_chmod", [](Transfs& t) { return t.FS_chmod(kThrough, 0600); }},
        {"FS_removeFile", [](Transfs& t) { return t.FS_removeFile(kThrough); }},
        {"FS_moveFile", [](Transfs& t) { return t.FS_moveFile("C:\\app\\f", "C:\\app\\sub\\f"); }},
        {"FS_forcemoveFile", [](Transfs& t) { return t.FS_forcemoveFile("C:\\app\\f", kThrough); }},
        {"FS_copyFile", [](Transfs& t) { return t.FS_copyFile("C:\\app\\f", "C:\\app\\sub\\f"); }},
        {"FS_replaceFile from", [](Transfs& t) { return t.FS_replaceFile(kThrough, "C:\\app\\f"); }},
        {"FS_replaceFile onto", [](Transfs& t) { return t.FS_replaceFile("C:\\app\\f", kThrough); }},
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(c.call(fs), TRANSFS_LINK) << c.label;
        EXPECT_EQ(fs.GetError(), TRANSFS_LINK) << c.label;
        EXPECT_EQ(Outside(), before) << c.label;
    }
    EXPECT_EQ(fs.Steps(), 0);
    EXPECT_EQ(GetFile("C:\\app\\f"), "inside");
    // The link itself is the file's own name: removed as a link, and put
    // back by the rollback.
    const std::string link = TransfsDescribe("C:\\app\\sub");
    EXPECT_EQ(fs.RemoveFile("C:\\app\\sub"), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe("C:\\app\\sub"), "-");
    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    // Put back from its Windows-form text, which names a place of the
    // machine's drive C: (a link's target never leads out of the machine).
    EXPECT_EQ(link.substr(0, 3), "l \\");
    EXPECT_EQ(TransfsDescribe("C:\\app\\sub"), "l C:" + link.substr(2));
    EXPECT_EQ(Outside(), before);
}

// A link that appears after the steps (a rollback in this call, or a later
// call's recovery of the journal) cannot steer their replay outside: the
// replay walks below the root each entry was made under.
TEST_F(TransfsLinks, ReplayNeverFollowsALinkThatAppearedSince)
{
    ASSERT_EQ(plat::MakeDir("C:\\app\\sub"), 0);
    ASSERT_TRUE(PutFile("C:\\app\\sub\\x", "installed"));
    ASSERT_EQ(fs.RemoveFile("C:\\app\\sub\\x"), TRANSFS_OK);
    const int fd = fs.OpenNewFile("C:\\app\\sub\\made", 0644);
    ASSERT_GE(fd, 0);
    plat::Close(fd);
    ASSERT_EQ(plat::Remove("C:\\app\\sub\\made"), 0);
    ASSERT_EQ(plat::RemoveDir("C:\\app\\sub"), 0);
    ASSERT_TRUE(out.Put("made", "outside made"));
    Plant();
    const std::string before = Outside();

    // Another root now: the entries keep theirs.
    ASSERT_EQ(fs.SetRoot("C:\\app\\sub"), TRANSFS_OK);
    EXPECT_EQ(fs.Rollback(), TRANSFS_LINK);
    EXPECT_EQ(Outside(), before);
    // Every entry failed at the link, and each failure is logged.
    std::string removed, movedBack;
    for (const std::string& line : FpmLogMessages(machine)) {
        EXPECT_NE(line.find(") failed: 14\n"), std::string::npos) << line;
        if (line.rfind("Transfs FS_removeFile(", 0) == 0)
            removed = line;
        if (line.rfind("Transfs FS_forcemoveFile(", 0) == 0)
            movedBack = line;
    }
    EXPECT_EQ(removed, "Transfs FS_removeFile(C:\\app\\sub\\made) failed: 14\n");
    EXPECT_NE(movedBack.find(",C:\\app\\sub\\x) failed: 14\n"), std::string::npos) << movedBack;
}

// Without a root only the drive is exempt: a link anywhere below it stops
// the walk. With the link as the root, or above it, the steps go through.
TEST_F(TransfsLinks, TheRootAndWhatLiesAboveItMayBeLinks)
{
    ASSERT_EQ(plat::Symlink("C:\\app", "C:\\via"), 0);
    Transfs none;
    EXPECT_EQ(none.RemoveFile("C:\\via\\f"), TRANSFS_LINK);
    Transfs below;
    ASSERT_EQ(below.SetRoot("C:\\via\\inner"), TRANSFS_OK);
    EXPECT_EQ(below.MakeDir("C:\\via\\inner", 0755), TRANSFS_OK);
    const int fd = below.OpenNewFile("C:\\via\\inner\\deep\\y", 0644);
    ASSERT_GE(fd, 0);
    plat::Close(fd);
    EXPECT_EQ(below.RemoveFile("C:\\via\\f"), TRANSFS_OK);   // above the root
    EXPECT_EQ(below.Rollback(), TRANSFS_OK);
    EXPECT_EQ(TransfsDescribe("C:\\app\\inner"), "-");
    EXPECT_EQ(GetFile("C:\\app\\f"), "inside");
}

} // namespace
