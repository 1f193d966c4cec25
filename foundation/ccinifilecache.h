// A cache of parsed INI files keyed by path, with the lock its users take.
#pragma once

#include <cstdint>

#include "cchashtable.h"
#include "ccmutex.h"

class CcIniFile;

// Keys are the paths exactly as the callers write them (NUL counted): two
// spellings of one file are two entries. Each file is parsed once, at its
// first Open, and kept until it is removed or the cache goes.
class CcIniFileCache : public CcHashTable {
public:
    CcIniFileCache();
    // Removes every file (each saves itself when dirty and not frozen).
    ~CcIniFileCache() override;
    CcIniFileCache(const CcIniFileCache&) = delete;
    CcIniFileCache& operator=(const CcIniFileCache&) = delete;

    // Ignores the value: a new empty file.
    void* CopyElement(void* value) override;
    void DeleteElement(void* value) override;

    CcIniFile* Find(const char* path) const;
    // The cached file, or a new empty one under the path; null for a null
    // path or a failed insertion.
    CcIniFile* FindOrCreate(const char* path);
    // As FindOrCreate, loading a new entry from the path (a failed load
    // leaves it empty, to be tried again at its next use); null for a null
    // or empty path.
    CcIniFile* Open(const char* path);
    // Removes and destroys the file of the path: 0, 3 when absent, 2 for null.
    int32_t Remove(const char* path);

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

private:
    CcLockable m_lock;
};
