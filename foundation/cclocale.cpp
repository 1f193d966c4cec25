#include "cclocale.h"

#include <clocale>
#include <cstring>
#include <locale.h>
#include <new>
#include <string>
#include <strings.h>

#include "ccbounded.h"
#include "ccmoduledir.h"
#include "ccmutex.h"
#include "ccpathtext.h"
#include "ccprofile.h"
#include "ccstring.h"

namespace {

constexpr const char* kSettingsName = "kvlocale.ini";
constexpr const char* kMappedSection = "windows";
constexpr const char* kUnknownSection = "xxxxxx";
constexpr const char* kNotFound = "-no-locale-found-";
constexpr size_t kNameSize = 128;

// Changed only by library start and stop, under the library's init lock.
CcMutex* g_mutex = nullptr;
char g_iniPath[CC_MAX_PATH] = "";
// The last name read from the settings file; the locked operations read it
// under the locale mutex.
char g_lastName[kNameSize] = "";

// The named locale the calling thread is in, or null in the process locale.
thread_local locale_t t_named = nullptr;

void UseProcessLocale()
{
    uselocale(LC_GLOBAL_LOCALE);
    if (t_named != nullptr) {
        freelocale(t_named);
        t_named = nullptr;
    }
}

// The runtime names of the table are not the host's; the POSIX name of the
// row that carries the same runtime name is.
locale_t OpenFallback(const char* name)
{
    const CcLocaleRow* rows = CcLocaleTable();
    for (int i = 0; i < CcLocaleTableSize(); ++i) {
        if (strcasecmp(rows[i].runtimeName, name) != 0 || rows[i].posixName[0] == '\0')
            continue;
        std::string utf8 = std::string(rows[i].posixName) + ".UTF-8";
        return newlocale(LC_ALL_MASK, utf8.c_str(), static_cast<locale_t>(0));
    }
    return static_cast<locale_t>(0);
}

void UseNamedLocale(const char* name)
{
    if (name == nullptr || *name == '\0') {
        UseProcessLocale();
        return;
    }
    locale_t named = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (named == static_cast<locale_t>(0))
        named = OpenFallback(name);
    if (named == static_cast<locale_t>(0))
        return;  // the thread keeps the locale it had
    uselocale(named);
    if (t_named != nullptr)
        freelocale(t_named);
    t_named = named;
}

} // namespace

int CcLocaleInit()
{
    if (g_mutex == nullptr)
        g_mutex = new (std::nothrow) CcMutex();
    if (g_mutex == nullptr)
        return 0;
    std::setlocale(LC_ALL, "");
    CcModuleDir(nullptr, g_iniPath, sizeof g_iniPath);
    CcJoinPath(g_iniPath, kSettingsName, sizeof g_iniPath);
    return 1;
}

void CcLocaleTerm()
{
    delete g_mutex;
    g_mutex = nullptr;
}

CcMutex* CcLocaleMutex()
{
    return g_mutex;
}

const char* CcLocaleIniPath()
{
    return g_iniPath;
}

int CcSetLocale(const char* tag)
{
    const char* name = tag != nullptr && *tag != '\0' ? CcMapLocaleName(tag) : nullptr;
    UseNamedLocale(name);
    return 1;
}

const char* CcMapLocaleName(const char* tag)
{
    if (tag == nullptr || *tag == '\0')
        return nullptr;
    if (const char* name = CcLocaleFromIni(tag))
        return name;
    if (const char* name = CcLocaleFromTable(tag))
        return name;
    CcRecordUnknownLocale(tag);
    return nullptr;
}

const char* CcLocaleFromIni(const char* tag)
{
    if (tag == nullptr || *tag == '\0')
        return nullptr;
    // Prefilled, so that a read that cannot happen (no cache, no path)
    // counts as not found rather than as an empty value.
    CopyBounded(g_lastName, kNotFound, sizeof g_lastName, sizeof g_lastName);
    CcIniReadStringBuf(kMappedSection, tag, kNotFound, g_lastName, static_cast<int32_t>(kNameSize),
                       g_iniPath);
    return std::strcmp(g_lastName, kNotFound) == 0 ? nullptr : g_lastName;
}

void CcRecordUnknownLocale(const char* tag)
{
    if (tag == nullptr || *tag == '\0')
        return;
    CcIniWriteString(kUnknownSection, tag, "", g_iniPath);
    CcIniWriteString(kMappedSection, "tmp", "tmp", g_iniPath);
    CcIniWriteString(kMappedSection, "tmp", nullptr, g_iniPath);
}

int CcDefaultLocaleName(CcString& out)
{
    if (g_mutex == nullptr)
        return 0;
    CcScopedLock<CcMutex> lock(*g_mutex);
    CcSetLocale(nullptr);
    const char* name = std::setlocale(LC_ALL, nullptr);
    out = name;
    return name != nullptr && *name != '\0' ? 1 : 0;
}
