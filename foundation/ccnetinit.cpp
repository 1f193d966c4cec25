/*
 * Starts the parts of the network layer in dependency order and stops them on the last shutdown,
 * while nested calls only move a count.
 */
#include "ccnetinit.h"

#include "cclib.h"
#include "ccnetdnscache.h"
#include "ccnetiflist.h"
#include "ccnetlibs.h"
#include "ccnetsettings.h"
#include "ccnetstart.h"

int NetInit()
{
    if (NetIsStarted()) {
        NetRaiseStartCount();
        return 0;
    }
    // Every failure below gives back the library reference it took, so that
    // each CcLibInit stays paired with a CcLibTerm.
    if (CcLibInit() != 1) {
        CcLibTerm();
        return -1;
    }
    int rc = NetStartup();
    if (rc != 0) {
        CcLibTerm();
        return rc;
    }
    NetReadSwitches();
    if (NetCreateDnsCache() != 0) {
        NetCleanup();
        CcLibTerm();
        return -1;
    }
    // The libraries must come before the list, whose first fill asks for the WSAIoctl entry.
    // Neither step can fail the start.
    NetLoadLibraries();
    NetCreateInterfaceList();
    return 0;
}

int NetShutdown()
{
    if (!NetIsStarted())
        return -1;
    if (NetStartCount() > 1) {
        NetLowerStartCount();
        return 0;
    }
    NetDeleteInterfaceList();
    NetUnloadLibraries();
    int rc = NetCleanup();
    CcLibTerm();
    NetClearStartCount();
    NetFreeDnsCache();
    return rc;
}

void NetIdle()
{
}
