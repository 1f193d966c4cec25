// The profile interface: values read and written by file, section and key
// through one process-wide cache of parsed INI files.
//
// Conventions: a null section asks for the section names, a null key for
// the key names of a section; a null value removes a key, a null key with a
// null value removes a section; the default stands for a missing value.
// Every function returns 0 (false) while the cache does not exist, and holds
// the cache's lock while it opens the file and works on it, so threads may
// share the interface. Results are booleans or lengths; nothing is reported
// otherwise.
#pragma once

#include <cstdint>

class CcDynStringList;
class CcIniFileCache;
class CcString;

// 1 when the value was stored (or already held), else 0; also 0 for an
// entry the file cannot hold (a line break, a key with '=' and the like).
// With section, key and value all null the file is saved (forced), result 0.
int32_t CcIniWriteString(const char* section, const char* key, const char* value, const char* file);
// The value in decimal; a null section or key writes a null value instead.
int32_t CcIniWriteInt(const char* section, const char* key, int32_t value, const char* file);

// Fills the list with the value's items split at ";", the section names or
// the key names; the length of the items joined with ";". 0 for a null
// default or a null or empty file name.
int32_t CcIniReadList(const char* section, const char* key, const char* def,
                      CcDynStringList& list, const char* file);
// The list of CcIniReadList joined into out with "]" (section names), "="
// (key names) or ";" (items); its result. Out stays untouched for a null
// default or a null or empty file name.
int32_t CcIniReadString(const char* section, const char* key, const char* def, CcString& out,
                        const char* file);
// The value with its blanks and line end cut, or the default, copied into
// the buffer (at most size - 1 bytes); its length. With a null section or
// key, CcIniReadMultiString. 0, writing nothing, for a null default or
// buffer, a null or empty file name or a size below 1.
int32_t CcIniReadStringBuf(const char* section, const char* key, const char* def, char* buffer,
                           int32_t size, const char* file);
// The names of CcIniReadList as consecutive NUL-terminated items and one
// more NUL; the bytes before that last NUL. A block that does not fit is cut
// and ends in two NULs at the end of the buffer: size - 2. 0, writing
// nothing, for a size below 2.
int32_t CcIniReadMultiString(const char* section, const char* key, const char* def, char* buffer,
                             int32_t size, const char* file);
// The value as a signed integer (decimal, or hexadecimal after "0x"), or the
// default when it is empty or does not start with a digit, '-' or '+'.
int32_t CcIniReadInt(const char* section, const char* key, int32_t def, const char* file);

// No settings file of the system comes near this; a larger one is damaged,
// and reading it whole would take minutes and gigabytes: it is not read.
constexpr uint64_t CC_INI_SIZE_LIMIT = 64 * 1024 * 1024;

// True when the file reads (a missing file reads as empty); false when it
// cannot be read or is too large to be a settings file.
bool CcIniReadable(const char* file);

// Saves the file when dirty and not frozen: true when the file could be
// opened and the save succeeded (or had nothing to do).
bool CcIniFlush(const char* file);
// On: unfreezes, flushes, and reads the file again when it changed. Off:
// freezes it (no reload, changes kept in memory). True when the file could
// be opened.
bool CcIniSetAutoReload(const char* file, bool on);
// Marks the file as one that nothing durable depends on (trace settings):
// its saves are not flushed to disk. True when the file could be opened.
bool CcIniSetScratch(const char* file);
// Makes the file's saves walk below root without following a link, the file
// itself included (CcReplaceFileBelow). True when the file could be opened.
bool CcIniSetBelow(const char* file, const char* root);
// Drops every cached file; dirty ones that are not frozen save themselves.
void CcIniClearAll();

// 1 when the cache exists already or was made, 0 when it cannot be.
int32_t CcIniCacheCreate();
// Destroys the cache, saving dirty files; 1.
int32_t CcIniCacheDestroy();
