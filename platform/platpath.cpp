#include "platpath.h"

#include <cctype>
#include <cerrno>

#include "platdrive.h"
#include "platmachine.h"

namespace plat {

namespace {

bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Slashes(const char* s, char from, char to)
{
    std::string out(s);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

} // namespace

int ToHostPath(const char* winPath, std::string& hostPath)
{
    return ToHostPathIn(std::string(), winPath, hostPath);
}

int ToHostPathIn(const std::string& machineRoot, const char* winPath, std::string& hostPath)
{
    hostPath.clear();
    if (!winPath) {
        errno = EINVAL;
        return -1;
    }
    if (IsSep(winPath[0]) && IsSep(winPath[1])) {
        errno = EINVAL;   // UNC: no network shares on this machine
        return -1;
    }
    if (IsDriveLetter(winPath[0]) && winPath[1] == ':') {
        // Built in place: every file call of the layer maps its path.
        std::string root;
        if (machineRoot.empty() && MachineRoot(root) != 0)
            return -1;
        const std::string& base = machineRoot.empty() ? root : machineRoot;
        const char* rest = winPath + 2;
        hostPath = DriveHostDir(base, winPath[0]);
        if (*rest && !IsSep(*rest))
            hostPath += '/';   // "C:a" is relative to the drive's root
        for (; *rest != '\0'; ++rest)
            hostPath += *rest == '\\' ? '/' : *rest;
        return 0;
    }
    hostPath = Slashes(winPath, '\\', '/');
    return 0;
}

std::string ToWindowsPath(const std::string& hostPath)
{
    std::string root;
    if (MachineRoot(root) == 0) {
        std::string prefix = root + (root == "/" ? "" : "/") + "drive_";
        size_t n = prefix.size();
        if (hostPath.size() > n && hostPath.compare(0, n, prefix) == 0 &&
            std::islower(static_cast<unsigned char>(hostPath[n])) &&
            (hostPath.size() == n + 1 || hostPath[n + 1] == '/')) {
            std::string out;
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(hostPath[n])));
            out += ":\\";
            if (hostPath.size() > n + 2)
                out += Slashes(hostPath.c_str() + n + 2, '/', '\\');
            return out;
        }
    }
    return Slashes(hostPath.c_str(), '/', '\\');
}

PathParts SplitPath(const char* path)
{
    PathParts p;
    if (!path)
        return p;
    if (path[0] && path[1] == ':') {
        p.drive.assign(path, 2);
        path += 2;
    }
    std::string rest(path);
    size_t sep = rest.find_last_of("\\/");
    size_t nameStart = 0;
    if (sep != std::string::npos) {
        p.dir = rest.substr(0, sep + 1);
        nameStart = sep + 1;
    }
    size_t dot = rest.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) {
        p.name = rest.substr(nameStart, dot - nameStart);
        p.ext = rest.substr(dot);
    } else {
        p.name = rest.substr(nameStart);
    }
    return p;
}

std::string MakePath(const PathParts& parts)
{
    std::string out;
    if (!parts.drive.empty()) {
        out += parts.drive[0];
        out += ':';
    }
    if (!parts.dir.empty()) {
        out += parts.dir;
        if (!IsSep(parts.dir.back()))
            out += '\\';
    }
    out += parts.name;
    if (!parts.ext.empty()) {
        if (parts.ext[0] != '.')
            out += '.';
        out += parts.ext;
    }
    return out;
}

} // namespace plat
