// Transfs::RemoveFiles: each path gets the code RemoveFile gives it, a run's
// records are all in the journal file before the first of its files moves,
// and the transaction rolls back or commits as one made file by file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmtestpoint.h"
#include "machinefile.h"
#include "outsidedir.h"
#include "platdir.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfsjournalfile.h"
#include "transfstree.h"

namespace {

constexpr const char* kRoot = "C:\\app";
constexpr const char* kBatchJournal = "C:\\WINDOWS\\kvqfpm.jnl";
constexpr int kFiles = 150;   // more than one run

std::string FileName(int i)
{
    return std::string("C:\\app\\d") + std::to_string(i % 3) + "\\f" + std::to_string(i);
}

// At the first record's arrival: how many steps the journal held, and how
// many of the files had moved already.
int g_batchArrivals = 0;
size_t g_stepsAtFirst = 0;
int g_movedAtFirst = 0;

void AtRecord(FPMTestPoint point)
{
    if (point != FPMTestPoint::JournalRecord || ++g_batchArrivals != 1)
        return;
    TransfsJournalText text;
    TransfsParseJournal(GetFile(kBatchJournal), text);
    g_stepsAtFirst = text.steps.size();
    for (int i = 0; i < kFiles; ++i)
        g_movedAtFirst += TransfsDescribe(FileName(i)) == "-" ? 1 : 0;
}

class TransfsBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_TRUE(out.Ok());
        ASSERT_EQ(plat::MakeDir(kRoot), 0);
        for (int d = 0; d < 3; ++d)
            ASSERT_EQ(plat::MakeDir((std::string("C:\\app\\d") + std::to_string(d)).c_str()), 0);
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(PutFile(FileName(i).c_str(), "file " + std::to_string(i)));
        ASSERT_TRUE(PutFile("C:\\app\\ro", "read only"));
        ASSERT_EQ(plat::SetPermissions("C:\\app\\ro", 0444), 0);
        ASSERT_EQ(plat::Symlink("ro", "C:\\app\\link"), 0);
        ASSERT_EQ(plat::Symlink(out.Path().c_str(), "C:\\app\\out"), 0);
        before = TransfsSnapshot(kRoot);
        // Files, then the odd ones among them, then more files; each odd one
        // with the code RemoveFile gives it.
        for (int i = 0; i < kFiles / 2; ++i)
            Add(FileName(i), TRANSFS_OK);
        Add("C:\\app\\ro", TRANSFS_OK);
        Add("C:\\app\\link", TRANSFS_OK);
        Add("C:\\app\\d1", TRANSFS_ISDIR);
        Add("C:\\app\\missing", TRANSFS_NOTFOUND);
        Add("C:\\app\\out\\x", TRANSFS_LINK);
        for (int i = kFiles / 2; i < kFiles; ++i)
            Add(FileName(i), TRANSFS_OK);
    }
    void Add(const std::string& path, int code)
    {
        names.push_back(path);
        expected.push_back(code);
    }
    std::vector<const char*> Paths() const
    {
        std::vector<const char*> paths;
        for (const std::string& name : names)
            paths.push_back(name.c_str());
        return paths;
    }
    void Remove(Transfs& fs)
    {
        ASSERT_EQ(fs.SetRoot(kRoot), TRANSFS_OK);
        std::vector<int> codes;
        fs.RemoveFiles(Paths(), codes);
        EXPECT_EQ(codes, expected);
    }

    TempMachine machine;
    OutsideDir out{{{"x", "outside"}}};
    TransfsTree before;
    std::vector<std::string> names;
    std::vector<int> expected;
};

TEST_F(TransfsBatch, ARollbackPutsEveryFileBack)
{
    Transfs fs(kBatchJournal);
    Remove(fs);
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(TransfsDescribe(FileName(i)), "-") << i;
    EXPECT_EQ(TransfsDescribe("C:\\app\\link"), "-");
    EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    EXPECT_EQ(TransfsSnapshot(kRoot), before);
    EXPECT_EQ(TransfsDescribe(kBatchJournal), "-");
    std::vector<plat::DirEntry> temp;
    ASSERT_EQ(plat::ListDir("C:\\WINDOWS\\TEMP", temp), 0);
    EXPECT_TRUE(temp.empty());
}

TEST_F(TransfsBatch, ACommitLeavesNoKeptCopy)
{
    Transfs fs(kBatchJournal);
    Remove(fs);
    EXPECT_EQ(fs.Commit(), TRANSFS_OK);
    std::vector<std::string> left;
    for (const auto& entry : TransfsSnapshot(kRoot))
        left.push_back(entry.first);
    EXPECT_EQ(left, (std::vector<std::string>{"\\d0", "\\d1", "\\d2", "\\out"}));
    std::vector<plat::DirEntry> temp;
    ASSERT_EQ(plat::ListDir("C:\\WINDOWS\\TEMP", temp), 0);
    EXPECT_TRUE(temp.empty());
    EXPECT_EQ(TransfsDescribe(kBatchJournal), "-");
}

TEST_F(TransfsBatch, ARunIsInTheJournalBeforeItsFirstFileMoves)
{
    g_batchArrivals = 0;
    g_stepsAtFirst = 0;
    g_movedAtFirst = 0;
    FPMSetTestHook(AtRecord);
    {
        Transfs fs(kBatchJournal);
        Remove(fs);
        EXPECT_EQ(fs.Rollback(), TRANSFS_OK);
    }
    FPMSetTestHook(nullptr);
    // One arrival per file moved, before its move; the first run is whole
    // in the file and nothing has moved yet.
    EXPECT_GE(g_batchArrivals, kFiles);
    EXPECT_GT(g_stepsAtFirst, 1u);
    EXPECT_EQ(g_movedAtFirst, 0);
    EXPECT_EQ(TransfsSnapshot(kRoot), before);
}

} // namespace
