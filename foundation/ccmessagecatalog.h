// The message catalog: localized texts looked up by string file, section and
// key. String files are INI files read once at their first lookup and never
// read again or written while the library runs.
#pragma once

class CcIniFileCache;
class CcString;

// 1, or 0 when the catalog exists already or cannot be allocated.
int CcMessageCatalogCreate();
// Destroys the catalog and every string file in it; 1, also when there is none.
int CcMessageCatalogDestroy();
// The catalog's cache, or null while the library is stopped.
CcIniFileCache* CcMessageCatalog();

// The text of key in section of the string file (section and key compared
// without case), or def when the file, the key or the catalog is missing or
// an argument is null or empty; a null def counts as "". The text belongs to
// the catalog and lives until the library stops: callers copy it.
const char* CcLookupMessage(const char* section, const char* key, const char* def,
                            const char* file);

// 1 when the string file is a file that the catalog has read (a missing key
// then yields the caller's default); 0 when it is missing, no file, or
// cannot be read, so that every lookup would yield the default.
int CcMessageFileReadable(const char* file);

// out becomes the looked-up text; a text holding '%' is expanded with the
// count string arguments that follow (CcFormatPositionalV). Returns out.
CcString& CcLoadMessage(CcString& out, const char* section, const char* key, const char* def,
                        const char* file, int count, ...);
