/*
 * Tests how CcPath handles path text without looking at files: splitting, copying, comparing,
 * joining and listing ancestors. The class stores its text with forward slashes turned into
 * backslashes and keeps the parts in step with it, which the tests see by reading Name or Parent
 * again after Set and Append. The static helpers work on a plain CcString instead and change it in
 * place. Tables hold the rules, and single tests cover null input and arguments taken from the
 * path itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ccpath.h"
#include "ccstringcollection.h"

namespace {

// One row of the split table. Drive, directory, base name and extension joined in that order give
// the full path again, while parent and name are a second view that overlaps them.
struct SplitCase {
    const char* input;
    const char* full;
    const char* drive;
    const char* directory;
    const char* baseName;
    const char* extension;
    const char* parent;
    const char* name;
};

// GoogleTest finds this operator through the namespace of SplitCase and prints a row by its input;
// without it a failing row would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const SplitCase& c)
{
    return os << '"' << c.input << '"';
}

class CcPathSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CcPathSplit, PartsFollowFromTheFullPath)
{
    const SplitCase& c = GetParam();
    CcPath path(c.input);
    EXPECT_STREQ(path.FullPath(), c.full);
    EXPECT_STREQ(path.Drive(), c.drive);
    EXPECT_STREQ(path.Directory(), c.directory);
    EXPECT_STREQ(path.BaseName(), c.baseName);
    EXPECT_STREQ(path.Extension(), c.extension);
    EXPECT_STREQ(path.Parent(), c.parent);
    EXPECT_STREQ(path.Name(), c.name);
    EXPECT_EQ(path.Length(), std::string(c.full).size());
}

// The last dot of the last component starts the extension, so a.b.c splits into a.b and .c, while
// the dot in a.b\c does not count. A leading dot starts none, which makes .db all base name, and a
// final dot is an extension by itself. A root is its own parent.
INSTANTIATE_TEST_SUITE_P(Table, CcPathSplit, ::testing::Values(
    //        input                 full                 drive directory         base       ext     parent               name
    SplitCase{"C:\\dir\\sub\\file.txt", "C:\\dir\\sub\\file.txt", "C:", "\\dir\\sub\\", "file", ".txt", "C:\\dir\\sub\\", "file.txt"},
    SplitCase{"C:\\dir\\sub\\",     "C:\\dir\\sub\\",    "C:", "\\dir\\sub\\",   "",        "",     "C:\\dir\\",         "sub"},
    SplitCase{"C:\\",               "C:\\",              "C:", "\\",             "",        "",     "C:\\",              ""},
    SplitCase{"C:",                 "C:",                "C:", "",               "",        "",     "C:",                ""},
    SplitCase{"file.txt",           "file.txt",          "",   "",               "file",    ".txt", "",                  "file.txt"},
    SplitCase{"a.b\\c",             "a.b\\c",            "",   "a.b\\",          "c",       "",     "a.b\\",             "c"},
    SplitCase{"abc\\",              "abc\\",             "",   "abc\\",          "",        "",     "",                  "abc"},
    SplitCase{"C:abc",              "C:abc",             "C:", "",               "abc",     "",     "C:",                "abc"},
    SplitCase{"C:abc\\",            "C:abc\\",           "C:", "abc\\",          "",        "",     "C:",                "abc"},
    SplitCase{"",                   "",                  "",   "",               "",        "",     "",                  ""},
    SplitCase{"\\",                 "\\",                "",   "\\",             "",        "",     "\\",                ""},
    SplitCase{"/",                  "\\",                "",   "\\",             "",        "",     "\\",                ""},
    SplitCase{"\\a",                "\\a",               "",   "\\",             "a",       "",     "\\",                "a"},
    SplitCase{"a.b.c",              "a.b.c",             "",   "",               "a.b",     ".c",   "",                  "a.b.c"},
    SplitCase{".db",                ".db",               "",   "",               ".db",     "",     "",                  ".db"},
    SplitCase{"dir\\.hidden",       "dir\\.hidden",      "",   "dir\\",          ".hidden", "",     "dir\\",             ".hidden"},
    SplitCase{"C:\\d.x\\file",      "C:\\d.x\\file",     "C:", "\\d.x\\",        "file",    "",     "C:\\d.x\\",         "file"},
    SplitCase{"a\\b.",              "a\\b.",             "",   "a\\",            "b",       ".",    "a\\",               "b."},
    SplitCase{"C:/a/b.txt",         "C:\\a\\b.txt",      "C:", "\\a\\",          "b",       ".txt", "C:\\a\\",           "b.txt"},
    SplitCase{"x/y/",               "x\\y\\",            "",   "x\\y\\",         "",        "",     "x\\",               "y"},
    SplitCase{"C:\\dir\\\\",        "C:\\dir\\\\",       "C:", "\\dir\\\\",      "",        "",     "C:\\dir\\",         ""},
    SplitCase{"\\\\srv\\share\\f",  "\\\\srv\\share\\f", "",   "\\\\srv\\share\\", "f",     "",     "\\\\srv\\share\\",  "f"},
    SplitCase{"\\\\",               "\\\\",              "",   "\\\\",           "",        "",     "\\",                ""}));

TEST(CcPath, NullTextIsEmpty)
{
    CcPath path(static_cast<const char*>(nullptr));
    EXPECT_STREQ(path.FullPath(), "");
    EXPECT_STREQ(path.Name(), "");
    // Real content first, so that the null assignment has to clear the old text and parts.
    path = "C:\\x";
    path = static_cast<const char*>(nullptr);
    EXPECT_STREQ(path.FullPath(), "");
    EXPECT_STREQ(path.Parent(), "");
}

TEST(CcPath, SetFromOwnPartsAndSelfAssignment)
{
    CcPath path("C:\\dir\\sub\\file.txt");
    // The argument is the path's own text, so Set must not overwrite it while still reading from
    // it.
    path.Set(path.Parent());
    EXPECT_STREQ(path.FullPath(), "C:\\dir\\sub\\");
    EXPECT_STREQ(path.Name(), "sub");
    // Again an argument taken from the object being changed; Name is sub here, which gives
    // C:\dir\sub\sub.
    path.Append(path.Name());
    EXPECT_STREQ(path.FullPath(), "C:\\dir\\sub\\sub");
    path.Set(path.FullPath());
    EXPECT_STREQ(path.FullPath(), "C:\\dir\\sub\\sub");
    // Going through a reference still makes a self-assignment, but without the warning some
    // compilers give for path = path.
    const CcPath& same = path;
    path = same;
    EXPECT_STREQ(path.FullPath(), "C:\\dir\\sub\\sub");
    EXPECT_STREQ(path.Parent(), "C:\\dir\\sub\\");
}

TEST(CcPath, CopiesAndStringsCarryEveryPart)
{
    CcString text("C:/a/b.txt");
    CcPath fromString(text);
    CcPath copy(fromString);
    CcPath assigned;
    assigned = copy;
    // Construction from a string, copying and assignment must each carry the normalised text
    // together with its parts.
    for (const CcPath* p : {&fromString, &copy, &assigned}) {
        EXPECT_STREQ(p->FullPath(), "C:\\a\\b.txt");
        EXPECT_STREQ(p->Extension(), ".txt");
        EXPECT_STREQ(p->Parent(), "C:\\a\\");
        EXPECT_STREQ(static_cast<const char*>(*p), "C:\\a\\b.txt");
    }
    assigned = CcString("D:\\x");
    EXPECT_STREQ(assigned.Drive(), "D:");
}

TEST(CcPath, EqualityIsByteExact)
{
    // Stored as C:\A. A CcPath on the right is normalised by its own constructor, but plain text
    // on the right is compared as it stands.
    CcPath path("C:/A");
    EXPECT_TRUE(path == "C:\\A");
    EXPECT_TRUE(path == CcString("C:\\A"));
    EXPECT_TRUE(path == CcPath("C:\\A"));
    EXPECT_FALSE(path == "c:\\a");
    EXPECT_FALSE(path == CcPath("c:\\a"));
    EXPECT_FALSE(path == "C:/A");   // the other side is not normalised
    // A trailing separator makes a different path, even if both would name the same directory.
    EXPECT_TRUE(path != "C:\\A\\");
    EXPECT_TRUE(CcPath() == static_cast<const char*>(nullptr));
}

struct AppendCase {
    const char* path;
    const char* component;
    const char* full;
    const char* name;
};

TEST(CcPath, AppendJoinsWithOneSeparatorAndSplitsAgain)
{
    const AppendCase cases[] = {
        {"", "x", "x", "x"},
        {"C:\\a", "x", "C:\\a\\x", "x"},
        {"C:\\a\\", "x", "C:\\a\\x", "x"},
        {"C:", "x", "C:\\x", "x"},
        {"C:\\a", "", "C:\\a\\", "a"},
        {"C:\\a", "y/z.txt", "C:\\a\\y\\z.txt", "z.txt"},
        {"a/", "\\b", "a\\\\b", "b"},   // nothing is collapsed
    };
    for (const AppendCase& c : cases) {
        CcPath path(c.path);
        EXPECT_STREQ(path.Append(c.component), c.full) << c.path << " + " << c.component;
        EXPECT_STREQ(path.Name(), c.name) << c.path << " + " << c.component;
    }
    CcPath path("C:\\a");
    // Null changes nothing, unlike the empty component in the table, which adds a separator.
    EXPECT_STREQ(path.Append(nullptr), "C:\\a");
}

TEST(CcPath, StringHelpers)
{
    struct Case {
        // The helpers share this signature, so one loop can run them; 0 is success and the string
        // is changed in place.
        int32_t (*helper)(CcString&);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {CcPath::AddTrailingSeparator, "", "\\"},
        {CcPath::AddTrailingSeparator, "a", "a\\"},
        {CcPath::AddTrailingSeparator, "a\\", "a\\"},
        {CcPath::AddTrailingSeparator, "a/", "a/\\"},
        {CcPath::RemoveTrailingSeparator, "", ""},
        {CcPath::RemoveTrailingSeparator, "a", "a"},
        {CcPath::RemoveTrailingSeparator, "a\\\\", "a\\"},
        {CcPath::RemoveTrailingSeparator, "\\", ""},
        {CcPath::NormalizeSeparators, "a/b\\c//", "a\\b\\c\\\\"},
        {CcPath::NormalizeSeparators, "", ""},
    };
    for (const Case& c : cases) {
        CcString text(c.in);
        EXPECT_EQ(c.helper(text), 0) << c.in;
        EXPECT_STREQ(text.GetBuffer(), c.out) << c.in;
    }

    CcString empty;
    EXPECT_EQ(CcPath::AppendComponent(empty, "x"), 0);
    EXPECT_STREQ(empty.GetBuffer(), "x");
    CcString dir("C:\\a");
    EXPECT_EQ(CcPath::AppendComponent(dir, "b"), 0);
    EXPECT_STREQ(dir.GetBuffer(), "C:\\a\\b");
    // The static helper reports null as -1 and leaves the string alone, where the member Append
    // accepts it without an error.
    EXPECT_EQ(CcPath::AppendComponent(dir, nullptr), -1);
    EXPECT_STREQ(dir.GetBuffer(), "C:\\a\\b");
}

std::vector<std::string> Ancestors(const char* text)
{
    CcStringCollection list;
    // GetAncestors must empty the list first; this entry appears in none of the expected results.
    list.Add("stale");
    CcPath(text).GetAncestors(list);
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

TEST(CcPath, GetAncestorsWalksOutToTheRoot)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Ancestors("C:\\dir\\sub\\file.txt"),
              (V{"C:\\dir\\sub\\file.txt", "C:\\dir\\sub\\", "C:\\dir\\", "C:\\"}));
    EXPECT_EQ(Ancestors("a\\b"), (V{"a\\b", "a\\", ""}));
    EXPECT_EQ(Ancestors("\\x\\y"), (V{"\\x\\y", "\\x\\", "\\"}));
    EXPECT_EQ(Ancestors("C:abc\\d"), (V{"C:abc\\d", "C:abc\\", "C:"}));
    EXPECT_EQ(Ancestors("C:"), (V{"C:"}));
    // Even an empty path yields one entry, so the list is not empty.
    EXPECT_EQ(Ancestors(""), (V{""}));
}

} // namespace
