/*
 * Works out the program's own Windows path and directory, and names the fixed Windows, system and
 * temp directories. The path starts from the host file of the running process. Without an
 * override, a program outside the machine gets a path on kProgramDrive; otherwise the host path is
 * mapped, and a set override then replaces the directory but keeps the file name. ModuleDir cuts
 * its answer from what ModuleFileName gives. The override is shared between threads and guarded by
 * one mutex.
 */
#include "platsysdirs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <mutex>
#include <unistd.h>

#include "platmachine.h"
#include "platpath.h"

namespace plat {

namespace {

std::mutex& OverrideMutex()
{
    static std::mutex m;
    return m;
}

std::string& Override()
{
    static std::string dir;
    return dir;
}

// Makes sure the machine exists before a directory of it is named.
void Touch()
{
    std::string root;
    MachineRoot(root);
}

// The program's host file, read once: it never changes.
const std::string& ProgramHostFile()
{
    static const std::string file = [] {
        char buf[PATH_MAX];
        // readlink adds no terminating null, so the string takes its length from n; a failure
        // leaves it empty, which the callers test for.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }();
    return file;
}

bool HasOverride()
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    return !Override().empty();
}

} // namespace

bool ProgramOutsideMachine(std::string* hostDir)
{
    const std::string& file = ProgramHostFile();
    if (file.empty() || HasOverride())
        return false;
    std::string root;
    if (MachineRoot(root) != 0)
        return false;
    const std::string drives = root + (root == "/" ? "" : "/") + "drive_";
    const size_t n = drives.size();
    // With root "/m" the prefix is "/m/drive_": "/m/drive_c/app/setup" is inside,
    // "/m/drive_cd/setup" is not. The size check comes before the reads at n and n + 1.
    if (file.compare(0, n, drives) == 0 && file.size() > n + 1 && std::islower(static_cast<unsigned char>(file[n]))
        && file[n + 1] == '/')
        return false;
    if (hostDir != nullptr)
        *hostDir = file.substr(0, file.rfind('/'));
    return true;
}

int ModuleFileName(std::string& winPath)
{
    const std::string& host = ProgramHostFile();
    if (host.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string file;
    if (ProgramOutsideMachine(nullptr))
        file = std::string(1, kProgramDrive) + ":\\" + host.substr(host.rfind('/') + 1);
    else
        file = ToWindowsPath(host);
    std::string dir;
    {
        // ProgramOutsideMachine locks this same non-recursive mutex, so it has to be called before
        // this block, not in it.
        std::lock_guard<std::mutex> lock(OverrideMutex());
        dir = Override();
    }
    if (!dir.empty()) {
        size_t cut = file.find_last_of('\\');
        std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
        if (dir.back() != '\\' && dir.back() != '/')
            dir += '\\';
        file = dir + name;
    }
    winPath = file;
    return 0;
}

int ModuleDir(std::string& winDir)
{
    std::string file;
    if (ModuleFileName(file) != 0)
        return -1;
    size_t cut = file.find_last_of("\\/");
    // The separator stays: "C:\app\setup.exe" gives "C:\app\".
    winDir = cut == std::string::npos ? std::string() : file.substr(0, cut + 1);
    return 0;
}

void SetModuleDirOverride(const std::string& winDir)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    Override() = winDir;
}

std::string WindowsDir()
{
    Touch();
    return "C:\\WINDOWS";
}

std::string SystemDir()
{
    Touch();
    return "C:\\WINDOWS\\system32";
}

std::string TempDir()
{
    Touch();
    return "C:\\WINDOWS\\TEMP\\";
}

} // namespace plat
