/*
 * Answers questions about the Windows version, the computer, the user and the drives from the
 * settings of the current machine, which each query reads anew through CurrentSettings. Drive
 * queries go through DriveDir first, and the host file system supplies what the settings don't
 * list. The int functions return 0, or -1 with the output untouched; GetDriveType has no error
 * code and answers NoRootDir instead.
 */
#include "platsysinfo.h"

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platdrive.h"
#include "platpath.h"

namespace plat {

namespace {

// out = pick(settings) from the current machine.
template <typename T, typename Pick>
int FromSettings(T& out, Pick pick)
{
    MachineSettings s;
    if (CurrentSettings(s) != 0)
        return -1;
    out = pick(s);
    return 0;
}

} // namespace

int GetWindowsVersion(WindowsVersion& out)
{
    MachineSettings s;
    if (CurrentSettings(s) != 0)
        return -1;
    if (s.versionQueryFails) {
        errno = ENOSYS;
        return -1;
    }
    out = s.version;
    return 0;
}

int GetComputerName(std::string& out)
{
    return FromSettings(out, [](const MachineSettings& s) { return s.computerName; });
}

int IsAdministrator(bool& out)
{
    return FromSettings(out, [](const MachineSettings& s) { return s.administrator; });
}

int GetUserLocale(std::string& out)
{
    return FromSettings(out, [](const MachineSettings& s) { return s.userLocale; });
}

namespace {

// The upper-case letter and the host directory of a drive, or false.
bool DriveDir(char letter, char& upper, std::string& dir)
{
    if (!IsDriveLetter(letter))
        return false;
    std::string root;
    if (MachineRoot(root) != 0)
        return false;
    // The settings' drive maps are searched by this upper-case letter, so 'd' and 'D' find the
    // same entry.
    upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    dir = DriveHostDir(root, letter);
    return true;
}

} // namespace

DriveType GetDriveType(char letter)
{
    char upper;
    std::string dir;
    MachineSettings s;
    if (!DriveDir(letter, upper, dir) || CurrentSettings(s) != 0)
        return DriveType::NoRootDir;
    // A listed type wins without a look at the host, so such a drive needs no directory.
    auto it = s.driveTypes.find(upper);
    if (it != s.driveTypes.end())
        return it->second;
    struct stat st;
    return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? DriveType::Fixed
                                                                   : DriveType::NoRootDir;
}

int GetDriveSpace(char letter, uint64_t& total, uint64_t& free)
{
    char upper;
    std::string dir;
    MachineSettings s;
    if (!DriveDir(letter, upper, dir)) {
        errno = EINVAL;
        return -1;
    }
    if (CurrentSettings(s) != 0)
        return -1;
    struct stat st;
    // The directory has to exist even when the settings give the drive a size.
    if (::stat(dir.c_str(), &st) != 0)
        return -1;
    auto it = s.driveSizes.find(upper);
    if (it != s.driveSizes.end()) {
        uint64_t used = 0;
        DriveUsedBytes(dir, used);
        total = it->second;
        // The values are unsigned: a size of 100 with 130 used must give 0, as the subtraction
        // would wrap.
        free = used < total ? total - used : 0;
        return 0;
    }
    struct statvfs vfs;
    if (::statvfs(dir.c_str(), &vfs) != 0)
        return -1;
    // The cast comes first so that the product is computed in 64 bits even where the block count
    // type is narrower.
    total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return 0;
}

} // namespace plat
