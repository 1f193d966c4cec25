/*
 * Tests the installer's directory work on real files in a temporary machine: listing, the empty
 * check, DeleteTree and CopyTree. The fixture builds a small tree, a sibling with a similar name
 * and an outside directory, so that a step too far shows up as a lost or changed file. Each test
 * calls Make() first, as the calls go through installation_. For copies, Tree compares source and
 * destination, and RecordingProgress logs the progress calls and can cancel at a chosen step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ccprogress.h"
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
        // The order in which a file system returns entries isn't fixed, so the names are sorted
        // before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FileTree, ListingMarksDirectoriesAndTakesThePrefix)
{
    Make();
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\tree\\link"), 0);
    // The link to a directory is listed as "link" without a slash, which keeps it apart from a
    // real directory.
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
    // A missing directory counts as empty, and a trailing backslash changes nothing.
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
    // A deletion that matched by bare name prefix would take "C:\tree 6.1" too.
    EXPECT_TRUE(Exists("C:\\tree 6.1\\keep.txt"));
}

TEST_F(FileTree, KeptEntriesStayWithEverythingBelowThem)
{
    Make();
    CcDynStringList keep;
    // Keep names are relative to the start directory, use "/" and end in one for a directory, the
    // form ListDirectory gives. Keeping "sub/deep/" also keeps sub, its parent, but not sub\b.txt.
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
    // Read-only, so that a deletion that cleared the flag through the link would show in the check
    // below.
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
    // On POSIX an ordinary user can't remove an entry from a directory without write permission,
    // so here it is c.txt, itself writable, that is hard to delete.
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

// Every progress call as text: "stages 100", "length 4", "step 1".
class RecordingProgress : public CcProgress {
public:
    bool SetFlag(bool) override { return true; }
    bool GetFlag() override { return false; }
    bool IsCancelled() override { return false; }
    bool SetStages(const int32_t* stages, int32_t count) override
    {
        std::string text = "stages";
        for (int32_t i = 0; i < count; ++i)
            text += " " + std::to_string(stages[i]);
        calls.push_back(text);
        return true;
    }
    bool SetStageLengths(const int32_t*, int32_t) override { return true; }
    bool SetCurrentStageLength(int32_t length) override
    {
        calls.push_back("length " + std::to_string(length));
        return true;
    }
    bool Notify(int32_t) override { return true; }
    bool Step(int32_t amount) override
    {
        calls.push_back("step " + std::to_string(amount));
        // With cancelAt 3 the first two calls return true, the third and later ones false; at 0
        // the expression stops early and steps isn't counted.
        return cancelAt == 0 || ++steps < cancelAt;
    }
    bool NextStage() override { return true; }
    bool Reset() override { return true; }

    V calls;
    // The Step call (counted from 1) from which on the user has cancelled.
    int cancelAt = 0;
    int steps = 0;
};

// Every entry below dir, with "/" after directories and "->target" after
// links, sorted.
V Tree(const TempMachine& machine, const char* dir)
{
    V out;
    const std::string root = machine.Host(dir);
    // By default the iterator doesn't follow links to directories, so a link is one entry and what
    // it points at isn't listed.
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::end(it); ++it) {
        // Drops the root and the slash after it: "/m/tree/sub" below "/m/tree" gives "sub".
        std::string name = it->path().string().substr(root.size() + 1);
        // Asked first, because is_directory follows links and would be true for a link to a
        // directory.
        if (it->is_symlink())
            name += "->" + std::filesystem::read_symlink(it->path()).string();
        else if (it->is_directory())
            name += "/";
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(FileTree, CopyReproducesTheTreeLevelForLevel)
{
    Make();
    ASSERT_TRUE(PutFile("C:\\tree\\sub\\z.txt", "zz"));
    // One file is made executable and a.txt stays plain, so the checks below show that the flag is
    // carried over and not set on both.
    ASSERT_EQ(plat::SetExecutable("C:\\tree\\sub\\b.txt", true), 0);
    EXPECT_EQ(installation_->CopyTree("C:\\tree", "C:\\backup\\copy", nullptr), 100);
    EXPECT_EQ(Tree(machine_, "C:\\backup\\copy"), Tree(machine_, "C:\\tree"));
    EXPECT_EQ(GetFile("C:\\backup\\copy\\sub\\z.txt"), "zz");
    EXPECT_EQ(GetFile("C:\\backup\\copy\\sub\\deep\\c.txt"), "x");
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat("C:\\backup\\copy\\sub\\b.txt", info), 0);
    EXPECT_TRUE(info.executable);
    ASSERT_EQ(plat::Stat("C:\\backup\\copy\\a.txt", info), 0);
    EXPECT_FALSE(info.executable);
}

TEST_F(FileTree, CopyCountsEveryEntryItListsAsAStep)
{
    Make();
    RecordingProgress progress;
    // The tree has six entries: the length grows from 3 to 6 as directories are listed, and six
    // steps of 1 reach it.
    EXPECT_EQ(installation_->CopyTree("C:\\tree\\", "C:\\copy", &progress), 100);
    // The tree lists a.txt, empty/ and sub/; each directory gives the new
    // count: sub/ adds b.txt and deep/, deep/ adds c.txt.
    EXPECT_EQ(progress.calls, (V{"stages 100", "length 3", "step 1", "length 3", "step 1", "length 5", "step 1",
                                 "step 1", "length 6", "step 1", "step 1"}));
}

// A file larger than one piece of the copy asks the progress between its
// pieces (Step(0)) as the entries do (Step(1)): a cancel at either ends the
// copy there with 113, the rest left uncopied.
TEST_F(FileTree, CopyStopsAtACancelBetweenPiecesOrEntries)
{
    Make();
    const std::string big(200 * 1024, 'b');  // pieces of 64 KiB: three asks between four
    // The name sorts before a.txt, and the expected calls rely on this file being copied first.
    ASSERT_TRUE(PutFile("C:\\tree\\0big.bin", big));
    // 200 KiB is three pieces of 64 KiB and one of 8. A cancel at the first ask leaves 64 KiB and
    // at the third 192; the fourth Step is the one for the finished entry, so the file is whole.
    const struct {
        int cancelAt;
        size_t bigCopied;
        V calls;
    } cases[] = {
        {1, 64 * 1024, {"stages 100", "length 4", "step 0"}},
        {3, 192 * 1024, {"stages 100", "length 4", "step 0", "step 0", "step 0"}},
        {4, big.size(), {"stages 100", "length 4", "step 0", "step 0", "step 0", "step 1"}},
    };
    for (const auto& c : cases) {
        // Clears the copy of the case before, so that the size and the absence of a.txt belong to
        // this one.
        std::filesystem::remove_all(machine_.Host("C:\\copy"));
        RecordingProgress progress;
        progress.cancelAt = c.cancelAt;
        EXPECT_EQ(installation_->CopyTree("C:\\tree", "C:\\copy", &progress), 113) << c.cancelAt;
        EXPECT_EQ(progress.calls, c.calls) << c.cancelAt;
        EXPECT_EQ(std::filesystem::file_size(machine_.Host("C:\\copy\\0big.bin")), c.bigCopied) << c.cancelAt;
        EXPECT_FALSE(std::filesystem::exists(machine_.Host("C:\\copy\\a.txt"))) << c.cancelAt;
    }
}

TEST_F(FileTree, CopiesLinksAsLinksAndNeverWritesThroughOne)
{
    Make();
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\tree\\sub\\dirlink"), 0);
    ASSERT_EQ(plat::Symlink("..\\a.txt", "C:\\tree\\sub\\rellink"), 0);
    // The destination holds links where the tree has a file and a directory.
    MakeDir("C:\\copy");
    ASSERT_EQ(plat::Symlink("C:\\outside\\precious.txt", "C:\\copy\\a.txt"), 0);
    ASSERT_EQ(plat::Symlink("C:\\outside", "C:\\copy\\sub"), 0);

    EXPECT_EQ(installation_->CopyTree("C:\\tree", "C:\\copy", nullptr), 100);
    // Had a link in the destination been kept, Tree would show a.txt or sub with "->" and the two
    // lists would differ.
    EXPECT_EQ(Tree(machine_, "C:\\copy"), Tree(machine_, "C:\\tree"));
    std::string target;
    ASSERT_EQ(plat::ReadLink("C:\\copy\\sub\\dirlink", target), 0);
    EXPECT_EQ(target, "C:\\outside");
    EXPECT_EQ(GetFile("C:\\outside\\precious.txt"), "x");
    EXPECT_EQ(List("C:\\outside", nullptr), V{"precious.txt"});
}

TEST_F(FileTree, ACopyThatMissesEntriesReportsThemAndGoesOn)
{
    Make();
    MakeDir("C:\\copy");
    // This file blocks the directory of the same name: sub is reported once and left as it is,
    // while a.txt and empty are still copied and the result is 111.
    ASSERT_TRUE(PutFile("C:\\copy\\sub", "a file where the tree has a directory"));
    const size_t mark = Mark();
    EXPECT_EQ(installation_->CopyTree("C:\\tree", "C:\\copy", nullptr), 111);
    EXPECT_EQ(LogSince(mark), "Unable to copy C:\\tree\\sub to C:\\copy\\sub.\n");
    EXPECT_EQ(List("C:\\copy", nullptr), (V{"a.txt", "empty/", "sub"}));
}

TEST_F(FileTree, CopyNeedsItsDestinationAndItsSource)
{
    Make();
    ASSERT_TRUE(PutFile("C:\\blocked", "x"));
    size_t mark = Mark();
    // blocked is a file, so no directory can be made below it.
    EXPECT_EQ(installation_->CopyTree("C:\\tree", "C:\\blocked\\copy", nullptr), 111);
    EXPECT_EQ(LogSince(mark), "Unable to create destination directory.\n");
    mark = Mark();
    // A missing source or an empty path counts as nothing to copy: 100, no log text and no
    // destination made.
    EXPECT_EQ(installation_->CopyTree("C:\\missing", "C:\\copy", nullptr), 100);
    EXPECT_EQ(installation_->CopyTree("", "C:\\copy", nullptr), 100);
    EXPECT_EQ(LogSince(mark), "");
    EXPECT_FALSE(Exists("C:\\copy"));
}

} // namespace
