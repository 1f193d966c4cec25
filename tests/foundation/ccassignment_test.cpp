/*
 * Tests lookups of a name in a null-terminated list of NAME=value strings, which give either a
 * pointer to the value or a bounded copy of it. The copying calls can fall back to a default and
 * return the number of characters copied. The last test runs the same kind of copy on the process
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ccassignment.h"

namespace {

// KVQ appears twice to tell the first match from the last, and KVQROOT starts with the same
// letters to catch a prefix match.
const char* const kEntries[] = {"PATH=/bin", "KVQ=first", "KVQROOT=C:\\Kvq", "KVQ=second", "EMPTY=",
                                "NOEQUALS", nullptr};

} // namespace

TEST(CcFindAssignment, MatchesTheNameFollowedDirectlyByEquals)
{
    EXPECT_STREQ(CcFindAssignment("KVQ", kEntries), "first");
    EXPECT_STREQ(CcFindLastAssignment("KVQ", kEntries), "second");
    EXPECT_STREQ(CcFindAssignment("KVQROOT", kEntries), "C:\\Kvq");
    // An empty value is found as "", unlike a missing name, which gives null.
    EXPECT_STREQ(CcFindAssignment("EMPTY", kEntries), "");
    EXPECT_EQ(CcFindAssignment("KV", kEntries), nullptr);
    EXPECT_EQ(CcFindAssignment("NOEQUALS", kEntries), nullptr);
    EXPECT_EQ(CcFindAssignment("", kEntries), nullptr);
    EXPECT_EQ(CcFindLastAssignment("MISSING", kEntries), nullptr);
    EXPECT_EQ(CcFindAssignment("KVQ", nullptr), nullptr);
}

TEST(CcAssignmentValue, FallsBackToTheDefault)
{
    EXPECT_STREQ(CcAssignmentValue("KVQ", "def", kEntries), "first");
    EXPECT_STREQ(CcAssignmentValue("MISSING", "def", kEntries), "def");
}

TEST(CcCopyAssignment, CopiesBoundedAndReturnsTheLength)
{
    char buf[8];
    EXPECT_EQ(CcCopyAssignment("KVQ", "def", buf, sizeof buf, kEntries), 5u);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(CcCopyLastAssignment("KVQ", "def", buf, sizeof buf, kEntries), 6u);
    EXPECT_STREQ(buf, "second");
    // Three characters and the terminator fill 4 bytes; the result counts what was copied, not the
    // 6 characters of the value.
    EXPECT_EQ(CcCopyAssignment("KVQROOT", "def", buf, 4, kEntries), 3u);
    EXPECT_STREQ(buf, "C:\\");
    EXPECT_EQ(CcCopyAssignment("MISSING", "def", buf, sizeof buf, kEntries), 3u);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(CcCopyAssignment("MISSING", nullptr, buf, sizeof buf, kEntries), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(CcCopyAssignment("KVQ", "def", buf, 0, kEntries), 0u);
    EXPECT_EQ(CcCopyAssignment("KVQ", "def", nullptr, 8, kEntries), 0u);
}

TEST(CcGetEnv, CopiesTheValueOrTheDefault)
{
    ASSERT_EQ(setenv("KVQ_TEXT_TEST", "from-env", 1), 0);
    char buf[6];
    EXPECT_EQ(CcGetEnv("KVQ_TEXT_TEST", "def", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "from-");
    unsetenv("KVQ_TEXT_TEST");
    EXPECT_EQ(CcGetEnv("KVQ_TEXT_TEST", "def", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "def");
    // A null name gives 0 rather than the default.
    EXPECT_EQ(CcGetEnv(nullptr, "def", buf, sizeof buf), 0u);
    EXPECT_EQ(CcGetEnv("KVQ_TEXT_TEST", "def", buf, 0), 0u);
}
