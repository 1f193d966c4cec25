/*
 * Each open function makes one attempt and builds the directory chain only if that gave nothing
 * and the mode can create a file; the second attempt's result is final.
 */
#include "ccmakedirs.h"

#include <string>

#include "cccopy.h"
#include "ccpath.h"
#include "ccsharedopen.h"
#include "platfile.h"
#include "platpath.h"

namespace {

bool Empty(const char* text)
{
    return text == nullptr || *text == '\0';
}

bool Creates(const char* mode)
{
    return mode[0] == 'w' || mode[0] == 'a';
}

} // namespace

int CcMakeParentDirs(const char* path)
{
    if (Empty(path))
        return CC_ERR_BAD_ARGUMENT;
    std::string text(path);
    // Prefixes grow from shortest to longest, so a parent is tried before its child: "a/b/c.txt"
    // makes "a", then "a/b".
    for (size_t i = 0; i < text.size(); ++i)
        if (plat::IsSeparator(text[i]))
            plat::MakeDir(text.substr(0, i).c_str());
    return CC_OK;
}

FILE* CcFOpenMakeDirs(const char* path, const char* mode)
{
    if (Empty(path) || Empty(mode))
        return nullptr;
    // A file that does not exist yet skips the first open, so even in an existing directory it is
    // created by the second one.
    FILE* f = CcPath(path).IsFile() ? plat::FOpen(path, mode) : nullptr;
    if (f == nullptr && Creates(mode)) {
        CcMakeParentDirs(path);
        f = plat::FOpen(path, mode);
    }
    return f;
}

FILE* OpenFileCreatingDirs(const char* path, const char* mode, int shflag, uint32_t timeoutMs)
{
    if (Empty(path) || Empty(mode))
        return nullptr;
    FILE* f = OpenFileRetry(path, mode, shflag, timeoutMs);
    if (f == nullptr && Creates(mode)) {
        CcMakeParentDirs(path);
        f = OpenFileRetry(path, mode, shflag, timeoutMs);
    }
    return f;
}
