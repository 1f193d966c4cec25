/*
 * Turns a program token into the host path of an existing file, or returns -1. FindProgram maps
 * the working directory first, then takes one of two ways: a token with a separator or drive is
 * mapped as a path inside the machine, while a bare name is tried in the directories that
 * SearchDirs lists. Both ways try the names from Spellings in order and stop at the first hit.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platdir.h"
#include "platpath.h"
#include "platprocess.h"
#include "platsysdirs.h"

namespace plat {

namespace {

bool HasSeparatorOrDrive(const std::string& token)
{
    if (token.find_first_of("\\/") != std::string::npos)
        return true;
    return token.size() >= 2 && token[1] == ':';
}

// The token as written, and with ".exe" when its last component has no
// extension (the program search of Windows adds it).
std::vector<std::string> Spellings(const std::string& hostPath)
{
    std::vector<std::string> out{hostPath};
    // "/c/v1.2/tool" has its last dot at 5, before the slash at 7, so the dot belongs to a
    // directory and "/c/v1.2/tool.exe" is tried second.
    size_t slash = hostPath.rfind('/');
    size_t dot = hostPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        out.push_back(hostPath + ".exe");
    return out;
}

bool IsRegular(const std::string& hostPath)
{
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutable(const std::string& hostPath)
{
    return IsRegular(hostPath) && ::access(hostPath.c_str(), X_OK) == 0;
}

// The host directory relative paths start from: the working directory, or
// the machine's current one.
int BaseDir(const char* workDir, std::string& out)
{
    std::string current;
    if (!workDir || !*workDir) {
        if (GetCurrentDir(current) != 0)
            return -1;
        workDir = current.c_str();
    }
    return ToHostPath(workDir, out);
}

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::vector<std::string> SearchDirs(const std::string& base)
{
    // The order is the precedence: working directory, system directory, Windows directory, then
    // PATH. A system or Windows directory that cannot be mapped is skipped without failing the
    // search.
    std::vector<std::string> dirs{base};
    std::string host;
    if (ToHostPath(SystemDir().c_str(), host) == 0)
        dirs.push_back(host);
    if (ToHostPath(WindowsDir().c_str(), host) == 0)
        dirs.push_back(host);
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        // Empty entries are dropped, not read as the current directory: "/a::/b" gives "/a" and
        // "/b".
        if (end > start)
            dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

} // namespace

int FindProgram(const std::string& token, const char* workDir, std::string& hostPath)
{
    hostPath.clear();
    if (token.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string base;
    // Runs before the token is examined, so a working directory that cannot be mapped fails even
    // an absolute token.
    if (BaseDir(workDir, base) != 0)
        return -1;
    if (HasSeparatorOrDrive(token)) {
        std::string mapped;
        // Inside the machine like every path, a relative one from the
        // working directory: a host program is only ever found by its bare
        // name on the host PATH.
        const bool relative = token[0] != '\\' && token[0] != '/' && token[1] != ':';
        std::string current;
        if (relative && (!workDir || !*workDir) && GetCurrentDir(current) != 0)
            return -1;
        const std::string from = relative ? ((workDir && *workDir) ? workDir : current.c_str()) : "";
        // With workDir C:\work, the token bin\tool becomes C:\work\bin\tool.
        const std::string win = relative ? from + "\\" + token : token;
        if (ToHostPath(win.c_str(), mapped) != 0)
            return -1;
        for (const std::string& candidate : Spellings(mapped)) {
            // A file named by path needs no execute permission here, unlike a bare name below.
            if (IsRegular(candidate)) {
                hostPath = candidate;
                return 0;
            }
        }
        errno = ENOENT;
        return -1;
    }
    for (const std::string& dir : SearchDirs(base)) {
        for (const std::string& candidate : Spellings(Join(dir, token))) {
            if (IsExecutable(candidate)) {
                hostPath = candidate;
                return 0;
            }
        }
    }
    errno = ENOENT;
    return -1;
}

} // namespace plat
