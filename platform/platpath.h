// platpath.h - the one mapping between Windows-form paths and host paths, and
// the C runtime's _splitpath/_makepath rules.
//
// Windows form to host, always inside the machine root: '\' and '/' are
// separators; a path is first made full against the machine's own current
// directory (platdir.h), which never is the host's: "X:\a" and "X:a" are
// drive X's \a (the machine keeps no directory per drive), "\a" is the
// current drive's \a, anything else is relative to the current directory. "." and ".." are then taken out, and ".." never
// climbs above a drive's directory ("C:\.." is "C:\"). Drive X's directory
// is <machine>/drive_x. The empty path stays empty (it names nothing); UNC
// paths (two leading separators) are refused.
//
// The program's own drive: a program started from a directory outside the
// machine sees that directory as drive kProgramDrive (ModuleFileName gives
// "Z:\setup.exe"), read only: every call of the layer that would change a
// file there fails with EROFS. A program inside the machine has no such
// drive, and Z: is then an ordinary drive of the machine.
//
// Host to Windows form: under <machine>/drive_x it becomes "X:\..."; anything
// else keeps its text with '/' turned into '\' (which, mapped back, names a
// path of the current drive).
#pragma once

#include <string>

namespace plat {

constexpr char kProgramDrive = 'Z';

// The path grammar's two character classes, for every layer: '\\' and '/'
// both separate a path's parts; a drive is named by an ASCII letter of either
// case (never by the host locale's idea of a letter).
inline bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
inline bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A path that starts with a drive: a drive letter and ':'.
inline bool HasDrivePrefix(const char* path)
{
    return path != nullptr && IsDriveLetter(path[0]) && path[1] == ':';
}

// 0, or -1 with errno (EINVAL for a UNC path or a null pointer; the machine
// root's error when a drive path cannot be mapped).
int ToHostPath(const char* winPath, std::string& hostPath);
// The same against a given machine root instead of the current one.
int ToHostPathIn(const std::string& machineRoot, const char* winPath, std::string& hostPath);
// ToHostPath for a call that changes the file: EROFS on the program's drive.
int ToHostPathForChange(const char* winPath, std::string& hostPath);
// The full Windows form ("X:\a\b", "X:\" for a root) that ToHostPath maps:
// 0, or -1 with EINVAL for an empty, null or UNC path.
int FullWindowsPath(const char* winPath, std::string& full);
// The host text of a symbolic link's target: a relative target stays
// relative to the link's directory (separators turned); a full or rooted one
// is mapped as ToHostPath maps it.
int LinkTargetToHost(const char* target, std::string& hostTarget);
std::string ToWindowsPath(const std::string& hostPath);

// _splitpath: drive is "X:" or empty; dir runs through the last '\' or '/';
// ext starts at the last '.' after it; name is what lies between. So ".db"
// gives an empty name and the extension ".db".
struct PathParts {
    std::string drive;
    std::string dir;
    std::string name;
    std::string ext;
};
PathParts SplitPath(const char* path);
// _makepath: the drive's letter and ':', the directory with a '\' added
// unless it ends in a separator, the name, and the extension with a '.'
// added unless it has one. Empty parts are left out.
std::string MakePath(const PathParts& parts);

} // namespace plat
