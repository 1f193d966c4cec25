#include "driveroot.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platpath.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

bool IsDriveRoot(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    size_t length = std::strlen(path);
    while (length > 1 && IsSeparator(path[length - 1]))
        --length;
    if (length == 1)
        return IsSeparator(path[0]);
    return length == 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

const char* UnusableTargetReason(const char* path)
{
    if (path == nullptr || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':'
        || !IsSeparator(path[2]))
        return "it is not a full path (a drive and its root)";
    std::string full;
    if (plat::FullWindowsPath(path, full) != 0 || full.size() <= 3)
        return "it is the root of a drive";
    return nullptr;
}
