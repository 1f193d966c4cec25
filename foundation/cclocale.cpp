#include "cclocale.h"

#include <clocale>
#include <new>

#include "ccmoduledir.h"
#include "ccmutex.h"
#include "ccpathtext.h"

namespace {

constexpr const char* kSettingsName = "kvlocale.ini";

// Changed only by library start and stop, under the library's init lock.
CcMutex* g_mutex = nullptr;
char g_iniPath[CC_MAX_PATH] = "";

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
