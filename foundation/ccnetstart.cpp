#include "ccnetstart.h"

#include "ccmutex.h"
#include "platnet.h"

namespace {

// Plain variables: the layer is started and stopped on one thread.
int g_startCount = 0;
// Created at the first start and destroyed at the last clean-up; nothing
// else takes it.
CcMutexHandle g_socketMutex = nullptr;

} // namespace

int NetStartup()
{
    if (g_startCount > 0) {
        ++g_startCount;
        return 0;
    }
    uint16_t granted = 0;
    int rc = plat::NetStartupHost(plat::ws::MakeVersion(1, 1), granted);
    if (rc != 0)
        return rc;
    if (granted != plat::ws::MakeVersion(1, 1)) {
        plat::NetCleanupHost();
        return -1;
    }
    g_startCount = 1;
    CcMutexCreate(&g_socketMutex);
    return 0;
}

int NetCleanup()
{
    if (g_startCount <= 0)
        return -1;
    if (g_startCount > 1) {
        --g_startCount;
        return 0;
    }
    int rc = plat::NetCleanupHost();
    g_startCount = 0;
    CcMutexDestroy(g_socketMutex);
    g_socketMutex = nullptr;
    return rc;
}

bool NetIsStarted()
{
    return g_startCount > 0;
}

int NetStartCount()
{
    return g_startCount;
}

void NetRaiseStartCount()
{
    ++g_startCount;
}

void NetLowerStartCount()
{
    if (g_startCount > 0)
        --g_startCount;
}

void NetClearStartCount()
{
    g_startCount = 0;
}
