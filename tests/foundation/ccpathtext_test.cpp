/*
 * Tests the functions that rewrite path text in a caller's buffer or CcString: swapping slashes,
 * collapsing backslashes, joining, resolving dots, and splitting into fixed fields. Sizes include
 * the terminating zero, and a result that does not fit is reported as a failure, except in
 * CcSplitPath, which cuts a long part to its field. Success is 1 for the collapse, resolve and
 * normalise calls, the buffer itself for CcJoinPath and 0 for CcAppendPath, so the return values
 * must not be mixed up.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "ccpathtext.h"
#include "ccsplitpath.h"
#include "ccstring.h"
#include "ccstrtok.h"

namespace {

TEST(CcPathText, Slashes)
{
    // An array and not a pointer to a literal, because the text is rewritten in place.
    char buf[] = "C:\\a/b\\c";
    EXPECT_STREQ(CcToForwardSlashes(buf), "C:/a/b/c");
    EXPECT_STREQ(CcToBackSlashes(buf), "C:\\a\\b\\c");
    // The cast chooses the char* overload over the CcString one.
    EXPECT_EQ(CcToForwardSlashes(static_cast<char*>(nullptr)), nullptr);
    CcString s("x/y\\z");
    EXPECT_STREQ(CcToBackSlashes(s).GetBuffer(), "x\\y\\z");
    EXPECT_STREQ(CcToForwardSlashes(s).GetBuffer(), "x/y/z");
}

TEST(CcPathText, CollapseBackslashes)
{
    // The result \a\b/\c has seven characters and fills this buffer exactly with its terminator.
    // The forward slash ends a run, so the backslash after it stays.
    char dst[8];
    ASSERT_EQ(CcCollapseBackslashes(dst, "\\\\a\\\\\\b/\\c", sizeof dst), 1);
    EXPECT_STREQ(dst, "\\a\\b/\\c");
    // Too long with its terminator, null or empty: nothing is written.
    std::strcpy(dst, "keep");
    EXPECT_EQ(CcCollapseBackslashes(dst, "abcdefgh", sizeof dst), 0);
    EXPECT_EQ(CcCollapseBackslashes(dst, "", sizeof dst), 0);
    EXPECT_EQ(CcCollapseBackslashes(dst, nullptr, sizeof dst), 0);
    EXPECT_STREQ(dst, "keep");
    // However long a run, it leaves one backslash.
    ASSERT_EQ(CcCollapseBackslashes(dst, "a\\\\\\\\\\\\\\\\\\b", sizeof dst), 1);
    EXPECT_STREQ(dst, "a\\b");
}

struct JoinCase {
    const char* dir;
    const char* name;
    const char* joined;   // null: fails
};

TEST(CcPathText, JoinPath)
{
    // The join also collapses runs of backslashes, so the leading pair of \\server\share comes out
    // as one.
    const JoinCase cases[] = {
        {"C:\\dir\\", "file", "C:\\dir\\file"},
        {"C:\\dir", "file", "C:\\dir\\file"},
        {"", "x", "x"},
        {"\\\\server\\share", "x", "\\server\\share\\x"},
        {"C:/dir/", "file", "C:/dir/\\file"},   // forward slashes stay
        {"a", "\\b\\\\c", "a\\b\\c"},
    };
    for (const JoinCase& c : cases) {
        char buf[CC_MAX_PATH];
        // The buffer is both the directory read and the place for the result, so each row copies
        // its directory in first.
        std::strcpy(buf, c.dir);
        EXPECT_EQ(CcJoinPath(buf, c.name, sizeof buf), buf) << c.dir << " + " << c.name;
        EXPECT_STREQ(buf, c.joined);
    }
    // The joined abc\de needs seven bytes with its terminator, one more than there are, and the
    // buffer keeps its old text.
    char small[6] = "abc";
    EXPECT_EQ(CcJoinPath(small, "de", sizeof small), nullptr);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(CcJoinPath(small, nullptr, sizeof small), nullptr);
    // Longer than the working buffer: refused, never cut.
    char big[1024] = "C:\\";
    // The result of 303 characters would fit into big, so the refusal does not come from the size
    // passed in.
    std::string name(300, 'n');
    EXPECT_EQ(CcJoinPath(big, name.c_str(), sizeof big), nullptr);
    EXPECT_STREQ(big, "C:\\");

    CcString dir("C:\\a\\");
    EXPECT_EQ(CcAppendPath(dir, "b"), 0);
    EXPECT_STREQ(dir.GetBuffer(), "C:\\a\\b");
    CcString longDir(name.c_str());
    EXPECT_EQ(CcAppendPath(longDir, "x"), -1);
    EXPECT_STREQ(longDir.GetBuffer(), name.c_str());
}

TEST(CcPathText, ResolveDots)
{
    // A .. removes the component before it and does nothing at the root, so \a\..\..\b gives \b.
    // Doubled and trailing separators go, except for the root itself. Names that merely contain
    // dots, such as a.., are ordinary.
    const std::pair<const char*, const char*> cases[] = {
        {"\\a\\..\\..\\b", "\\b"},
        {"\\.", "\\"},
        {"\\.\\.\\", "\\"},
        {"\\a\\.\\b\\..\\c", "\\a\\c"},
        {"\\a\\\\b\\", "\\a\\b"},
        {"\\a\\b\\..\\..\\..", "\\"},
        {"\\..\\x\\..", "\\"},
        {"\\a..\\.b", "\\a..\\.b"},
    };
    for (const auto& c : cases) {
        char out[64];
        ASSERT_EQ(CcResolveDots(out, c.first, sizeof out), 1) << c.first;
        EXPECT_STREQ(out, c.second) << c.first;
    }
    char out[8];
    // The text has to start with a backslash.
    EXPECT_EQ(CcResolveDots(out, "a\\b", sizeof out), 0);
    EXPECT_EQ(CcResolveDots(out, "", sizeof out), 0);
    EXPECT_EQ(CcResolveDots(out, nullptr, sizeof out), 0);
    EXPECT_EQ(CcResolveDots(out, "\\abcdefgh", sizeof out), 0);   // does not fit
    // Seven characters and the terminator fill the eight bytes exactly.
    EXPECT_EQ(CcResolveDots(out, "\\abcdef", sizeof out), 1);
}

TEST(CcPathText, ResolveDotsLeavesTheCallersTokenizerAlone)
{
    char text[] = "one two three";
    // The caller's place in the text lives here; resolving a path between two tokens must not
    // disturb it, so the next token is still two.
    char* ctx = text;
    EXPECT_STREQ(CcStrTok(text, " ", &ctx), "one");
    char out[32];
    ASSERT_EQ(CcResolveDots(out, "\\a\\b", sizeof out), 1);
    EXPECT_STREQ(CcStrTok(nullptr, " ", &ctx), "two");
}

TEST(CcPathText, NormalizePath)
{
    char out[32];
    ASSERT_EQ(CcNormalizePath(out, "C:\\a\\..\\b\\.\\c", sizeof out), 1);
    EXPECT_STREQ(out, "C:\\b\\c");
    ASSERT_EQ(CcNormalizePath(out, "D:\\..", sizeof out), 1);
    EXPECT_STREQ(out, "D:\\");
    EXPECT_EQ(CcNormalizePath(out, "C:\\a", 2), 0);
    // What follows the drive must start with a backslash, as for CcResolveDots.
    EXPECT_EQ(CcNormalizePath(out, "C:a", sizeof out), 0);
    EXPECT_EQ(CcNormalizePath(out, "", sizeof out), 0);
    EXPECT_EQ(CcNormalizePath(out, "C:\\abc", 5), 0);
    // C:\abc has six characters, so seven bytes are the least that will do.
    ASSERT_EQ(CcNormalizePath(out, "C:\\abc", 7), 1);
    EXPECT_STREQ(out, "C:\\abc");
}

// The rules themselves are the platform layer's; here the fixed fields.
TEST(CcSplitPath, FillsAndReadsTheFixedBlock)
{
    CcSplitPathBlock block;
    CcSplitPath("C:\\WINNT\\kvqfpm.db", &block);
    EXPECT_STREQ(block.drive, "C:");
    EXPECT_STREQ(block.directory, "\\WINNT\\");
    EXPECT_STREQ(block.baseName, "kvqfpm");
    EXPECT_STREQ(block.extension, ".db");
    // Five bytes include the terminator of .lck, which the longer extension needs because it
    // overwrites the old one's.
    std::memcpy(block.extension, ".lck", 5);
    char made[CC_MAX_PATH];
    CcMakePath(made, &block);
    EXPECT_STREQ(made, "C:\\WINNT\\kvqfpm.lck");

    // A part longer than its field is cut; a null path leaves zeros.
    std::string longName(300, 'n');
    CcSplitPath(("C:\\" + longName + ".x").c_str(), &block);
    EXPECT_EQ(std::strlen(block.baseName), sizeof block.baseName - 1);
    // Filled with x so that the empty fields below can only come from the call.
    std::memset(&block, 'x', sizeof block);
    CcSplitPath(nullptr, &block);
    EXPECT_STREQ(block.drive, "");
    EXPECT_STREQ(block.extension, "");

    // The colon, the backslash after dir and the dot are supplied when missing. None goes between
    // drive and directory, so the result stays D:dir\name.txt.
    CcSplitPathBlock parts = {"D", "dir", "name", "txt"};
    CcMakePath(made, &parts);
    EXPECT_STREQ(made, "D:dir\\name.txt");
}

} // namespace
