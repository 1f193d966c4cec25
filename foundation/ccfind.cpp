/*
 * Lists a directory once, when the search starts, and keeps the matching entries in a
 * heap-allocated state that serves as the handle. Later calls only step through that list, so
 * changes on disk during a search don't show. The caller owns the handle and must end each
 * successful search with the close call.
 */
#include "ccfind.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ccbounded.h"
#include "ccwildcard.h"
#include "platdir.h"
#include "platpath.h"

struct CcFindState {
    std::vector<plat::DirEntry> entries;
    size_t next = 0;
};

namespace {

bool IsDriveRoot(const std::string& dir)
{
    return dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':' &&
           (dir.size() == 2 || plat::IsSeparator(dir[2]));
}

bool Matches(const std::string& pattern, const std::string& name)
{
    // "*.*" is answered here so that it also takes names without a dot, such as "README".
    if (pattern == "*" || pattern == "*.*")
        return true;
    return CcWildcardMatch(pattern.c_str(), name.c_str(), 0) != 0;
}

void Fill(const plat::DirEntry& entry, CcFindData* data)
{
    data->attributes = entry.isDir ? CC_FILE_ATTRIBUTE_DIRECTORY : CC_FILE_ATTRIBUTE_NORMAL;
    CopyBounded(data->fileName, entry.name.c_str(), entry.name.size(), sizeof data->fileName);
}

} // namespace

CcFindHandle CcFindFirstFile(const char* pattern, CcFindData* data)
{
    if (pattern == nullptr || data == nullptr)
        return nullptr;
    std::string text(pattern);
    size_t cut = text.find_last_of("\\/");
    // The separator stays with the directory: "C:\dir\*" splits into "C:\dir\" and "*", and "C:\*"
    // keeps "C:\", which the root test recognises.
    std::string dir = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    std::string names = cut == std::string::npos ? text : text.substr(cut + 1);
    // A pattern that ends in a separator names no entries and finds nothing.
    if (names.empty())
        return nullptr;
    std::vector<plat::DirEntry> all;
    if (plat::ListDir(dir.empty() ? "." : dir.c_str(), all) != 0)
        return nullptr;
    if (!IsDriveRoot(dir)) {
        plat::DirEntry dot;
        dot.isDir = true;
        // Each goes in at the front, so ".." is inserted first to end up behind ".". Both must
        // still pass the name match below.
        dot.name = "..";
        all.insert(all.begin(), dot);
        dot.name = ".";
        all.insert(all.begin(), dot);
    }
    CcFindState* state = new (std::nothrow) CcFindState;
    if (state == nullptr)
        return nullptr;
    for (const plat::DirEntry& e : all)
        if (Matches(names, e.name))
            state->entries.push_back(e);
    // The first result is fetched like any later one; failure here means an empty list, and the
    // state is freed because no handle goes out.
    if (!CcFindNextFile(state, data)) {
        delete state;
        return nullptr;
    }
    return state;
}

int CcFindNextFile(CcFindHandle handle, CcFindData* data)
{
    if (handle == nullptr || data == nullptr || handle->next >= handle->entries.size())
        return 0;
    Fill(handle->entries[handle->next++], data);
    return 1;
}

int CcFindClose(CcFindHandle handle)
{
    if (handle == nullptr)
        return 0;
    delete handle;
    return 1;
}

const char* CcFindDataName(const CcFindData* data)
{
    return data == nullptr ? "" : data->fileName;
}
