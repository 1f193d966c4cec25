/*
 * Maps paths between Windows form and host form. MakeFull does the shared parsing: it yields a
 * drive, the components and a trailing-separator flag, which ToHostPathIn joins with '/' below the
 * drive's host directory and FullWindowsPath joins with '\'. The calls that can fail give -1 and
 * leave errno to tell why; ToWindowsPath cannot fail and falls back to turning separators.
 */
#include "platpath.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platdir.h"
#include "platdrive.h"
#include "platmachine.h"
#include "platpathsyntax.h"
#include "platsysdirs.h"

namespace plat {

namespace {

char Upper(char c)
{
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte may be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string Slashes(const char* s, char from, char to)
{
    std::string out(s);
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

// The drive and the components of a path made full against the machine's
// current directory; trailing tells whether the text ended in a separator.
struct Full {
    char drive = 'C';
    std::vector<std::string> parts;
    bool trailing = false;
};

int MakeFull(const char* winPath, Full& full)
{
    // The order of tests keeps reads inside the text: for a one-character path, winPath[1] is
    // still its NUL.
    if (!winPath || *winPath == '\0' || (IsSeparator(winPath[0]) && IsSeparator(winPath[1]))) {
        errno = EINVAL;   // nothing, or UNC: no network shares on this machine
        return -1;
    }
    const size_t length = std::strlen(winPath);
    full.trailing = IsSeparator(winPath[length - 1]);
    // The machine keeps no current directory per drive: "X:a" is from X's
    // root, as "X:\a".
    if (IsDriveLetter(winPath[0]) && winPath[1] == ':') {
        full.drive = Upper(winPath[0]);
        AddPathComponents(winPath + 2, full.parts);
        return 0;
    }
    std::string current;
    if (GetCurrentDir(current) != 0)
        return -1;
    full.drive = Upper(current[0]);
    // A leading separator starts at the current drive's root, anything else below the current
    // directory: with C:\app current, "lib\a" gives app, lib, a, while "\a" gives only a.
    if (!IsSeparator(*winPath))
        AddPathComponents(current.c_str() + 2, full.parts);
    AddPathComponents(winPath, full.parts);
    return 0;
}

} // namespace

int ToHostPath(const char* winPath, std::string& hostPath)
{
    return ToHostPathIn(std::string(), winPath, hostPath);
}

int ToHostPathIn(const std::string& machineRoot, const char* winPath, std::string& hostPath)
{
    hostPath.clear();
    // Only the empty text succeeds here; null goes on to MakeFull, which refuses it with EINVAL.
    if (winPath && *winPath == '\0')
        return 0;
    Full full;
    if (MakeFull(winPath, full) != 0)
        return -1;
    std::string programDir;
    // Tested before the machine's drives, so the program's directory takes the place of drive_z.
    if (full.drive == kProgramDrive && ProgramOutsideMachine(&programDir)) {
        hostPath = programDir;
    } else {
        // Built in place: every file call of the layer maps its path.
        std::string root;
        if (machineRoot.empty() && MachineRoot(root) != 0)
            return -1;
        hostPath = DriveHostDir(machineRoot.empty() ? root : machineRoot, full.drive);
    }
    for (const std::string& part : full.parts) {
        hostPath += '/';
        hostPath += part;
    }
    // Kept so that a path written as a directory stays one: "C:\a\" ends in "drive_c/a/".
    if (full.trailing)
        hostPath += '/';
    return 0;
}

int ToHostPathForChange(const char* winPath, std::string& hostPath)
{
    std::string full;
    // The drive is taken from the full form, so a relative path is caught too when the current
    // drive is the program's. Paths that cannot be made full fall through to ToHostPath, which
    // reports the error.
    if (winPath && *winPath != '\0' && FullWindowsPath(winPath, full) == 0 && full[0] == kProgramDrive
        && ProgramOutsideMachine(nullptr)) {
        hostPath.clear();
        errno = EROFS;
        return -1;
    }
    return ToHostPath(winPath, hostPath);
}

int FullWindowsPath(const char* winPath, std::string& out)
{
    Full full;
    if (MakeFull(winPath, full) != 0)
        return -1;
    out.assign(1, full.drive);
    out += ":\\";
    for (size_t i = 0; i < full.parts.size(); ++i) {
        if (i > 0)
            out += '\\';
        out += full.parts[i];
    }
    // A root already ends in its separator: "C:\" gets no second one, "C:\a\" gets its last one
    // back.
    if (full.trailing && !full.parts.empty())
        out += '\\';
    return 0;
}

int LinkTargetToHost(const char* target, std::string& hostTarget)
{
    if (!target) {
        errno = EINVAL;
        return -1;
    }
    if (IsSeparator(target[0]) || (IsDriveLetter(target[0]) && target[1] == ':'))
        return ToHostPath(target, hostTarget);
    hostTarget = Slashes(target, '\\', '/');
    return 0;
}

std::string ToWindowsPath(const std::string& hostPath)
{
    std::string root;
    if (MachineRoot(root) == 0) {
        std::string prefix = root + (root == "/" ? "" : "/") + "drive_";
        size_t n = prefix.size();
        // The size test guards the read at n. One lower-case letter must follow, then the end or
        // '/': below root /m, "/m/drive_c/a" gives "C:\a", while "/m/drive_cd" only has its
        // separators turned.
        if (hostPath.size() > n && hostPath.compare(0, n, prefix) == 0 &&
            std::islower(static_cast<unsigned char>(hostPath[n])) &&
            (hostPath.size() == n + 1 || hostPath[n + 1] == '/')) {
            std::string out;
            out += Upper(hostPath[n]);
            out += ":\\";
            // Skips the letter and its '/', so "drive_c" and "drive_c/" both give "C:\".
            if (hostPath.size() > n + 2)
                out += Slashes(hostPath.c_str() + n + 2, '/', '\\');
            return out;
        }
    }
    return Slashes(hostPath.c_str(), '/', '\\');
}

} // namespace plat
