/*
 * Checks the creation of the directories that lead to a path, and two open calls that make missing
 * directories when the mode writes. Every test works with paths on the file system that the
 * fixture supplies, and looks there afterwards to see what was made and what was left alone.
 * Results are codes for the directory call and a null stream for a refused open.
 */
#include <gtest/gtest.h>

#include "cccopy.h"
#include "ccmakedirs.h"
#include "ccsharedopen.h"
#include "machinefiles.h"

namespace {

class CcMakeDirs : public MachineFiles {};

TEST_F(CcMakeDirs, MakesEveryParentButNeverTheLastPart)
{
    EXPECT_EQ(CcMakeParentDirs("C:\\a\\b\\file.txt"), CC_OK);
    EXPECT_TRUE(IsDir("C:\\a"));
    EXPECT_TRUE(IsDir("C:\\a\\b"));
    EXPECT_FALSE(Exists("C:\\a\\b\\file.txt"));
    // The part after a trailing backslash is empty, so y counts as a parent here and is made.
    EXPECT_EQ(CcMakeParentDirs("C:\\x\\y\\"), CC_OK);
    EXPECT_TRUE(IsDir("C:\\x\\y"));
    EXPECT_EQ(CcMakeParentDirs("C:/fwd/dir/file"), CC_OK);
    EXPECT_TRUE(IsDir("C:\\fwd\\dir"));
    // A bare name has no parents: success with nothing to make, unlike the empty and null paths
    // below, which are bad arguments.
    EXPECT_EQ(CcMakeParentDirs("nothing"), CC_OK);
    EXPECT_FALSE(Exists("nothing"));
    EXPECT_EQ(CcMakeParentDirs(""), CC_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CcMakeParentDirs(nullptr), CC_ERR_BAD_ARGUMENT);
    // A failure is ignored: the open that follows decides.
    Put("C:\\file", "x");
    EXPECT_EQ(CcMakeParentDirs("C:\\file\\sub\\x"), CC_OK);
}

TEST_F(CcMakeDirs, FOpenMakeDirs)
{
    FILE* f = CcFOpenMakeDirs("C:\\new\\dir\\log.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("line", f);
    std::fclose(f);
    EXPECT_EQ(Get("C:\\new\\dir\\log.txt"), "line");
    f = CcFOpenMakeDirs("C:\\new\\dir\\log.txt", "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Reading makes nothing; a directory is not a file to open.
    EXPECT_EQ(CcFOpenMakeDirs("C:\\other\\x.txt", "r"), nullptr);
    EXPECT_FALSE(Exists("C:\\other"));
    EXPECT_EQ(CcFOpenMakeDirs("C:\\new\\dir", "a"), nullptr);
    EXPECT_EQ(CcFOpenMakeDirs("", "w"), nullptr);
    EXPECT_EQ(CcFOpenMakeDirs("C:\\x", ""), nullptr);
}

TEST_F(CcMakeDirs, OpenFileCreatingDirs)
{
    FILE* f = OpenFileCreatingDirs("C:\\p\\q\\data", "wb", _SH_DENYRW, 0);
    ASSERT_NE(f, nullptr);
    // Held with all sharing denied: a second open gives up after its timeout.
    EXPECT_EQ(OpenFileCreatingDirs("C:\\p\\q\\data", "rb", _SH_DENYWR, 0), nullptr);
    std::fclose(f);
    // Closing the first stream ended its hold on the file, so the same open that was refused above
    // now succeeds.
    f = OpenFileCreatingDirs("C:\\p\\q\\data", "rb", _SH_DENYWR, 0);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(OpenFileCreatingDirs("C:\\r\\data", "rb", _SH_DENYWR, 0), nullptr);
    EXPECT_FALSE(Exists("C:\\r"));
    EXPECT_EQ(OpenFileCreatingDirs(nullptr, "wb", _SH_DENYRW, 0), nullptr);
}

} // namespace
