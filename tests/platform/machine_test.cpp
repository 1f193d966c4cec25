/*
 * Checks how a machine's root directory is found, seeded, read and changed. KVQ_MACHINE names the
 * root; first use fills it with machine.ini, the registry hives and the drive_c tree, and later
 * calls answer from machine.ini, which must be read again once its stamp changes. TempMachine
 * gives each test a root of its own and points KVQ_MACHINE at it, and its setters change the
 * settings that CurrentSettings and GetWindowsVersion then report. The environment is shared by
 * the whole process, so overrides are undone in reverse order as scopes end.
 */
#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "forkgate.h"
#include "machinefile.h"
#include "platdir.h"
#include "platfile.h"
#include "platini.h"
#include "platio.h"
#include "platmachine.h"
#include "platsysinfo.h"
#include "tempmachine.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied into old_ before the change, because setenv may invalidate the pointer that
        // getenv returned.
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::string old_;
    // Tells a variable that was not set from one set to an empty string, since old_ is empty for
    // both.
    bool had_ = false;
};

bool IsDir(const std::string& host)
{
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives an empty string for a file that cannot be opened, the same as for an empty file.
std::string ReadHost(const std::string& host)
{
    std::string text;
    int fd = ::open(host.c_str(), O_RDONLY);
    char buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    if (fd >= 0)
        ::close(fd);
    return text;
}

// Names in the root besides the seeded ones: leftovers of temporary files.
std::vector<std::string> Leftovers(const std::string& root)
{
    std::vector<plat::DirEntry> entries;
    std::vector<std::string> odd;
    plat::ListDir(root.c_str(), entries);
    for (const plat::DirEntry& e : entries)
        if (e.name != "machine.ini" && e.name != "registry" && e.name != "drive_c")
            odd.push_back(e.name);
    return odd;
}

TEST(Machine, FirstUseCreatesAndSeedsTheRoot)
{
    TempMachine t;
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    // Not yet existing, and not in canonical form.
    std::string given = t.Root() + "/sub/../fresh/machine";
    // Declared after t and so destroyed before it: KVQ_MACHINE names t's root again by the time t
    // cleans up.
    ScopedEnv env("KVQ_MACHINE", given.c_str());
    std::string root;
    ASSERT_EQ(plat::MachineRoot(root), 0);
    // The root comes back normalized: "/sub/../fresh/machine" is reduced to "/fresh/machine".
    EXPECT_EQ(root, t.Root() + "/fresh/machine");
    for (const char* d : {"registry", "drive_c", "drive_c/WINDOWS", "drive_c/WINDOWS/system32",
                          "drive_c/WINDOWS/TEMP", "drive_c/Program Files"})
        EXPECT_TRUE(IsDir(root + "/" + d)) << d;

    plat::MachineSettings s;
    ASSERT_EQ(plat::CurrentSettings(s), 0);
    // A fresh machine presents itself as Windows XP, version 5.1 of the NT family, with Service
    // Pack 3.
    EXPECT_EQ(s.version.major, 5);
    EXPECT_EQ(s.version.minor, 1);
    EXPECT_EQ(s.version.family, plat::WindowsFamily::NT);
    EXPECT_EQ(s.version.servicePack, "Service Pack 3");
    EXPECT_FALSE(s.versionQueryFails);
    EXPECT_TRUE(s.administrator);
    EXPECT_FALSE(s.computerName.empty());
    // Follows from the LANG value set above: de_DE becomes the Windows locale name with its code
    // page.
    EXPECT_EQ(s.userLocale, "German_Germany.1252");
    EXPECT_EQ(plat::GetDriveType('C'), plat::DriveType::Fixed);
    EXPECT_TRUE(s.driveSizes.empty());
}

TEST(Machine, SeedingKeepsWhatIsThere)
{
    TempMachine t;
    t.SetComputerName("KEPT");
    // The whole text is compared, so seeding may not even reorder or reformat an existing
    // machine.ini.
    std::string before = ReadHost(t.Root() + "/machine.ini");
    ASSERT_EQ(plat::SeedMachine(t.Root()), 0);
    ASSERT_EQ(plat::SeedMachine(t.Root()), 0);
    EXPECT_EQ(ReadHost(t.Root() + "/machine.ini"), before);
    EXPECT_TRUE(Leftovers(t.Root()).empty());
    std::string name;
    ASSERT_EQ(plat::GetComputerName(name), 0);
    EXPECT_EQ(name, "KEPT");
}

TEST(Machine, TwoProcessesSeedingAtOnceLeaveOneWholeMachine)
{
    TempMachine t;
    const std::string root = t.Root() + "/shared";
    // Six processes seed a root that does not exist yet. Each must report success, whether it
    // wrote a file itself or found one made by another.
    RunTogetherInProcesses(6, [&](int) { return plat::SeedMachine(root) == 0; });
    EXPECT_TRUE(Leftovers(root).empty());
    // Loaded straight from the file, so the check sees what the children left and not settings
    // held by this process.
    plat::IniFile f;
    ASSERT_EQ(f.Load(root + "/machine.ini"), 0);
    EXPECT_EQ(f.Get("Version", "ServicePack"), "Service Pack 3");
    EXPECT_EQ(f.Get("Drives", "C"), "fixed");
    std::vector<std::string> hives;
    for (const auto& e : std::filesystem::directory_iterator(root + "/registry"))
        hives.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(hives.begin(), hives.end());
    ASSERT_EQ(hives.size(), 2u);
    EXPECT_EQ(hives[0], "HKCU.reg");
    EXPECT_EQ(hives[1], "HKLM.reg");
}

TEST(Machine, ChangedMachineIniIsReadAgain)
{
    TempMachine t;
    plat::WindowsVersion v;
    // Reads the settings once before the change, so the later calls would return the old version
    // if the kept copy were not checked against the file.
    ASSERT_EQ(plat::GetWindowsVersion(v), 0);
    EXPECT_EQ(v.major, 5);

    // Replaced file (new inode).
    t.SetVersion(4, 0, 1381);
    t.SetServicePack("Service Pack 2");
    ASSERT_EQ(plat::GetWindowsVersion(v), 0);
    EXPECT_EQ(v.major, 4);
    EXPECT_EQ(v.build, 1381);
    EXPECT_EQ(v.servicePack, "Service Pack 2");

    // Rewritten in place with the same size: only the mtime tells.
    std::string ini = t.Root() + "/machine.ini";
    std::string text = ReadHost(ini);
    size_t at = text.find("Major=4");
    ASSERT_NE(at, std::string::npos);
    // "Major=" is six characters long, so at + 6 is the digit; one digit for another leaves the
    // size unchanged.
    text[at + 6] = '6';
    ASSERT_TRUE(RewriteHostFileInPlace(ini, text, 1000000000));
    ASSERT_EQ(plat::GetWindowsVersion(v), 0);
    EXPECT_EQ(v.major, 6);
}

// machine.ini is kept by its stamp: the stamp of a file read or written is
// the one a later look at the file gives, until the file changes.
TEST(Machine, StampsOfAReadAndAWriteMatchTheFileUntilItChanges)
{
    TempMachine t;
    const std::string ini = t.Root() + "/machine.ini";
    plat::FileStamp written, looked, read;
    // If the stamp handed back by a write differed from a later look, the process would take its
    // own write for somebody else's change.
    ASSERT_EQ(plat::ReplaceFile(ini, ReadHost(ini) + "; one\n", false, &written), 0);
    ASSERT_EQ(plat::StampOf(ini, looked), 0);
    EXPECT_EQ(written, looked);
    std::string text;
    ASSERT_EQ(plat::ReadWholeFile(ini, text, &read), 0);
    EXPECT_EQ(read, looked);

    ASSERT_EQ(plat::ReplaceFile(ini, text, false, &written), 0);   // same text, new file
    // Equal text is not enough for an equal stamp: the replacement is a new file.
    EXPECT_NE(written, read);
    // The opposite case: the inode stays and the file grows by one byte.
    int fd = ::open(ini.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
    ASSERT_EQ(plat::StampOf(ini, looked), 0);
    EXPECT_NE(looked, written);
}

// A machine.ini removed under a running process is seeded again at the next
// call that asks for the settings.
TEST(Machine, ARemovedMachineIniIsSeededAgain)
{
    TempMachine t;
    t.SetVersion(4, 0, 1381);
    plat::WindowsVersion v;
    ASSERT_EQ(plat::GetWindowsVersion(v), 0);
    EXPECT_EQ(v.major, 4);
    ASSERT_EQ(::unlink((t.Root() + "/machine.ini").c_str()), 0);
    // 5 is the seeded default. The 4 set above must not survive in memory once its file is gone,
    // and the new file on disk has to agree.
    ASSERT_EQ(plat::GetWindowsVersion(v), 0);
    EXPECT_EQ(v.major, 5);
    EXPECT_NE(ReadHost(t.Root() + "/machine.ini").find("Major=5"), std::string::npos);
}

TEST(Machine, TwoMachinesWithDifferentVersionsInOneProcess)
{
    TempMachine nt4;
    nt4.SetVersion(4, 0, 1381);
    nt4.SetServicePack("Service Pack 6");
    TempMachine win98;
    win98.SetVersion(4, 10, 1998);
    win98.SetFamily(plat::WindowsFamily::Win9x);
    win98.SetServicePack("");

    plat::WindowsVersion v;
    // The second round returns to a machine already read, when the last settings in use were the
    // other one's. v is reused throughout, so the empty service pack also has to overwrite the
    // text left by nt4.
    for (int round = 0; round < 2; ++round) {
        nt4.Activate();
        ASSERT_EQ(plat::GetWindowsVersion(v), 0);
        EXPECT_EQ(v.family, plat::WindowsFamily::NT);
        EXPECT_EQ(v.minor, 0);
        EXPECT_EQ(v.servicePack, "Service Pack 6");
        win98.Activate();
        ASSERT_EQ(plat::GetWindowsVersion(v), 0);
        EXPECT_EQ(v.family, plat::WindowsFamily::Win9x);
        EXPECT_EQ(v.minor, 10);
        EXPECT_EQ(v.servicePack, "");
    }
}

TEST(Machine, TempMachineRestoresTheEnvironmentAndRemovesItself)
{
    // Gives the inner machine a known outer value to restore.
    ScopedEnv env("KVQ_MACHINE", "/nonexistent/outer");
    std::string root;
    {
        TempMachine t;
        root = t.Root();
        EXPECT_STREQ(std::getenv("KVQ_MACHINE"), root.c_str());
        t.SetModuleDir("C:\\dist");
        ASSERT_EQ(plat::MakeDir("C:\\made"), 0);
        FILE* f = plat::FOpen("C:\\made\\file.txt", "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // Deleting file.txt needs write permission on its directory, so for an ordinary user the
        // cleanup must make C:\made writable again first.
        ASSERT_EQ(plat::SetWritable("C:\\made", false), 0);
    }
    EXPECT_STREQ(std::getenv("KVQ_MACHINE"), "/nonexistent/outer");
    struct stat st;
    EXPECT_NE(::stat(root.c_str(), &st), 0);
}

TEST(Machine, SettersReachEverySetting)
{
    TempMachine t;
    t.SetVersionQueryFails(true);
    t.SetAdministrator(false);
    t.SetComputerName("QVHOST");
    t.SetUserLocale("Japanese_Japan.932");
    // Given in lower case but found under 'D' below: drive letters are stored in upper case.
    t.SetDriveType('d', plat::DriveType::CdRom);
    t.SetDriveSize('C', 12345);
    t.SetFamily(plat::WindowsFamily::Win32s);

    plat::MachineSettings s;
    ASSERT_EQ(plat::CurrentSettings(s), 0);
    EXPECT_TRUE(s.versionQueryFails);
    EXPECT_FALSE(s.administrator);
    EXPECT_EQ(s.computerName, "QVHOST");
    EXPECT_EQ(s.userLocale, "Japanese_Japan.932");
    EXPECT_EQ(s.driveTypes['D'], plat::DriveType::CdRom);
    EXPECT_EQ(s.driveSizes['C'], 12345u);
    EXPECT_EQ(s.version.family, plat::WindowsFamily::Win32s);

    // Size 0 takes the entry away. count is used for the check because operator[] on a map would
    // add the missing key.
    t.SetDriveSize('C', 0);
    t.SetVersionQueryFails(false);
    ASSERT_EQ(plat::CurrentSettings(s), 0);
    EXPECT_EQ(s.driveSizes.count('C'), 0u);
    EXPECT_FALSE(s.versionQueryFails);
}

} // namespace
