// platdir.h - directory listing and the current directory, in Windows form.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct DirEntry {
    std::string name;
    bool isDir = false;       // the entry itself; a link to a directory is isLink
    bool isRegular = false;
    bool isLink = false;
};

// The entries of a directory without "." and "..", sorted by name bytes.
// 0, or -1 with errno.
int ListDir(const char* path, std::vector<DirEntry>& out);

// The machine's own current directory, full and in Windows form ("C:\dist",
// "C:\"); the host process's never takes part. It starts as the program's
// directory when that lies on a drive of the machine, else as "C:\".
// SetCurrentDir takes a directory that exists (relative to the current one
// when not full): 0, or -1 with errno.
int GetCurrentDir(std::string& winPath);
int SetCurrentDir(const char* winPath);
// Host tools only (the service stand-in records where it was started): the
// host process's current directory, a host path.
int HostCurrentDir(std::string& hostPath);
// Test seam: back to the start value.
void ResetCurrentDir();

} // namespace plat
