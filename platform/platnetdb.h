// platnetdb.h - the name-service calls of WinSock 1.1: host look-ups over
// getaddrinfo and getnameinfo, services and protocols from the host's
// databases, the host name, and the tick clock the resolver's back-off uses.
// The records point into per-thread storage, valid until the same thread's
// next look-up of the same kind; failures give null and set the last error
// (11001 host not found, 11002 try again, 11003 no recovery, 11004 no data,
// or the WinSock form of a system error).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platnetdefs.h"

namespace plat {

// gethostbyname: an IPv4 look-up with the canonical name.
const ws::HostEnt* NetHostByName(const char* name);
// gethostbyaddr: the name of an IPv4 address (4 bytes, network order, family
// kAfInet); a name is required.
const ws::HostEnt* NetHostByAddr(const char* addr, int len, int type);

const ws::ServEnt* NetServByName(const char* name, const char* proto);
// The port in network order, as WinSock takes it.
const ws::ServEnt* NetServByPort(int port, const char* proto);
const ws::ProtoEnt* NetProtoByName(const char* name);
const ws::ProtoEnt* NetProtoByNumber(int number);

// gethostname: the machine's computer name (machine.ini). 0, or -1 with the
// last error (kWsaEfault when it does not fit with its terminator).
int NetHostName(char* buffer, int size);

// What a resolver answers: the official name (hasName false when the
// answer carries none) and the IPv4 addresses in network order.
struct ResolvedHost {
    bool hasName = true;
    std::string name;
    std::vector<uint32_t> addresses;
};

// Test seam: a resolver in place of the system's. Each call gives 0 with the
// host, or a WinSock error code.
class NetResolver {
public:
    virtual ~NetResolver() {}
    virtual int ByName(const std::string& name, ResolvedHost& out) = 0;
    virtual int ByAddress(uint32_t addr, ResolvedHost& out) = 0;
};
// Null restores the system's resolver. The resolver must outlive its use.
void SetNetResolverOverride(NetResolver* resolver);

// The millisecond tick count (monotonic, wrapping at 2^32) of the resolver's
// back-off.
uint32_t NetTickCount();
// Test seam: a clock in place of the system's; null restores it.
typedef uint32_t (*NetClockFn)();
void SetNetClockOverride(NetClockFn clock);

} // namespace plat
