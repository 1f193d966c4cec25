#include <cerrno>
#include <gtest/gtest.h>

#include "platpath.h"
#include "tempmachine.h"

namespace {

// '@' in the expectations stands for the machine root.
std::string WithRoot(const std::string& text, const std::string& root)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? root : std::string(1, c);
    return out;
}

struct ToHostCase {
    const char* win;
    const char* host;   // null: refused with EINVAL
};

TEST(PathMapping, WindowsToHost)
{
    TempMachine m;
    const ToHostCase cases[] = {
        {"C:\\a\\b.txt", "@/drive_c/a/b.txt"},
        {"c:\\a", "@/drive_c/a"},
        {"C:a", "@/drive_c/a"},            // drive-relative: from the drive's root
        {"C:a\\b", "@/drive_c/a/b"},
        {"C:", "@/drive_c"},
        {"C:\\", "@/drive_c/"},
        {"D:\\x\\", "@/drive_d/x/"},      // trailing separators stay
        {"C:/mixed\\seps/", "@/drive_c/mixed/seps/"},
        {"\\opt\\kvq", "/opt/kvq"},       // rooted: a host absolute path
        {"/opt/kvq", "/opt/kvq"},
        {"\\", "/"},
        {"/", "/"},
        {"a\\b", "a/b"},                  // relative to the current directory
        {".", "."},
        {"..\\x", "../x"},
        {"", ""},                          // names nothing
        {"1:\\x", "1:/x"},                // not a drive letter
        {"Setup.EXE", "Setup.EXE"},       // case kept
        {"\\\\server\\share", nullptr},   // UNC
        {"//server/share", nullptr},
        {"\\/x", nullptr},
    };
    for (const ToHostCase& c : cases) {
        std::string host = "junk";
        errno = 0;
        int rc = plat::ToHostPath(c.win, host);
        if (!c.host) {
            EXPECT_EQ(rc, -1) << c.win;
            EXPECT_EQ(errno, EINVAL) << c.win;
            EXPECT_EQ(host, "") << c.win;
        } else {
            EXPECT_EQ(rc, 0) << c.win;
            EXPECT_EQ(host, WithRoot(c.host, m.Root())) << c.win;
        }
    }
    std::string host;
    errno = 0;
    EXPECT_EQ(plat::ToHostPath(nullptr, host), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(PathMapping, HostToWindows)
{
    TempMachine m;
    const std::pair<const char*, const char*> cases[] = {
        {"@/drive_c/a/b.txt", "C:\\a\\b.txt"},
        {"@/drive_c", "C:\\"},
        {"@/drive_c/", "C:\\"},
        {"@/drive_d/x/", "D:\\x\\"},
        {"@/drive_cd/x", "@\\drive_cd\\x"},   // not a drive folder
        {"@/machine.ini", "@\\machine.ini"},
        {"/opt/kvq", "\\opt\\kvq"},
        {"/", "\\"},
        {"rel/x", "rel\\x"},
        {"", ""},
    };
    std::string rootBack = m.Root();
    for (char& c : rootBack)
        if (c == '/')
            c = '\\';
    for (const auto& c : cases) {
        std::string host = WithRoot(c.first, m.Root());
        std::string expect = c.second;
        expect = expect.find('@') == std::string::npos ? expect : WithRoot(expect, rootBack);
        EXPECT_EQ(plat::ToWindowsPath(host), expect) << c.first;
    }
}

TEST(PathMapping, DrivePathsRoundTrip)
{
    TempMachine m;
    for (const char* win : {"C:\\WINDOWS\\system32", "C:\\Program Files\\KV Quorvane\\setup.exe",
                            "E:\\"}) {
        std::string host;
        ASSERT_EQ(plat::ToHostPath(win, host), 0);
        EXPECT_EQ(plat::ToWindowsPath(host), win);
    }
}

TEST(PathMapping, FollowsTheActiveMachine)
{
    TempMachine a;
    TempMachine b;
    std::string host;
    a.Activate();
    ASSERT_EQ(plat::ToHostPath("C:\\x", host), 0);
    EXPECT_EQ(host, a.Root() + "/drive_c/x");
    b.Activate();
    ASSERT_EQ(plat::ToHostPath("C:\\x", host), 0);
    EXPECT_EQ(host, b.Root() + "/drive_c/x");
    EXPECT_EQ(a.Host("C:\\x"), a.Root() + "/drive_c/x");
}

struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
};

TEST(SplitPath, WindowsRuntimeRules)
{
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
    plat::PathParts none = plat::SplitPath(nullptr);
    EXPECT_TRUE(none.drive.empty() && none.dir.empty() && none.name.empty() && none.ext.empty());
}

TEST(MakePath, WindowsRuntimeRules)
{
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
    for (const auto& c : {std::make_pair("C:\\WINDOWS\\kvqfpm.db", "C:\\WINDOWS\\kvqfpm.lck"),
                          std::make_pair(".db", ".lck"),
                          std::make_pair("C:\\dir.d\\noext", "C:\\dir.d\\noext.lck")}) {
        plat::PathParts p = plat::SplitPath(c.first);
        p.ext = ".lck";
        EXPECT_EQ(plat::MakePath(p), c.second);
    }
}

} // namespace
