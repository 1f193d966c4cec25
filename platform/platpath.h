// platpath.h - the one mapping between Windows-form paths and host paths, and
// the C runtime's _splitpath/_makepath rules.
//
// Windows form to host: '\' becomes '/'; a leading "X:" maps to
// <machine>/drive_x ("C:\a" and "C:a" both give <machine>/drive_c/a); a path
// starting with a separator is a host absolute path; the empty path stays
// empty; anything else is relative to the current directory; UNC paths (two
// leading separators) are refused.
// Host to Windows form: under <machine>/drive_x it becomes "X:\..."; anything
// else keeps its text with '/' turned into '\'.
#pragma once

#include <string>

namespace plat {

// 0, or -1 with errno (EINVAL for a UNC path or a null pointer; the machine
// root's error when a drive path cannot be mapped).
int ToHostPath(const char* winPath, std::string& hostPath);
// The same against a given machine root instead of the current one.
int ToHostPathIn(const std::string& machineRoot, const char* winPath, std::string& hostPath);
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
