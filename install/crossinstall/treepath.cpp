/*
 * Builds the path of an entry below a directory and reads its kind; the stricter lookup first
 * tests each level above the entry, top down.
 */
#include "treepath.h"

#include <string>

CcPath JoinEntry(const char* dir, const char* entry)
{
    CcPath joined(dir);
    joined.Append(entry);
    CcString text(joined.FullPath());
    // Stops at one character, so a lone "\" survives.
    while (text.Length() > 1 && text.GetBuffer()[text.Length() - 1] == '\\')
        CcPath::RemoveTrailingSeparator(text);
    return CcPath(text);
}

int LStatEntry(const CcPath& path, plat::FileInfo& info)
{
    // An empty path fails here without a system call.
    return path.Length() > 0 ? plat::LStat(path.FullPath(), info) : -1;
}

int LStatInside(const char* dir, const char* entry, CcPath& path, plat::FileInfo& info)
{
    path = JoinEntry(dir, entry);
    const std::string text = entry != nullptr ? entry : "";
    // Every level above the last, each as a directory of its own; a trailing
    // separator ends no level.
    for (size_t at = text.find_first_of("/\\"); at != std::string::npos && at + 1 < text.size();
         at = text.find_first_of("/\\", at + 1)) {
        plat::FileInfo level;
        // For "a/b/c" this tests a, then a/b; c is left to the final call. A separator at index 0
        // has no level before it and is skipped.
        if (at > 0 && (LStatEntry(JoinEntry(dir, text.substr(0, at).c_str()), level) != 0 || !level.isDir))
            return -1;
    }
    return LStatEntry(path, info);
}
