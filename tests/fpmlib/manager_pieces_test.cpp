// The manager's small pieces: the command line shown for a step, removal of
// one path through a transaction, file digests and the progress helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccstring.h"
#include "fpmanager.h"
#include "fpmcodes.h"
#include "fpmcommandline.h"
#include "fpmprogress.h"
#include "headertext.h"
#include "managerprogress.h"
#include "platprocess.h"
#include "tempmachine.h"
#include "transfs.h"

namespace {

namespace fs = std::filesystem;

TEST(ManagerCommandLine, JoinedLineSplitsBackIntoTheSameArguments)
{
    // The awkward arguments: an empty one vanishes unless quoted; a quote inside needs a
    // backslash; the backslash ending a quoted argument would escape the closing quote unless
    // doubled; and in the last one two backslashes stand right before a quote, where they count as
    // escapes too.
    const std::vector<std::vector<std::string>> cases = {
        {"C:\\bin\\tool.exe"},
        {"C:\\Program Files\\KV Quorvane\\bin\\tool.exe", "C:\\Program Files\\KV Quorvane\\data", "x"},
        {"tool", ""},
        {"tool", "say \"hi\"", "end\\"},
        {"tool", "C:\\dir with blank\\", "a\\\\\"b"},
    };
    for (const auto& argv : cases) {
        const std::string line = FPMJoinCommandLine(argv);
        EXPECT_EQ(plat::SplitCommandLine(line.c_str()), argv) << line;
    }
    // The round trip would accept any quoting that splits back, so this pins the exact text:
    // arguments with blanks in quotes, one blank between them.
    EXPECT_EQ(FPMJoinCommandLine({"C:\\Program Files\\a.exe", "b c"}), "\"C:\\Program Files\\a.exe\" \"b c\"");
}

TEST(ManagerCommandLine, ProgramDirectoryIsDriveAndDirectory)
{
    // The last separator stays in the result, so a file name can be appended directly. A drive
    // without a directory gives just the drive, a bare name gives an empty string, and forward
    // slashes count as separators.
    EXPECT_EQ(FPMProgramDirectory("C:\\Program Files\\x\\a.exe"), "C:\\Program Files\\x\\");
    EXPECT_EQ(FPMProgramDirectory("C:a.exe"), "C:");
    EXPECT_EQ(FPMProgramDirectory("a.exe"), "");
    EXPECT_EQ(FPMProgramDirectory("/opt/kvq/a"), "/opt/kvq/");
}

class ManagerPaths : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a machine
    // that was not set up.
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }
    std::string Host(const char* win) { return machine.Host(win); }
    void Write(const char* win, const std::string& bytes)
    {
        fs::create_directories(fs::path(Host(win)).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file when Write returns.
        std::ofstream(Host(win), std::ios::binary) << bytes;
    }
    bool Exists(const char* win)
    {
        // symlink_status looks at the link itself, so a link counts as present whatever its
        // target. With the error code a failed lookup gives false instead of throwing.
        std::error_code ec;
        return fs::exists(fs::symlink_status(Host(win), ec));
    }

    TempMachine machine;
};

// Files and empty directories go; a directory with entries stays; a link
// to a directory goes as a link and leaves the directory; a rollback puts
// all back.
TEST_F(ManagerPaths, RemovePathTakesFilesLinksAndEmptyDirectories)
{
    Write("C:\\t\\full\\keep.txt", "k");
    Write("C:\\t\\file.txt", "f");
    fs::create_directories(Host("C:\\t\\empty"));
    fs::create_directory_symlink(Host("C:\\t\\full"), Host("C:\\t\\link"));
    {
        Transfs transfs;
        EXPECT_EQ(FPManager::RemovePath("C:\\t\\missing", transfs), FPM_ERR_OK);
        EXPECT_EQ(FPManager::RemovePath("C:\\t\\file.txt", transfs), FPM_ERR_OK);
        EXPECT_EQ(FPManager::RemovePath("C:\\t\\empty", transfs), FPM_ERR_OK);
        // The kept directory gives FPM_ERR_OK as well, as does the missing path above: the code
        // does not tell whether something was removed.
        EXPECT_EQ(FPManager::RemovePath("C:\\t\\full", transfs), FPM_ERR_OK);
        EXPECT_EQ(FPManager::RemovePath("C:\\t\\link", transfs), FPM_ERR_OK);
        EXPECT_FALSE(Exists("C:\\t\\file.txt"));
        EXPECT_FALSE(Exists("C:\\t\\empty"));
        EXPECT_FALSE(Exists("C:\\t\\link"));
        // Checked after the link to this directory was removed, so it also shows that the removal
        // did not go through the link.
        EXPECT_TRUE(Exists("C:\\t\\full\\keep.txt"));
        EXPECT_EQ(transfs.Rollback(), 0);
    }
    EXPECT_TRUE(Exists("C:\\t\\file.txt"));
    EXPECT_TRUE(Exists("C:\\t\\empty"));
    // is_symlink rather than Exists: a directory put in the link's place would pass the weaker
    // check.
    EXPECT_TRUE(fs::is_symlink(Host("C:\\t\\link")));
}

TEST_F(ManagerPaths, FileDigestIsLowerCaseSha1)
{
    Write("C:\\t\\abc.txt", "abc");
    // 1000 bytes are 15 SHA-1 blocks of 64 and 40 bytes over, so this takes several blocks and a
    // partial last one, where "abc" fits in one.
    Write("C:\\t\\big.bin", std::string(1000, 'a'));
    CcString digest;
    EXPECT_EQ(FPManager::FileDigest("C:\\t\\abc.txt", digest), FPM_ERR_OK);
    EXPECT_STREQ(digest.GetBuffer(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(FPManager::FileDigest("C:\\t\\big.bin", digest), FPM_ERR_OK);
    EXPECT_STREQ(digest.GetBuffer(), "291e9a6c66994949b57ba5e650361e98fc36b1ba");
    // A missing file and a path that is a directory give different codes.
    EXPECT_EQ(FPManager::FileDigest("C:\\t\\none.txt", digest), FPM_ERR_NOTFOUND);
    EXPECT_EQ(FPManager::FileDigest("C:\\t", digest), FPM_ERR_IO);
}

// Files are read in 64 KiB pieces: sizes around the piece and the block
// boundaries digest as the same bytes given at once.
TEST_F(ManagerPaths, FileDigestAcrossPieceBoundaries)
{
    // 0 is the empty file, 63 and 64 lie around the SHA-1 block, 65535 to 65537 around the piece,
    // and the last size is three full pieces and 17 bytes.
    for (const size_t size : {0u, 1u, 63u, 64u, 65535u, 65536u, 65537u, 3u * 65536u + 17u}) {
        std::string bytes(size, '\0');
        // A simple generator seeded by the size; unsigned overflow wraps, as it needs to. The
        // varied bytes make a piece that is skipped, repeated or swapped change the digest, which
        // equal bytes could hide.
        unsigned x = static_cast<unsigned>(size) + 1;
        for (char& c : bytes)
            c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        Write("C:\\t\\piece.bin", bytes);
        CcString digest;
        ASSERT_EQ(FPManager::FileDigest("C:\\t\\piece.bin", digest), FPM_ERR_OK) << size;
        EXPECT_EQ(digest.GetBuffer(), fpmpack::Sha1Hex(bytes)) << size;
    }
}

TEST(ManagerProgress, NullSinkAnswersTrueAndACancelLeavesOneRowPerAnswer)
{
    FPMResultList rows;
    EXPECT_TRUE(FPMStepOrAbort(nullptr, &rows));
    EXPECT_TRUE(FPMNextStageOrAbort(nullptr, &rows));
    const int32_t weights[] = {2, 50};
    EXPECT_TRUE(FPMSetStages(nullptr, weights, 2));
    EXPECT_EQ(rows.Count(), 0);
    CancelAtStage refusing(1);
    // The plain step reports the refusal but has no list to write to; the two OrAbort calls below
    // add a row each, hence the count of 2.
    EXPECT_FALSE(FPMStep(&refusing));
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_FALSE(FPMStepOrAbort(&refusing, &rows));
    EXPECT_FALSE(FPMNextStageOrAbort(&refusing, &rows));
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.GetAt(1)->code, FPM_ERR_ABORTED);
    // The abort row names no package, since the helpers are not told of one.
    EXPECT_STREQ(rows.GetAt(1)->name.GetBuffer(), "");
}

} // namespace
