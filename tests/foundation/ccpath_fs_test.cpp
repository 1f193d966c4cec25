/*
 * Tests the parts of CcPath and CcModuleDir that depend on the file system or the process, using a
 * temporary machine that maps Windows paths to host ones. The path code works on the Windows form,
 * while HostIsDir and HostExists ask the host directly through stat, so the code under test does
 * not confirm its own results. The current directory and HOME belong to the whole process, so the
 * tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "ccpath.h"
#include "platdir.h"
#include "platfile.h"
#include "platpath.h"
#include "platsysdirs.h"
#include "tempmachine.h"

namespace {

class CcPathFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        // The later size checks of 5 rest on this file and its five bytes.
        FILE* f = plat::FOpen("C:\\f.txt", "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite("12345", 1, 5, f), 5u);
        ASSERT_EQ(std::fclose(f), 0);
    }
    bool HostIsDir(const char* win)
    {
        struct stat st;
        return ::stat(machine.Host(win).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool HostExists(const char* win)
    {
        struct stat st;
        return ::stat(machine.Host(win).c_str(), &st) == 0;
    }
    TempMachine machine;
};

TEST_F(CcPathFiles, ExistsTellsDirectoriesFromFiles)
{
    struct Case {
        std::string path;
        bool exists;
        bool isDir;
        bool isFile;
    };
    const Case cases[] = {
        {"C:\\WINDOWS", true, true, false},
        {"C:\\WINDOWS\\", true, true, false},
        {"C:/WINDOWS\\\\", true, true, false},   // every trailing separator goes
        {"C:\\", true, true, false},
        {"C:", true, true, false},
        {"C:\\f.txt", true, false, true},
        {"C:\\missing", false, false, false},
        {"C:\\f.txt\\missing", false, false, false},
        {"Q:\\", false, false, false},           // no such drive on this machine
        {"", false, false, false},
        {"\\", false, false, false},             // stripped to nothing: names no file
        {plat::ToWindowsPath(machine.Root()), false, false, false},   // a host path: one of drive C:
    };
    for (const Case& c : cases) {
        CcPath path(c.path.c_str());
        EXPECT_EQ(path.Exists(), c.exists) << c.path;
        EXPECT_EQ(path.IsDirectory(), c.isDir) << c.path;
        EXPECT_EQ(path.IsFile(), c.isFile) << c.path;
    }
}

TEST_F(CcPathFiles, StatFillsTheRecord)
{
    CcStatRecord st;
    ASSERT_EQ(CcPath("C:\\f.txt").Stat(st), 0);
    EXPECT_TRUE(st.isRegular);
    EXPECT_EQ(st.size, 5u);
    EXPECT_EQ(CcPath("C:\\none.txt").Stat(st), -1);
}

TEST_F(CcPathFiles, MakeDirsCreatesTheWholeChain)
{
    CcPath nested("C:\\a\\b\\c\\");
    EXPECT_TRUE(nested.MakeDirs());
    EXPECT_TRUE(HostIsDir("C:\\a\\b\\c"));
    EXPECT_TRUE(nested.MakeDirs());   // all there already

    CcPath last("C:/a/b/leaf");       // the last component is made too
    EXPECT_TRUE(last.MakeDirs());
    EXPECT_TRUE(HostIsDir("C:\\a\\b\\leaf"));

    // A bare root and an empty path leave nothing to make, and that counts as success.
    EXPECT_TRUE(CcPath("C:\\").MakeDirs());
    EXPECT_TRUE(CcPath("").MakeDirs());
}

TEST_F(CcPathFiles, MakeDirsStopsAtTheFirstFailure)
{
    // Nothing can be made beneath a regular file, so the chain ends there, and the file itself
    // must come through unchanged.
    EXPECT_FALSE(CcPath("C:\\f.txt\\sub\\deeper").MakeDirs());
    EXPECT_FALSE(HostExists("C:\\f.txt\\sub"));
    EXPECT_TRUE(CcPath("C:\\f.txt").IsFile());

    EXPECT_FALSE(CcPath("Q:\\x\\y").MakeDirs());
    EXPECT_FALSE(HostExists("Q:\\"));
}

TEST_F(CcPathFiles, IsWritableOpensForAppending)
{
    CcPath fresh("C:\\WINDOWS\\TEMP\\new.txt");
    // The answer comes from really opening the file, so merely asking creates a missing one.
    EXPECT_TRUE(fresh.IsWritable());
    EXPECT_TRUE(fresh.IsFile());   // left behind, empty
    CcStatRecord st;
    ASSERT_EQ(fresh.Stat(st), 0);
    EXPECT_EQ(st.size, 0u);

    EXPECT_TRUE(CcPath("C:\\f.txt").IsWritable());
    ASSERT_EQ(CcPath("C:\\f.txt").Stat(st), 0);
    EXPECT_EQ(st.size, 5u);        // appending keeps the content

    // A directory cannot be opened for appending, and a missing parent is not made for the sake of
    // the check.
    EXPECT_FALSE(CcPath("C:\\WINDOWS").IsWritable());
    EXPECT_FALSE(CcPath("C:\\nodir\\x.txt").IsWritable());
    EXPECT_FALSE(HostExists("C:\\nodir"));
}

TEST_F(CcPathFiles, SetToCurrentDirGivesTheWindowsForm)
{
    std::string saved;
    ASSERT_EQ(plat::GetCurrentDir(saved), 0);
    ASSERT_EQ(plat::SetCurrentDir("C:\\WINDOWS"), 0);
    CcPath path;
    std::string got = path.SetToCurrentDir();
    // Put back before the results are compared, with no assertion in between that could leave the
    // test early and strand later tests in C:\WINDOWS.
    ASSERT_EQ(plat::SetCurrentDir(saved.c_str()), 0);
    EXPECT_EQ(got, "C:\\WINDOWS\\");
    // The name is the last component even though the text ends in a separator.
    EXPECT_STREQ(path.Name(), "WINDOWS");
}

TEST_F(CcPathFiles, SetToHomeGivesTheWindowsForm)
{
    const char* old = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer from getenv; old itself serves afterwards
    // only to tell an unset HOME from an empty one.
    std::string saved = old ? old : "";
    CcPath path;
    ::setenv("HOME", "/home/kvq", 1);
    EXPECT_STREQ(path.SetToHome(), "\\home\\kvq\\");
    ::setenv("HOME", "/home/kvq/", 1);
    EXPECT_STREQ(path.SetToHome(), "\\home\\kvq\\");
    // A home below the machine's drive_c directory comes back as a C: path, while /home/kvq lies
    // outside it and gets no drive.
    std::string underDrive = machine.Root() + "/drive_c/Users/kvq";
    ::setenv("HOME", underDrive.c_str(), 1);
    EXPECT_STREQ(path.SetToHome(), "C:\\Users\\kvq\\");
    ::unsetenv("HOME");
    // With HOME unset the path becomes a lone separator, not an empty text.
    EXPECT_STREQ(path.SetToHome(), "\\");
    if (old)
        ::setenv("HOME", saved.c_str(), 1);
}

class CcModuleDirTest : public ::testing::Test {
protected:
    TempMachine machine;
};

TEST_F(CcModuleDirTest, FollowsTheModuleDirectorySeam)
{
    machine.SetModuleDir("C:\\dist");
    std::string file;
    ASSERT_EQ(plat::ModuleFileName(file), 0);

    char buffer[260];
    // The result is the length of the whole module file name, not of the directory stored:
    // C:\dist\x.exe would give 13 beside the 8 characters of C:\dist\.
    EXPECT_EQ(CcModuleDir(nullptr, buffer, sizeof buffer), static_cast<int32_t>(file.size()));
    EXPECT_STREQ(buffer, "C:\\dist\\");

    CcString dir;
    EXPECT_EQ(CcModuleDir(nullptr, dir), static_cast<int32_t>(file.size()));
    EXPECT_STREQ(dir.GetBuffer(), "C:\\dist\\");

    // Old content, to show that the call replaces the path and its parts.
    CcPath path("stale");
    EXPECT_STREQ(path.SetToModuleDir(nullptr), "C:\\dist\\");
    EXPECT_STREQ(path.Name(), "dist");
}

TEST_F(CcModuleDirTest, WithoutTheSeamItIsTheProgramsDirectory)
{
    std::string file;
    ASSERT_EQ(plat::ModuleFileName(file), 0);
    CcString dir;
    ASSERT_GT(CcModuleDir(nullptr, dir), 0);
    // The + 1 keeps the last backslash, so C:\bin\t.exe gives C:\bin\.
    EXPECT_EQ(std::string(dir.GetBuffer()), file.substr(0, file.rfind('\\') + 1));
    EXPECT_TRUE(CcPath(dir).IsDirectory());
}

TEST_F(CcModuleDirTest, RefusesWhatItCannotAnswerWhole)
{
    machine.SetModuleDir("C:\\dist");
    std::string file;
    ASSERT_EQ(plat::ModuleFileName(file), 0);

    EXPECT_EQ(CcModuleDir(nullptr, nullptr, 260), 0);

    std::string small(file.size(), 'x');   // one byte short of the terminator
    // The directory alone would fit, but the call needs room for the full file name and its
    // terminator, and otherwise returns 0 and leaves an empty text.
    EXPECT_EQ(CcModuleDir(nullptr, &small[0], static_cast<uint32_t>(small.size())), 0);
    EXPECT_STREQ(small.c_str(), "");

    char buffer[260] = "old";
    // Its address serves as a non-null handle that names no module: the call returns 0 and clears
    // the old text, and SetToModuleDir ends with a lone separator.
    int other = 0;
    EXPECT_EQ(CcModuleDir(&other, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    CcPath path;
    EXPECT_STREQ(path.SetToModuleDir(&other), "\\");
}

} // namespace
