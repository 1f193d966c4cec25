/*
 * Runs IsContainedEntry over a table of names, expecting 1 for a relative path whose parts are all
 * proper names and 0 for null, empty, rooted, drive-qualified or dot-part ones.
 */
#include <gtest/gtest.h>

#include "ruleentry.h"

namespace {

TEST(IsContainedEntry, OnlyRelativePathsOfProperNames)
{
    struct Case {
        const char* entry;
        int expected;
    };
    // One trailing separator is accepted, but "a//" holds an empty part. Dots fail only as a whole
    // part, so "..name" passes.
    const Case cases[] = {
        {"conf", 1},          {"conf/", 1},          {"conf\\", 1},        {"conf/sub/a.txt", 1},
        {"a\\b\\c.ini", 1},   {"..name", 1},         {"name..", 1},        {".hidden", 1},
        {nullptr, 0},         {"", 0},               {"/", 0},             {"/etc/passwd", 0},
        {"\\WINDOWS", 0},     {"C:\\x", 0},          {"C:x", 0},           {"..", 0},
        {"../x", 0},          {"a/../../x", 0},      {"a\\..\\b", 0},      {".", 0},
        {"./a", 0},           {"a//b", 0},           {"a//", 0},           {"a/.", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsContainedEntry(c.entry), c.expected) << (c.entry ? c.entry : "(null)");
}

} // namespace
