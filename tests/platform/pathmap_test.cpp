#include <cerrno>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "platbelow.h"
#include "platdir.h"
#include "platfile.h"
#include "platpath.h"
#include "platsysdirs.h"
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

// Every path lands below the machine root, whatever its form; the current
// directory is the machine's own (set to C:\dist here), never the host's.
TEST(PathMapping, WindowsToHost)
{
    TempMachine m;
    ASSERT_EQ(plat::MakeDir("C:\\dist"), 0);
    ASSERT_EQ(plat::SetCurrentDir("C:\\dist"), 0);
    const ToHostCase cases[] = {
        {"C:\\a\\b.txt", "@/drive_c/a/b.txt"},
        {"c:\\a", "@/drive_c/a"},
        {"C:a", "@/drive_c/a"},            // drive-relative: from the drive's root
        {"C:a\\b", "@/drive_c/a/b"},
        {"D:a\\b", "@/drive_d/a/b"},
        {"C:WINDOWS\\TEMP\\", "@/drive_c/WINDOWS/TEMP/"},
        {"C:", "@/drive_c"},
        {"C:\\", "@/drive_c/"},
        {"D:\\x\\", "@/drive_d/x/"},      // trailing separators stay
        {"C:/mixed\\seps/", "@/drive_c/mixed/seps/"},
        {"\\opt\\kvq", "@/drive_c/opt/kvq"}, // rooted: the current drive's
        {"/opt/kvq", "@/drive_c/opt/kvq"},   // a host-looking path too
        {"\\", "@/drive_c/"},
        {"/", "@/drive_c/"},
        {"a\\b", "@/drive_c/dist/a/b"},    // relative to the current directory
        {".", "@/drive_c/dist"},
        {"..\\x", "@/drive_c/x"},
        {"..\\..\\..\\x", "@/drive_c/x"}, // nothing climbs above the drive
        {"C:\\..", "@/drive_c"},
        {"C:\\..\\..\\..\\host\\dir", "@/drive_c/host/dir"},
        {"C:\\a\\.\\b\\..\\c", "@/drive_c/a/c"},
        {"\\..\\..\\etc", "@/drive_c/etc"},
        {"dir\\..\\..\\..\\..", "@/drive_c"},
        {"pkgs\\app.fpm", "@/drive_c/dist/pkgs/app.fpm"}, // install.ini's relative entries
        {"", ""},                          // names nothing
        {"1:\\x", "@/drive_c/dist/1:/x"},   // not a drive letter: a name
        {"Setup.EXE", "@/drive_c/dist/Setup.EXE"}, // case kept
        {"\\\\server\\share", nullptr},   // UNC
        {"//server/share", nullptr},
        {"\\/x", nullptr},
        {"\\\\?\\C:\\x", nullptr},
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

TEST(PathMapping, FullWindowsForm)
{
    TempMachine m;
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\KVQ", "C:\\Program Files\\KVQ"},
        {"c:/a/b/", "C:\\a\\b\\"},
        {"\\host\\dir", "C:\\host\\dir"},     // typed in a dialog: the machine's drive
        {"rel\\dir", "C:\\rel\\dir"},          // started outside the machine: from the root of C:
        {"C:\\..\\..", "C:\\"},
        {"D:", "D:\\"},
    };
    for (const auto& c : cases) {
        std::string full;
        ASSERT_EQ(plat::FullWindowsPath(c.first, full), 0) << c.first;
        EXPECT_EQ(full, c.second) << c.first;
    }
    std::string full;
    EXPECT_EQ(plat::FullWindowsPath("", full), -1);
    EXPECT_EQ(plat::FullWindowsPath("\\\\x\\y", full), -1);
}

// A program started outside the machine sees its own directory as the
// program's drive, which it may read and never change.
TEST(PathMapping, TheProgramsDriveIsReadOnly)
{
    TempMachine m;
    ASSERT_TRUE(plat::ProgramOutsideMachine(nullptr));
    std::string file;
    ASSERT_EQ(plat::ModuleFileName(file), 0);
    EXPECT_EQ(file.substr(0, 3), std::string(1, plat::kProgramDrive) + ":\\");
    std::string hostDir;
    ASSERT_TRUE(plat::ProgramOutsideMachine(&hostDir));
    std::string host;
    ASSERT_EQ(plat::ToHostPath(file.c_str(), host), 0);
    EXPECT_EQ(host, hostDir + "/" + file.substr(3));
    plat::FileInfo info;
    EXPECT_EQ(plat::Stat(file.c_str(), info), 0);

    const std::string probe = std::string(1, plat::kProgramDrive) + ":\\kvq-probe";
    errno = 0;
    EXPECT_EQ(plat::Open(probe.c_str(), plat::kOpenWrite | plat::kOpenCreate), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(plat::MakeDir(probe.c_str()), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(plat::Remove(file.c_str()), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(plat::Rename(file.c_str(), probe.c_str(), false), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(plat::RemoveBelow(std::string(1, plat::kProgramDrive).append(":\\").c_str(), file.c_str()), -1);
    EXPECT_EQ(errno, EROFS);
    struct stat st;
    EXPECT_NE(::stat((hostDir + "/kvq-probe").c_str(), &st), 0);

    // Inside the machine the program has no drive of its own.
    m.SetModuleDir("C:\\dist");
    EXPECT_FALSE(plat::ProgramOutsideMachine(nullptr));
    ASSERT_EQ(plat::ToHostPath("Z:\\x", host), 0);
    EXPECT_EQ(host, m.Root() + "/drive_z/x");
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
        {"/opt/kvq", "\\opt\\kvq"},      // not the machine's: a path of the current drive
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

} // namespace

// The grammar's character classes that every layer shares: a drive is an
// ASCII letter and ':', never a letter of the host's locale.
TEST(PathGrammar, SeparatorsAndDrivePrefixes)
{
    EXPECT_TRUE(plat::IsSeparator('\\'));
    EXPECT_TRUE(plat::IsSeparator('/'));
    EXPECT_FALSE(plat::IsSeparator(':'));
    const struct {
        const char* path;
        bool drive;
    } cases[] = {
        {"C:", true}, {"z:\\a", true}, {"C", false}, {":\\", false},
        {"1:", false}, {"\xC4:\\", false}, {"", false}, {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::HasDrivePrefix(c.path), c.drive) << (c.path != nullptr ? c.path : "(null)");
}
