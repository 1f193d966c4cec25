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

int GetCurrentDir(std::string& winPath);
int SetCurrentDir(const char* winPath);

} // namespace plat
