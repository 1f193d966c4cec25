/*
 * Checks the lookup of the temporary directory and the making of unused file names, on top of the
 * MachineFiles fixture. A name is only proposed, not created, so the tests create files themselves
 * where a name has to count as taken.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "cctempname.h"
#include "machinefiles.h"

namespace {

class CcTempName : public MachineFiles {};

TEST_F(CcTempName, TempDir)
{
    char buf[64];
    EXPECT_EQ(CcGetTempDir(buf, sizeof buf), std::strlen("C:\\WINDOWS\\TEMP\\"));
    EXPECT_STREQ(buf, "C:\\WINDOWS\\TEMP\\");
    // With too little room the result is the size needed, terminator included, hence one more than
    // the length returned on success. The buffer is left as empty text.
    EXPECT_EQ(CcGetTempDir(buf, 5), std::strlen("C:\\WINDOWS\\TEMP\\") + 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(CcGetTempDir(nullptr, 10), 0u);
    EXPECT_TRUE(IsDir("C:\\WINDOWS\\TEMP"));
}

TEST_F(CcTempName, FreshNamesInTheChosenDirectory)
{
    ASSERT_EQ(plat::MakeDir("C:\\work"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\work\\sub"), 0);
    struct Case {
        const char* dir;
        const char* subdir;
        const char* prefix;
    };
    const Case cases[] = {
        {nullptr, nullptr, "C:\\WINDOWS\\TEMP\\T"},
        {"C:\\work\\", "sub", "C:\\work\\sub\\T"},       // joined as they stand
        {"C:\\work", "\\sub\\", "C:\\work\\sub\\T"},
        {"C:\\work\\", nullptr, "C:\\WINDOWS\\TEMP\\T"},  // one part alone is none
        {nullptr, "C:\\work", "C:\\WINDOWS\\TEMP\\T"},
        {"C:\\work", "sub", "C:\\WINDOWS\\TEMP\\T"},      // "C:\worksub" is no directory
    };
    for (const Case& c : cases) {
        char buf[2048];
        ASSERT_EQ(CcTempFileName(buf, c.dir, c.subdir, sizeof buf), buf);
        std::string name = buf;
        EXPECT_EQ(name.compare(0, std::strlen(c.prefix), c.prefix), 0) << name;
        // More than eight characters must follow the leading T.
        EXPECT_GT(name.size(), std::strlen(c.prefix) + 8) << name;
        EXPECT_FALSE(Exists(buf)) << name;   // nothing is created
    }
}

TEST_F(CcTempName, NamesDoNotRepeat)
{
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        char buf[256];
        ASSERT_NE(CcTempFileName(buf, nullptr, nullptr, sizeof buf), nullptr);
        names.insert(buf);
        // Creating the file makes the name taken for the following rounds.
        Put(buf, "");   // taken names stay taken
    }
    EXPECT_EQ(names.size(), 200u);
}

TEST_F(CcTempName, BufferTooSmallOrMissing)
{
    char buf[20];
    // The directory takes 16 characters and the T one more, so 20 bytes cannot hold the rest of
    // the name.
    EXPECT_EQ(CcTempFileName(buf, nullptr, nullptr, sizeof buf), nullptr);
    EXPECT_EQ(CcTempFileName(nullptr, nullptr, nullptr, 100), nullptr);
    EXPECT_EQ(CcTempFileName(buf, nullptr, nullptr, 0), nullptr);
}

} // namespace
