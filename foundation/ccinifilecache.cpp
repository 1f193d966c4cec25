/*
 * Maps path strings to CcIniFile objects that the table creates and owns. Open loads an entry it
 * has just made and returns one already present as it stands, including one that FindOrCreate made
 * without loading. These methods do not take the lock themselves, so callers that share the cache
 * must hold it around the call and their use of the returned pointer.
 */
#include "ccinifilecache.h"

#include <cstring>
#include <new>

#include "ccinifile.h"

namespace {

constexpr int32_t kBuckets = 7;
constexpr float kMaxLoad = 0.75f;

int32_t KeyLength(const char* path)
{
    // The NUL is counted: "b.ini" gives 6.
    return static_cast<int32_t>(strlen(path)) + 1;
}

} // namespace

CcIniFileCache::CcIniFileCache() : CcHashTable(kBuckets, kMaxLoad) {}

CcIniFileCache::~CcIniFileCache()
{
    // Called here because during the base destructor this class's DeleteElement can no longer be
    // reached.
    RemoveAll();
}

void* CcIniFileCache::CopyElement(void*)
{
    return new (std::nothrow) CcIniFile();
}

void CcIniFileCache::DeleteElement(void* value)
{
    delete static_cast<CcIniFile*>(value);
}

CcIniFile* CcIniFileCache::Find(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    return static_cast<CcIniFile*>(CcHashTable::Find(path, KeyLength(path)));
}

CcIniFile* CcIniFileCache::FindOrCreate(const char* path)
{
    CcIniFile* file = Find(path);
    if (file != nullptr || path == nullptr)
        return file;
    if (Insert(nullptr, path, KeyLength(path)) != CC_OK)
        return nullptr;
    return Find(path);
}

CcIniFile* CcIniFileCache::Open(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    CcIniFile* file = Find(path);
    if (file != nullptr)
        return file;
    file = FindOrCreate(path);
    if (file != nullptr)
        file->Load(path);
    return file;
}

int32_t CcIniFileCache::Remove(const char* path)
{
    if (path == nullptr)
        return CC_ERR_ARGUMENT;
    return CcHashTable::Remove(path, KeyLength(path));
}
