// The locale layer: the runtime is put into the user's locale when the
// library starts, and a few operations run under a named locale: a language
// tag such as "en-gb" mapped to a runtime locale name through "kvlocale.ini"
// beside the program and a built-in table.
//
// A named locale is switched for the calling thread only (the process-wide
// locale is set once, at start-up), so other threads never observe it.
#pragma once

#include <cstddef>

class CcMutex;
class CcString;

// Creates the locale mutex, sets the runtime's whole locale to the user's
// default and builds the settings path ("kvlocale.ini" in the program's
// directory). 1, or 0 when the mutex cannot be allocated.
int CcLocaleInit();
// Deletes the locale mutex; the runtime keeps its locale.
void CcLocaleTerm();

// The locale mutex, or null while the layer is stopped.
CcMutex* CcLocaleMutex();
// The settings path built by the last CcLocaleInit ("" before).
const char* CcLocaleIniPath();

// Puts the calling thread into the tag's mapped locale; a null or empty tag,
// one that maps to nothing or to "" gives the user's default (the process
// locale). A name the runtime refuses is tried once more as the POSIX name
// of its table row with ".UTF-8"; when that fails too the thread's locale
// stays as it was. 1.
int CcSetLocale(const char* tag);

// The runtime name for the tag: "kvlocale.ini" first (an empty value
// included), then the table; an unknown tag is recorded and gives null, as
// does a null or empty tag. The text lives until the next mapping.
const char* CcMapLocaleName(const char* tag);
// The tag's value in section "windows" of "kvlocale.ini", or null.
const char* CcLocaleFromIni(const char* tag);
// The runtime name of the first table row whose tag equals this one
// ignoring case, or null.
const char* CcLocaleFromTable(const char* tag);
// Records the tag with an empty value in section "xxxxxx" of "kvlocale.ini"
// (and leaves a "windows" section there); a file that cannot be written
// leaves no trace.
void CcRecordUnknownLocale(const char* tag);

// One row of the built-in table.
struct CcLocaleRow {
    const char* tag;
    const char* posixName;    // "cs_CZ", or ""
    const char* codeSetName;  // "cs_CZ.iso88592", or ""
    const char* shortName;    // "en_GB" or "da", or ""
    const char* runtimeName;  // the value of the lookup
};
// The 41 rows in order, and their count.
const CcLocaleRow* CcLocaleTable();
int CcLocaleTableSize();

// Under the locale mutex, the calling thread back in the user's default and
// the name of the process locale into out: 1 when that name is not empty, 0
// when it is or when the layer is not started.
int CcDefaultLocaleName(CcString& out);

// The locked operations: under the locale mutex (unlocked while the layer is
// not started), each runs in the tag's locale and leaves the thread in the
// user's default on every path.

// Formats the broken-down time with the UTF-8 format into the buffer as
// UTF-8. The length of the text, or 0: for a null buffer, format or time, a
// failed conversion, and whenever the size is below three times the local
// result's length plus 3.
int CcFormatTime(const char* tag, char* buffer, size_t size, const char* format,
                 const struct tm* time);
// strcoll of the two texts (null counts as "").
int CcCollate(const char* tag, const char* a, const char* b);
// wcscoll of the two UTF-16 texts, widened; the tag is UTF-16 too.
int CcCollate(const char16_t* tag, const char16_t* a, const char16_t* b);
// The character classes of a byte value (0-255, or EOF); other values give 0.
int CcIsAlnum(const char* tag, int c);
int CcIsAlpha(const char* tag, int c);
int CcIsUpper(const char* tag, int c);
