#include "cclocale.h"

#include <clocale>
#include <new>

#include "ccmoduledir.h"
#include "ccmutex.h"
#include "ccpath.h"
#include "ccstring.h"

namespace {

constexpr const char* kSettingsName = "kvlocale.ini";

// Changed only by library start and stop, under the library's init lock.
CcMutex* g_mutex = nullptr;

CcString& IniPath()
{
    static CcString path;
    return path;
}

} // namespace

int CcLocaleInit()
{
    if (g_mutex == nullptr)
        g_mutex = new (std::nothrow) CcMutex();
    if (g_mutex == nullptr)
        return 0;
    std::setlocale(LC_ALL, "");
    CcString& path = IniPath();
    CcModuleDir(nullptr, path);
    CcPath::AppendComponent(path, kSettingsName);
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
    return IniPath().GetBuffer();
}
