/*
 * Loads optional system libraries and keeps their handles and entry points in a table indexed by
 * Library. A library stays loaded only when all its required entries are found, while a missing
 * optional entry is left null. NetLoadLibraries fills the table, the accessors read it, and
 * NetUnloadLibraries empties it.
 */
#include "ccnetlibs.h"

#include <cstddef>

#include "ccnetservice.h"
#include "ccnetsock.h"
#include "platnetdb.h"

namespace {

typedef int (*SnmpExtensionInitFn)(uint32_t uptimeReference, void** trapEvent, void* firstRegion);

enum Library { SNMPAPI, INETMIB1, WS2_32, ICMP, LIBRARY_COUNT };

constexpr int kMaxEntries = 4;

struct LibraryEntries {
    const char* file;
    const char* required[kMaxEntries];
    const char* optional[kMaxEntries];
};

// Rows must follow the order of the Library enum. Names must keep their places too, since
// SnmpExtensionInit and WSAIoctl are fetched as required entry 0.
const LibraryEntries kLibraries[LIBRARY_COUNT] = {
    {"snmpapi.dll", {"SnmpUtilVarBindFree", "SnmpUtilOidCpy", "SnmpUtilOidNCmp"}, {}},
    {"inetmib1.dll", {"SnmpExtensionInit", "SnmpExtensionQuery"}, {"SnmpExtensionInitEx", "SnmpExtensionTrap"}},
    {"ws2_32.dll", {"WSAIoctl"}, {}},
    {"icmp.dll", {"IcmpCloseHandle", "IcmpSendEcho", "IcmpCreateFile"}, {}},
};

struct Loaded {
    plat::NetLibrary handle = nullptr;
    plat::NetProc required[kMaxEntries] = {};
    plat::NetProc optional[kMaxEntries] = {};
};

Loaded g_loaded[LIBRARY_COUNT];

void Release(Library which)
{
    Loaded& l = g_loaded[which];
    if (l.handle)
        plat::FreeNetLibrary(l.handle);
    // Clearing the whole slot makes a second release harmless and leaves no entry pointing into an
    // unloaded library.
    l = Loaded();
}

// Loads the library with all its required entries; false (nothing kept)
// when the library or one of them is missing.
bool Load(Library which)
{
    const LibraryEntries& lib = kLibraries[which];
    Loaded& l = g_loaded[which];
    l.handle = plat::LoadNetLibrary(lib.file);
    if (!l.handle)
        return false;
    // A row with fewer than kMaxEntries names ends at its first null.
    for (int i = 0; i < kMaxEntries && lib.required[i]; ++i) {
        l.required[i] = plat::NetLibraryEntry(l.handle, lib.required[i]);
        if (!l.required[i]) {
            Release(which);
            return false;
        }
    }
    for (int i = 0; i < kMaxEntries && lib.optional[i]; ++i)
        l.optional[i] = plat::NetLibraryEntry(l.handle, lib.optional[i]);
    return true;
}

bool TcpSocketPossible()
{
    int family, type, protocol;
    if (NetLookupService("tcp", 0, &family, &type, &protocol, nullptr) != 0)
        return false;
    int s = NetSocket(family, type, protocol);
    if (s == -1)
        return false;
    NetCloseSocket(s);
    return true;
}

void LoadSnmpAgent()
{
    // INETMIB1 is tried only after SNMPAPI has loaded. If it then fails, SNMPAPI stays loaded,
    // which is why NetSnmpAgentLoaded tests both handles.
    if (!Load(SNMPAPI) || !Load(INETMIB1))
        return;
    auto init = reinterpret_cast<SnmpExtensionInitFn>(g_loaded[INETMIB1].required[0]);
    void* trapEvent = nullptr;
    unsigned char region[16] = {};
    // An agent whose initialisation returns 0 is unloaded again, so a set handle means it was
    // initialised.
    if (!init(plat::NetTickCount(), &trapEvent, region))
        Release(INETMIB1);
}

} // namespace

int NetLoadLibraries()
{
    if (TcpSocketPossible())
        LoadSnmpAgent();
    Load(WS2_32);
    Load(ICMP);
    // SNMPAPI is left out, as on its own it does not count as success.
    bool any = g_loaded[INETMIB1].handle || g_loaded[WS2_32].handle || g_loaded[ICMP].handle;
    return any ? 0 : -1;
}

void NetUnloadLibraries()
{
    for (int i = 0; i < LIBRARY_COUNT; ++i)
        Release(static_cast<Library>(i));
}

plat::WsaIoctlFn NetWsaIoctlEntry()
{
    return reinterpret_cast<plat::WsaIoctlFn>(g_loaded[WS2_32].required[0]);
}

bool NetSnmpAgentLoaded()
{
    return g_loaded[SNMPAPI].handle && g_loaded[INETMIB1].handle;
}

bool NetIcmpHelperLoaded()
{
    return g_loaded[ICMP].handle != nullptr;
}
