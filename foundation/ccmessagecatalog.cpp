/*
 * Serves message texts from string files held in one process-wide cache. A lookup locks the cache,
 * opens and freezes the file and returns a pointer to the text found there, while CcLoadMessage
 * goes on to copy or expand it into the caller's string. The catalog pointer is read without a
 * lock here, so creation must come before the lookups that need it and destruction after the last
 * of them.
 */
#include "ccmessagecatalog.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "ccformatpositional.h"
#include "ccinifile.h"
#include "ccinifilecache.h"
#include "ccmutex.h"
#include "ccpath.h"
#include "ccstring.h"

namespace {

// Created and destroyed only under the library's init lock.
CcIniFileCache* g_catalog = nullptr;

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

} // namespace

int CcMessageCatalogCreate()
{
    // A second create leaves the existing catalog, and the texts already handed out from it,
    // untouched.
    if (g_catalog != nullptr)
        return 0;
    g_catalog = new (std::nothrow) CcIniFileCache();
    return g_catalog != nullptr ? 1 : 0;
}

int CcMessageCatalogDestroy()
{
    delete g_catalog;
    g_catalog = nullptr;
    return 1;
}

CcIniFileCache* CcMessageCatalog()
{
    return g_catalog;
}

const char* CcLookupMessage(const char* section, const char* key, const char* def,
                            const char* file)
{
    if (def == nullptr)
        def = "";
    CcIniFileCache* catalog = g_catalog;
    if (IsEmpty(section) || IsEmpty(key) || IsEmpty(file) || catalog == nullptr)
        return def;
    const char* value = nullptr;
    {
        CcScopedLock<CcIniFileCache> guard(*catalog);
        CcIniFile* strings = catalog->Open(file);
        if (strings == nullptr)
            return def;
        // Frozen: never parsed again or saved, so the texts handed out stay
        // valid after the lock is released.
        strings->SetFlags(CcIniFile::kFrozen);
        value = strings->GetValue(section, key);
    }
    return value != nullptr ? value : def;
}

int CcMessageFileReadable(const char* file)
{
    CcIniFileCache* catalog = g_catalog;
    if (IsEmpty(file) || catalog == nullptr || !CcPath(file).IsFile())
        return 0;
    CcScopedLock<CcIniFileCache> guard(*catalog);
    CcIniFile* strings = catalog->Open(file);
    // Open can give an object whose file was not read, so a non-null result alone does not prove
    // that the file is readable.
    if (strings == nullptr || !strings->IsLoaded())
        return 0;
    strings->SetFlags(CcIniFile::kFrozen);
    return 1;
}

CcString& CcLoadMessage(CcString& out, const char* section, const char* key, const char* def,
                        const char* file, int count, ...)
{
    const char* text = CcLookupMessage(section, key, def, file);
    // The text may be the caller's default, which is expanded in the same way. Without a '%' the
    // count arguments are never read.
    if (std::strchr(text, '%') == nullptr) {
        out = text;
        return out;
    }
    va_list args;
    va_start(args, count);
    CcFormatPositionalV(out, text, count, args);
    va_end(args);
    return out;
}
