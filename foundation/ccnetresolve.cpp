/*
 * Both look-ups pass the same stages: the switch and the fixed refusals, then MayAsk, then the
 * name service, then Record. Record turns the outcome into the failure count and time that the
 * next MayAsk reads, so an early refusal leaves that state alone. A numeric name that is not found
 * goes on to the by-address look-up, which does its own checking and recording.
 */
#include "ccnetresolve.h"

#include <cstring>

#include "ccnetaddress.h"
#include "ccnetlookup.h"
#include "ccnetsock.h"
#include "ccnetswitches.h"
#include "platnetdb.h"

namespace {

constexpr uint32_t kBackOffMs = 60000;

// Plain variables, as the layer keeps them.
int g_failures = 0;
uint32_t g_lastFailure = 0;

// Steps 2 and 3: true when the name service may be asked.
bool MayAsk(bool exempt)
{
    // The time of the last failure stays as it is, so after three failures the first two late
    // calls lower the count to 2 and 1 and are still refused; the third reaches 0 and may ask.
    if (g_failures > 0 && plat::NetTickCount() - g_lastFailure >= kBackOffMs)
        --g_failures;
    return g_failures <= 0 || exempt;
}

bool IsPlainAnswer(int err)
{
    return err == 0 || (err >= plat::ws::kWsaHostNotFound && err <= plat::ws::kWsaNoData);
}

NetHostEnt* Record(NetHostEnt* found)
{
    // "Not found" shows that the name service is answering, so it clears the count just as a hit
    // does.
    if (found || IsPlainAnswer(NetLastError())) {
        g_failures = 0;
        g_lastFailure = 0;
    } else {
        g_lastFailure = plat::NetTickCount();
        ++g_failures;
    }
    return found;
}

bool StartsWithDigit(const char* name)
{
    return *name >= '0' && *name <= '9';
}

} // namespace

NetHostEnt* NetResolveName(const char* name, NetHostEnt* record, void* spare)
{
    if (!name || !NetSwitchValue(NET_SWITCH_DNS_LOOKUP) || std::strcmp(name, "192.0.0.192") == 0 ||
        std::strcmp(name, "0.0.0.0") == 0)
        return nullptr;
    if (!MayAsk(std::strcmp(name, "127.0.0.1") == 0))
        return nullptr;
    NetHostEnt* found = NetGetHostByName(name, record);
    // Returning from here skips Record for the failed name look-up, so one call adds at most one
    // failure.
    if (!found && StartsWithDigit(name) && std::strchr(name, '.')) {
        uint32_t addr = NetInetAddr(name);
        if (addr != plat::ws::kInaddrNone)
            return NetResolveAddress(reinterpret_cast<const char*>(&addr), sizeof addr, plat::ws::kAfInet,
                                     record, spare);
    }
    return Record(found);
}

NetHostEnt* NetResolveAddress(const char* addr, int len, int type, NetHostEnt* record, void*)
{
    if (!addr || !NetSwitchValue(NET_SWITCH_DNS_LOOKUP))
        return nullptr;
    if (type == plat::ws::kAfInet && len >= 4) {
        uint32_t a;
        std::memcpy(&a, addr, sizeof a);
        if (NetIsUnconfiguredAddress(a))
            return nullptr;
    }
    if (!MayAsk(false))
        return nullptr;
    return Record(NetGetHostByAddr(addr, len, type, record));
}
