#include "driveroot.h"

#include <cctype>
#include <cstring>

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
