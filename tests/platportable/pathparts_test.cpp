// The C runtime's rules of taking a Windows path apart and putting it together.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "platpath.h"
#include "platpathsyntax.h"

namespace {

// The parts keep their punctuation: the drive its colon, the directory its last separator, the
// extension its dot. Joined in this order they give the path back unchanged.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
};

TEST(SplitPath, WindowsRuntimeRules)
{
    // The extension starts at the last dot behind the last separator. So "a.b.c" splits into "a.b"
    // and ".c", while the dot in "dir.x\file" belongs to the directory and the file has no
    // extension.
    const SplitCase cases[] = {
        {"C:\\WINDOWS\\kvqfpm.db", "C:", "\\WINDOWS\\", "kvqfpm", ".db"},
        {".db", "", "", "", ".db"},
        {"a.b.c", "", "", "a.b", ".c"},
        {"dir.x\\file", "", "dir.x\\", "file", ""},
        {"C:file.txt", "C:", "", "file", ".txt"},
        {"\\a/b\\c", "", "\\a/b\\", "c", ""},
        {"name.", "", "", "name", "."},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        plat::PathParts p = plat::SplitPath(c.path);
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.dir, c.dir) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
    }
    // A null path gives four empty parts, as an empty path does.
    plat::PathParts none = plat::SplitPath(nullptr);
    EXPECT_TRUE(none.drive.empty() && none.dir.empty() && none.name.empty() && none.ext.empty());
}

TEST(MakePath, WindowsRuntimeRules)
{
    // Missing punctuation is added: "C", "dir", "f" and "txt" become "C:dir\f.txt", with no
    // separator put after the drive. A part that has its mark, such as "a/", gets no second one,
    // and empty parts add nothing.
    const std::pair<plat::PathParts, const char*> cases[] = {
        {{"C:", "\\WINDOWS\\", "kvqfpm", ".lck"}, "C:\\WINDOWS\\kvqfpm.lck"},
        {{"C", "dir", "f", "txt"}, "C:dir\\f.txt"},
        {{"", "", "", ".db"}, ".db"},
        {{"", "a/", "b", ""}, "a/b"},
        {{"", "", "", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MakePath(c.first), c.second) << c.second;
}

TEST(MakePath, LockFileNameFromDatabaseName)
{
    // ".db" is all extension, so the replacement leaves ".lck" alone. In the last path the only
    // dot is in the directory, so the new extension is appended.
    for (const auto& c : {std::make_pair("C:\\WINDOWS\\kvqfpm.db", "C:\\WINDOWS\\kvqfpm.lck"),
                          std::make_pair(".db", ".lck"),
                          std::make_pair("C:\\dir.d\\noext", "C:\\dir.d\\noext.lck")}) {
        plat::PathParts p = plat::SplitPath(c.first);
        p.ext = ".lck";
        EXPECT_EQ(plat::MakePath(p), c.second);
    }
}

// ".." stops at the root, "." and empty components go, either separator
// divides.
TEST(PathComponents, DotsAndSeparators)
{
    using Parts = std::vector<std::string>;
    const std::pair<const char*, Parts> cases[] = {
        {"\\a\\b/c", {"a", "b", "c"}},
        {"a\\.\\b\\", {"a", "b"}},
        {"a\\..\\..\\..\\b", {"b"}},
        {"..", {}},
        {"\\\\//", {}},
        {"a..\\.b", {"a..", ".b"}},
    };
    for (const auto& c : cases) {
        Parts parts;
        plat::AddPathComponents(c.first, parts);
        EXPECT_EQ(parts, c.second) << c.first;
    }
    // Components are added to those already in the list, and ".." may take those away too: the
    // first removes WINDOWS, the second finds nothing left, and "x" remains.
    Parts under = {"WINDOWS"};
    plat::AddPathComponents("..\\..\\x", under);
    EXPECT_EQ(under, Parts{"x"});
}

} // namespace
