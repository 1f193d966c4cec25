/*
 * Compares two directory names in two stages: first as trimmed text, which also works for
 * directories that do not exist, then by their identity on disk. SameDirectory trims both names
 * with WithoutTrailingSeparator before either stage.
 */
#include "samedirectory.h"

#include <cctype>
#include <cstring>
#include <string>

#include "driveroot.h"
#include "platfile.h"
#include "platpath.h"

CcString WithoutTrailingSeparator(const char* dir)
{
    if (dir == nullptr)
        return CcString("");
    size_t length = std::strlen(dir);
    while (length > 1 && plat::IsSeparator(dir[length - 1]))
        --length;
    CcString out(std::string(dir, length).c_str());
    // "C:" alone is the current directory of the drive, not its root.
    if (IsDriveRoot(dir) && length == 2 && dir[1] == ':' && std::strlen(dir) > 2)
        out.Append("\\");
    return out;
}

bool SameDirectory(const char* a, const char* b)
{
    const CcString left = WithoutTrailingSeparator(a);
    const CcString right = WithoutTrailingSeparator(b);
    // An unset directory equals nothing, not even another unset one.
    if (left.Length() == 0 || right.Length() == 0)
        return false;
    if (left.Length() == right.Length()) {
        bool same = true;
        for (uint32_t i = 0; same && i < left.Length(); ++i) {
            const char x = left.GetBuffer()[i];
            const char y = right.GetBuffer()[i];
            same = (plat::IsSeparator(x) && plat::IsSeparator(y))
                || std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        }
        if (same)
            return true;
    }
    // Different texts can still name one directory, through a link for example; device and inode
    // together settle it, and a failed Stat on either side gives false.
    plat::FileInfo first;
    plat::FileInfo second;
    return plat::Stat(left.GetBuffer(), first) == 0 && plat::Stat(right.GetBuffer(), second) == 0 && first.isDir
        && second.isDir && first.device == second.device && first.inode == second.inode;
}
