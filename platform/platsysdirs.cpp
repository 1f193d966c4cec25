/*
 * Reports the running program's file and the machine's system directories in Windows form. The
 * program's name comes from /proc/self/exe, and an override shared by all threads under one mutex
 * can replace its directory. ModuleDir cuts its answer from that result, so it follows the
 * override too. The other directories are fixed texts, returned after the machine root has been
 * asked for.
 */
#include "platsysdirs.h"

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
    // The result is ignored, so the directory texts are returned even when this fails.
    std::string root;
    MachineRoot(root);
}

} // namespace

int ModuleFileName(std::string& winPath)
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return -1;
    // readlink adds no terminator, so the length must come from n.
    std::string file = ToWindowsPath(std::string(buf, static_cast<size_t>(n)));
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        dir = Override();
    }
    // With the override C:\APP, a program file D:\x\setup.exe is reported as C:\APP\setup.exe.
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
    // The + 1 keeps the separator, so C:\APP\setup.exe gives "C:\APP\"; a name without one gives
    // an empty directory.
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
