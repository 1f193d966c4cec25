/*
 * Reads and writes profile values through parsed INI files held in one cache, g_cache, which lives
 * from CcIniCacheCreate to CcIniCacheDestroy. An access takes the cache's lock, opens the file
 * through the cache and works on it before letting go. CcIniReadList feeds both the joined string
 * and the multi-string forms, and CcIniReadInt parses what CcIniReadStringBuf delivers. The
 * pointer is tested before the lock is taken, so the cache must be created before other threads
 * call in and destroyed after their last call.
 */
#include "ccprofile.h"

#include <cctype>
#include <cstring>
#include <new>

#include "ccblanks.h"
#include "ccbounded.h"
#include "ccinifile.h"
#include "ccinifilecache.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "cctext.h"

namespace {

// Created and destroyed by the library's start and stop, which serialise
// those two calls.
CcIniFileCache* g_cache = nullptr;

typedef CcScopedLock<CcIniFileCache> CacheLock;

bool IsEmptyName(const char* file)
{
    return file == nullptr || *file == '\0';
}

// The separators used elsewhere, "]" and "=", are one character as well, so this length also holds
// for lists joined with them.
int32_t JoinedLength(CcDynStringList& list)
{
    const char* joined = list.Join(";");
    return joined != nullptr ? static_cast<int32_t>(strlen(joined)) : 0;
}

} // namespace

int32_t CcIniWriteString(const char* section, const char* key, const char* value, const char* file)
{
    if (g_cache == nullptr)
        return 0;
    CacheLock lock(*g_cache);
    CcIniFile* ini = g_cache->Open(file);
    if (ini == nullptr)
        return 0;
    int32_t rc = ini->SetValue(section, key, value);
    // The all-null call answers 0 even when SetValue succeeded, so its result tells a caller
    // nothing about the save.
    if (section == nullptr && key == nullptr && value == nullptr)
        return 0;
    return rc == CC_OK ? 1 : 0;
}

bool CcIniReadable(const char* file)
{
    if (g_cache == nullptr)
        return false;
    CacheLock lock(*g_cache);
    CcIniFile* ini = g_cache->Open(file);
    return ini != nullptr && ini->IsLoaded();
}

int32_t CcIniWriteInt(const char* section, const char* key, int32_t value, const char* file)
{
    // Without a section or key there is no place for a number, so value is dropped and the call
    // turns into a removal or, with both null, a forced save.
    if (section == nullptr || key == nullptr)
        return CcIniWriteString(section, key, nullptr, file);
    CcString text;
    if (text.Format("%d", value) != 0)
        return 0;
    return CcIniWriteString(section, key, text.GetBuffer(), file);
}

int32_t CcIniReadList(const char* section, const char* key, const char* def,
                      CcDynStringList& list, const char* file)
{
    if (g_cache == nullptr || def == nullptr || IsEmptyName(file))
        return 0;
    {
        // The lock is held just for filling the list. The list belongs to the caller, so it is
        // joined after the lock is released.
        CacheLock lock(*g_cache);
        CcIniFile* ini = g_cache->Open(file);
        if (ini == nullptr)
            return 0;
        ini->GetList(section, key, def, list);
    }
    return JoinedLength(list);
}

int32_t CcIniReadString(const char* section, const char* key, const char* def, CcString& out,
                        const char* file)
{
    // CcIniReadList makes the same tests, but they are needed here too: after its 0 the code below
    // would go on and overwrite out.
    if (g_cache == nullptr || def == nullptr || IsEmptyName(file))
        return 0;
    CcDynStringList list;
    int32_t length = CcIniReadList(section, key, def, list, file);
    const char* separator = section == nullptr ? "]" : key == nullptr ? "=" : ";";
    const char* joined = list.Join(separator);
    out.Assign(joined != nullptr ? joined : "");
    return length;
}

int32_t CcIniReadStringBuf(const char* section, const char* key, const char* def, char* buffer,
                           int32_t size, const char* file)
{
    if (g_cache == nullptr || def == nullptr || buffer == nullptr || IsEmptyName(file) || size < 1)
        return 0;
    if (section == nullptr || key == nullptr)
        return CcIniReadMultiString(section, key, def, buffer, size, file);
    {
        CacheLock lock(*g_cache);
        CcIniFile* ini = g_cache->Open(file);
        if (ini == nullptr)
            return 0;
        const char* value = ini->GetValue(section, key);
        // def stands in for a null value alone: a value that is there but empty gives empty text.
        const char* text = value != nullptr ? CcSkipBlanks(value) : def;
        // The copy is made inside the block, so value is no longer used once other threads can
        // reach the cached file.
        CopyBounded(buffer, text, strlen(text), static_cast<size_t>(size));
    }
    CcTrimLineEnd(buffer);
    // The length is measured after the cut to size and the trim, so it describes what the buffer
    // really holds.
    return static_cast<int32_t>(strlen(buffer));
}

int32_t CcIniReadMultiString(const char* section, const char* key, const char* def, char* buffer,
                             int32_t size, const char* file)
{
    if (g_cache == nullptr || def == nullptr || buffer == nullptr || IsEmptyName(file) || size < 2)
        return 0;
    CcDynStringList names;
    CcIniReadList(section, key, def, names, file);
    int32_t used = 0;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const char* name = names.GetAt(i);
        // At the top of each round used is at most size - 2, so there is room for one character
        // and a terminator.
        CopyBounded(buffer + used, name, strlen(name), static_cast<size_t>(size - used));
        // Measuring the copy, not the name, counts a name that was cut correctly. With size 8,
        // "ab" brings used to 3 and "cdef" to 8; the block then becomes "ab" and "cde" with two
        // NULs, and the result is 6.
        used += static_cast<int32_t>(strlen(buffer + used)) + 1;
        // The item's terminator took one of the last two bytes: the block
        // is cut there and ends in two NULs.
        if (used >= size - 1) {
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
    }
    // With no names this is the one byte written, and the result is 0.
    buffer[used] = '\0';
    return used;
}

int32_t CcIniReadInt(const char* section, const char* key, int32_t def, const char* file)
{
    char text[128];
    // The empty default makes a missing value come back with length 0, just like an empty one, so
    // both give def.
    if (CcIniReadStringBuf(section, key, "", text, sizeof text, file) == 0)
        return def;
    // isdigit needs a value in the unsigned char range; a plain char may be negative.
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (!isdigit(first) && first != '-' && first != '+')
        return def;
    return CcParseInt(text);
}

bool CcIniFlush(const char* file)
{
    if (g_cache == nullptr)
        return false;
    CacheLock lock(*g_cache);
    CcIniFile* ini = g_cache->Open(file);
    return ini != nullptr && ini->Save(false) == CC_OK;
}

namespace {

// Calls change with the cached file under the cache's lock; false when
// there is no cache, no name or no file.
template <typename Change>
bool WithIni(const char* file, Change change)
{
    if (g_cache == nullptr || IsEmptyName(file))
        return false;
    CacheLock lock(*g_cache);
    CcIniFile* ini = g_cache->Open(file);
    if (ini == nullptr)
        return false;
    change(*ini);
    return true;
}

} // namespace

bool CcIniSetAutoReload(const char* file, bool on)
{
    return WithIni(file, [&](CcIniFile& ini) {
        if (on) {
            // The order matters: a frozen file is not saved, so the flag goes first, and the flush
            // writes changes held in memory before the reload can replace them. CcIniFlush takes
            // the cache's lock again on this thread, so that lock has to be recursive.
            ini.SetFlags(ini.GetFlags() & ~CcIniFile::kFrozen);
            CcIniFlush(file);
            ini.ReloadIfChanged();
        } else {
            ini.SetFlags(ini.GetFlags() | CcIniFile::kFrozen);
        }
    });
}

bool CcIniSetScratch(const char* file)
{
    return WithIni(file, [](CcIniFile& ini) { ini.SetFlags(ini.GetFlags() | CcIniFile::kScratch); });
}

bool CcIniSetBelow(const char* file, const char* root)
{
    return WithIni(file, [root](CcIniFile& ini) { ini.SetBelow(root); });
}

void CcIniClearAll()
{
    if (g_cache == nullptr)
        return;
    CacheLock lock(*g_cache);
    g_cache->RemoveAll();
}

int32_t CcIniCacheCreate()
{
    // A second create keeps the existing cache and its files.
    if (g_cache == nullptr)
        g_cache = new (std::nothrow) CcIniFileCache();
    return g_cache != nullptr ? 1 : 0;
}

int32_t CcIniCacheDestroy()
{
    delete g_cache;
    // With the pointer null, later calls return 0 and a new create can start afresh.
    g_cache = nullptr;
    return 1;
}
