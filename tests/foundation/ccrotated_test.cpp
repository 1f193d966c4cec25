#include <gtest/gtest.h>
#include <string>

#include "ccrotated.h"
#include "machinefiles.h"

namespace {

class CcRotated : public MachineFiles {
protected:
    bool Append(CcRotatedLog& log, const char* path, const std::string& text)
    {
        return log.Append(path, text.data(), text.size()) == 0;
    }
};

TEST_F(CcRotated, MovesAsideOnlyPastTheLimit)
{
    Put("C:\\fpm.log", std::string(100, 'a'));
    Put("C:\\fpm.log.old", "older");
    CcRotatedLog log(100, false);
    ASSERT_TRUE(Append(log, "C:\\fpm.log", "b"));
    EXPECT_EQ(Get("C:\\fpm.log"), std::string(100, 'a') + "b");
    EXPECT_EQ(Get("C:\\fpm.log.old"), "older");

    ASSERT_TRUE(Append(log, "C:\\fpm.log", "new"));
    EXPECT_EQ(Get("C:\\fpm.log"), "new");
    EXPECT_EQ(Get("C:\\fpm.log.old"), std::string(100, 'a') + "b");
}

// The file stays open between lines, yet each line is in the file at once,
// and a log that another process moved aside, removed or replaced is not
// written through the old descriptor.
TEST_F(CcRotated, EachLineLandsInTheFileThePathNames)
{
    CcRotatedLog log(1000, true);
    ASSERT_TRUE(Append(log, "C:\\run.log", "one\n"));
    EXPECT_EQ(Get("C:\\run.log"), "one\n");
    ASSERT_TRUE(Append(log, "C:\\run.log", "two\n"));
    EXPECT_EQ(Get("C:\\run.log"), "one\ntwo\n");

    ASSERT_EQ(plat::Rename("C:\\run.log", "C:\\run.log.old"), 0);
    ASSERT_TRUE(Append(log, "C:\\run.log", "three\n"));
    EXPECT_EQ(Get("C:\\run.log"), "three\n");
    EXPECT_EQ(Get("C:\\run.log.old"), "one\ntwo\n");

    ASSERT_EQ(plat::Remove("C:\\run.log"), 0);
    ASSERT_TRUE(Append(log, "C:\\run.log", "four\n"));
    EXPECT_EQ(Get("C:\\run.log"), "four\n");

    Put("C:\\run.log", "replaced\n");
    ASSERT_TRUE(Append(log, "C:\\run.log", "five\n"));
    EXPECT_EQ(Get("C:\\run.log"), "replaced\nfive\n");

    ASSERT_TRUE(Append(log, "C:\\other.log", "six\n"));
    EXPECT_EQ(Get("C:\\other.log"), "six\n");
    EXPECT_EQ(Get("C:\\run.log"), "replaced\nfive\n");
}

TEST_F(CcRotated, MissingFilesAndFailures)
{
    CcRotatedLog log(5, false);
    ASSERT_TRUE(Append(log, "C:\\fresh.log", ""));
    EXPECT_TRUE(Exists("C:\\fresh.log"));
    EXPECT_EQ(Get("C:\\fresh.log"), "");
    EXPECT_FALSE(Append(log, "", "x"));
    EXPECT_FALSE(Append(log, "C:\\missing\\dir\\x.log", "x"));
    // A ".old" that is a non-empty directory cannot be replaced: the line is
    // lost, and the file stays as it was.
    Put("C:\\big.log", "0123456789");
    ASSERT_EQ(plat::MakeDir("C:\\big.log.old"), 0);
    Put("C:\\big.log.old\\x", "x");
    EXPECT_FALSE(Append(log, "C:\\big.log", "more"));
    EXPECT_EQ(Get("C:\\big.log"), "0123456789");
}

} // namespace
