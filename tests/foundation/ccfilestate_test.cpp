/*
 * Checks helpers that ask for or change the state of a file by its path: existence, write
 * permission, length and equal content. They answer 1 for yes or success and 0 otherwise, so a
 * missing file, an empty path and a real "no" look the same to the caller. The tests build files
 * on the fixture's simulated drive, call a helper and then inspect the drive itself, because some
 * helpers have side effects.
 */
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "ccfilestate.h"
#include "machinefiles.h"

namespace {

class CcFileState : public MachineFiles {};

TEST_F(CcFileState, Exists)
{
    Put("C:\\f.txt", "x");
    ASSERT_EQ(plat::MakeDir("C:\\dir"), 0);
    EXPECT_EQ(CcFileExists("C:\\f.txt"), 1);
    EXPECT_EQ(CcFileExists("C:\\dir\\"), 1);   // trailing separators do not matter
    EXPECT_EQ(CcFileExists("C:\\dir\\\\"), 1);
    EXPECT_EQ(CcFileExists("C:\\none"), 0);
    EXPECT_EQ(CcFileExists(""), 0);
    EXPECT_EQ(CcFileExists(nullptr), 0);
}

TEST_F(CcFileState, IsWritableCreatesAMissingFile)
{
    // Asking is not free of effects: the missing file exists afterwards and is empty.
    EXPECT_EQ(CcIsWritable("C:\\new.txt"), 1);
    EXPECT_EQ(Get("C:\\new.txt"), "");
    Put("C:\\f.txt", "keep");
    EXPECT_EQ(CcIsWritable("C:\\f.txt"), 1);
    // The check must open an existing file without truncating it.
    EXPECT_EQ(Get("C:\\f.txt"), "keep");
    // Under a regular file nothing can be created, whoever runs the test.
    EXPECT_EQ(CcIsWritable("C:\\f.txt\\sub"), 0);
    EXPECT_EQ(CcIsWritable(""), 0);
}

TEST_F(CcFileState, MakeWritableAddsOnlyTheOwnersWriteBit)
{
    Put("C:\\tool.exe", "x");
    ASSERT_EQ(plat::SetExecutable("C:\\tool.exe", true), 0);
    // Taking the write permission away first gives CcMakeWritable something to restore; the
    // execute permission set before it must survive.
    ASSERT_EQ(plat::SetWritable("C:\\tool.exe", false), 0);
    ASSERT_EQ(plat::MakeDir("C:\\dir"), 0);
    ASSERT_EQ(plat::SetWritable("C:\\dir", false), 0);
    EXPECT_EQ(CcMakeWritable("C:\\tool.exe"), 1);
    EXPECT_EQ(CcMakeWritable("C:\\dir"), 1);
    plat::FileInfo tool, dir;
    ASSERT_EQ(plat::Stat("C:\\tool.exe", tool), 0);
    ASSERT_EQ(plat::Stat("C:\\dir", dir), 0);
    EXPECT_TRUE(tool.writable);
    EXPECT_TRUE(tool.executable);   // an executable stays one
    EXPECT_TRUE(dir.writable);
    EXPECT_TRUE(dir.executable);    // a directory keeps its search bit
    EXPECT_EQ(CcMakeWritable("C:\\none"), 0);
    EXPECT_EQ(CcMakeWritable(""), 0);
}

TEST_F(CcFileState, TruncateFile)
{
    Put("C:\\f.txt", "0123456789");
    EXPECT_EQ(CcTruncateFile("C:\\f.txt", 4), 1);
    EXPECT_EQ(Get("C:\\f.txt"), "0123");
    EXPECT_EQ(CcTruncateFile("C:\\f.txt", 6), 1);
    // The explicit length 6 is needed because a plain literal would end at the first zero byte.
    // Growing from 4 to 6 fills the gap with two zeros.
    EXPECT_EQ(Get("C:\\f.txt"), std::string("0123\0\0", 6));
    EXPECT_EQ(CcTruncateFile("C:\\f.txt", -1), 0);
    EXPECT_EQ(CcTruncateFile("C:\\none", 0), 0);
    // Even length 0, which an empty new file would satisfy, must not create the file.
    EXPECT_FALSE(Exists("C:\\none"));
    // Growth counts against the drive's size as a write does.
    machine.SetDriveSize('C', 100);
    EXPECT_EQ(CcTruncateFile("C:\\f.txt", 1000), 0);
    // Growing from 6 to 1000 bytes exceeds the drive's 100, and the refusal leaves the old length.
    EXPECT_EQ(Get("C:\\f.txt").size(), 6u);
}

TEST_F(CcFileState, CompareFiles)
{
    std::string big(10000, 'a');
    std::string bigOther = big;
    // The difference lies late in the file, so comparing only its beginning would miss it.
    bigOther[9000] = 'b';
    Put("C:\\a", big);
    Put("C:\\b", big);
    Put("C:\\c", bigOther);
    // The first 10000 bytes equal those of the other file. Comparing the pair in both orders shows
    // that it does not matter which one ends first.
    Put("C:\\d", big + "x");
    Put("C:\\e", "");
    Put("C:\\f", "");
    EXPECT_EQ(CcCompareFiles("C:\\a", "C:\\b"), 1);
    EXPECT_EQ(CcCompareFiles("C:\\a", "C:\\c"), 0);
    EXPECT_EQ(CcCompareFiles("C:\\a", "C:\\d"), 0);
    EXPECT_EQ(CcCompareFiles("C:\\d", "C:\\a"), 0);
    EXPECT_EQ(CcCompareFiles("C:\\e", "C:\\f"), 1);
    EXPECT_EQ(CcCompareFiles("C:\\a", "C:\\none"), 0);
    EXPECT_EQ(CcCompareFiles("", "C:\\a"), 0);

    FILE* a = plat::FOpen("C:\\a", "rb");
    FILE* b = plat::FOpen("C:\\b", "rb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CcCompareFiles(a, b), 1);
    EXPECT_EQ(CcCompareFiles(a, nullptr), 0);
    std::fclose(a);
    std::fclose(b);
    // A stream that cannot be read is no match, even against an empty file.
    FILE* unreadable = plat::FOpen("C:\\w", "wb");
    FILE* empty = plat::FOpen("C:\\e", "rb");
    // Neither stream delivers a byte, so byte counts alone would make them equal, as with the two
    // empty files above. The read error has to decide.
    EXPECT_EQ(CcCompareFiles(unreadable, empty), 0);
    std::fclose(unreadable);
    std::fclose(empty);
}

} // namespace
