#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installmachine.h"

namespace {

using V = std::vector<std::string>;

class FileTree : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        // C:\tree: a.txt, sub\b.txt, sub\deep\c.txt, empty\, and beside the
        // tree a sibling whose name starts with the tree's and an outside
        // directory that links point at.
        for (const char* dir : {"C:\\tree", "C:\\tree\\sub", "C:\\tree\\sub\\deep", "C:\\tree\\empty",
                                "C:\\tree 6.1", "C:\\outside"})
            MakeDir(dir);
        for (const char* file : {"C:\\tree\\a.txt", "C:\\tree\\sub\\b.txt", "C:\\tree\\sub\\deep\\c.txt",
                                 "C:\\tree 6.1\\keep.txt", "C:\\outside\\precious.txt"})
            ASSERT_TRUE(PutFile(file, "x"));
    }

    V List(const char* dir, const char* prefix)
    {
        CcDynStringList list;
        CcPath path(dir);
        installation_->ListDirectory(&path, &list, prefix);
        V out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out.push_back(list.GetAt(i));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FileTree, ListingMarksDirectoriesAndTakesThePrefix)
{
    Make();
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\tree\\link"), 0);
    EXPECT_EQ(List("C:\\tree", nullptr), (V{"a.txt", "empty/", "link", "sub/"}));
    EXPECT_EQ(List("C:\\tree\\", "pre/"), (V{"pre/a.txt", "pre/empty/", "pre/link", "pre/sub/"}));
    EXPECT_EQ(List("C:\\missing", nullptr), V{});
    EXPECT_EQ(List("", nullptr), V{});
}

TEST_F(FileTree, EmptinessOfDirectories)
{
    Make();
    struct Case {
        const char* dir;
        int expected;
    };
    for (const Case& c : {Case{"C:\\tree\\empty", 1}, Case{"C:\\tree\\empty\\", 1}, Case{"C:\\missing", 1},
                          Case{"C:\\tree\\sub\\deep", 0}, Case{"C:\\tree", 0}}) {
        CcPath path(c.dir);
        EXPECT_EQ(installation_->IsDirectoryEmpty(&path), c.expected) << c.dir;
    }
}

TEST_F(FileTree, DeleteEmptiesTheTreeAndKeepsTheDirectory)
{
    Make();
    installation_->DeleteTree("C:\\tree", nullptr);
    EXPECT_EQ(List("C:\\tree", nullptr), V{});
    EXPECT_TRUE(Exists("C:\\tree 6.1\\keep.txt"));
}

TEST_F(FileTree, KeptEntriesStayWithEverythingBelowThem)
{
    Make();
    CcDynStringList keep;
    keep.Add("sub/deep/");
    keep.Add("a.txt");
    installation_->DeleteTree("C:\\tree\\", &keep);
    EXPECT_EQ(List("C:\\tree", nullptr), (V{"a.txt", "sub/"}));
    EXPECT_EQ(List("C:\\tree\\sub", nullptr), (V{"deep/"}));
    EXPECT_TRUE(Exists("C:\\tree\\sub\\deep\\c.txt"));
}

TEST_F(FileTree, LinksAreDeletedAsLinksAndNeverFollowed)
{
    Make();
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\tree\\sub\\dirlink"), 0);
    ASSERT_EQ(plat::Symlink("C:\\outside\\precious.txt", "C:\\tree\\filelink"), 0);
    ASSERT_EQ(plat::SetWritable("C:\\outside\\precious.txt", false), 0);
    installation_->DeleteTree("C:\\tree", nullptr);

    EXPECT_EQ(List("C:\\tree", nullptr), V{});
    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat("C:\\outside\\precious.txt", info), 0);
    EXPECT_FALSE(info.writable);
}

TEST_F(FileTree, ReadOnlyEntriesAreDeleted)
{
    Make();
    ASSERT_EQ(plat::SetWritable("C:\\tree\\sub\\b.txt", false), 0);
    ASSERT_EQ(plat::SetWritable("C:\\tree\\sub\\deep", false), 0);
    installation_->DeleteTree("C:\\tree", nullptr);
    EXPECT_EQ(List("C:\\tree", nullptr), V{});
}

TEST_F(FileTree, NothingHappensWithoutAStartDirectory)
{
    Make();
    installation_->DeleteTree("", nullptr);
    installation_->DeleteTree("C:\\missing", nullptr);
    EXPECT_TRUE(Exists("C:\\tree\\a.txt"));
}

} // namespace
