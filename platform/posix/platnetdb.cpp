/*
 * Answers host, service and protocol look-ups in the WinSock layout from the host's own databases.
 * Each answer points into storage of the calling thread, so it must not be freed and holds only
 * until that thread's next look-up overwrites it. Host answers have a store of their own, while
 * services and protocols share one text buffer, so a look-up of either kind spoils the strings of
 * the other. The resolver and the clock can each be replaced for the whole process.
 */
#include "platnetdb.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platclock.h"
#include "platnet.h"
#include "platnetaddr.h"
#include "platsysinfo.h"

namespace plat {

namespace {

// Null means the system's own. The pointer is not owned here, so a resolver set must outlive its
// use.
std::atomic<NetResolver*> g_resolver{nullptr};
std::atomic<NetClockFn> g_clock{nullptr};

// getaddrinfo and getnameinfo, as the resolver of a real machine.
class SystemResolver : public NetResolver {
public:
    int ByName(const std::string& name, ResolvedHost& out) override
    {
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;   // one answer per address
        hints.ai_flags = AI_CANONNAME;
        addrinfo* list = nullptr;
        // Cleared so that the errno handed on with a failure is not left from an earlier call.
        errno = 0;
        int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
        if (rc != 0)
            return WsaFromGaiError(rc, errno);
        out.hasName = list && list->ai_canonname;
        out.name = out.hasName ? list->ai_canonname : "";
        out.addresses.clear();
        for (addrinfo* a = list; a; a = a->ai_next) {
            if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in))
                continue;
            sockaddr_in in;
            std::memcpy(&in, a->ai_addr, sizeof in);
            bool seen = false;
            // Repeated addresses are dropped and the first order kept: answers A, B, A give A, B.
            for (uint32_t known : out.addresses)
                seen = seen || known == in.sin_addr.s_addr;
            if (!seen)
                out.addresses.push_back(in.sin_addr.s_addr);
        }
        ::freeaddrinfo(list);
        return out.addresses.empty() ? ws::kWsaNoData : 0;
    }

    int ByAddress(uint32_t addr, ResolvedHost& out) override
    {
        sockaddr_in in;
        std::memset(&in, 0, sizeof in);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = addr;
        char host[NI_MAXHOST];
        errno = 0;
        // NI_NAMEREQD makes an address without a name fail instead of coming back as its digits.
        int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&in), sizeof in, host, sizeof host,
                               nullptr, 0, NI_NAMEREQD);
        if (rc != 0)
            return WsaFromGaiError(rc, errno);
        out.hasName = true;
        out.name = host;
        out.addresses.assign(1, addr);
        return 0;
    }
};

NetResolver& Resolver()
{
    static SystemResolver system;
    NetResolver* r = g_resolver.load();
    return r ? *r : system;
}

// One thread's host record and the storage it points into.
struct HostStore {
    std::string name;
    std::vector<uint32_t> addresses;
    std::vector<char*> addrList;
    char* noAliases[1] = {nullptr};
    ws::HostEnt ent;
};

thread_local HostStore t_host;

// Copies the answer into the thread's store before taking any pointer, since the assignments may
// move the storage; the caller's record can then go.
const ws::HostEnt* StoreHost(const ResolvedHost& found)
{
    HostStore& h = t_host;
    h.name = found.name;
    h.addresses = found.addresses;
    h.addrList.clear();
    // By reference: the list must point at the stored elements, not at a copy that ends with the
    // loop.
    for (uint32_t& a : h.addresses)
        h.addrList.push_back(reinterpret_cast<char*>(&a));
    h.addrList.push_back(nullptr);
    h.ent.name = found.hasName ? &h.name[0] : nullptr;
    h.ent.aliases = h.noAliases;
    h.ent.addrType = ws::kAfInet;
    h.ent.length = 4;
    h.ent.addrList = h.addrList.data();
    return &h.ent;
}

const ws::HostEnt* Answer(int rc, const ResolvedHost& found)
{
    if (rc != 0) {
        NetSetLastErrorCode(rc);
        return nullptr;
    }
    return StoreHost(found);
}

// The buffers of the reentrant database calls, grown on ERANGE.
struct DbStore {
    std::vector<char> buffer = std::vector<char>(1024);
    servent serv;
    protoent proto;
    ws::ServEnt wsServ;
    ws::ProtoEnt wsProto;
};

thread_local DbStore t_db;

// Runs a reentrant look-up with a growing buffer; true when found.
template <typename Call>
bool Lookup(Call call)
{
    // The buffer doubles from 1024 bytes up to 1048576; if that is still too small, the entry
    // counts as not found. It keeps its size for the thread's later look-ups.
    for (;;) {
        int rc = call(t_db.buffer.data(), t_db.buffer.size());
        if (rc != ERANGE)
            return rc == 0;
        if (t_db.buffer.size() >= (1u << 20))
            return false;
        t_db.buffer.resize(t_db.buffer.size() * 2);
    }
}

const ws::ServEnt* ServAnswer(bool found, servent* result)
{
    // A look-up can succeed and still find nothing: the call then returns 0 and leaves result
    // null, so both are tested.
    if (!found || !result) {
        NetSetLastErrorCode(ws::kWsaNoData);
        return nullptr;
    }
    ws::ServEnt& w = t_db.wsServ;
    w.name = result->s_name;
    w.aliases = result->s_aliases;
    // The port stays in network byte order and only its 16 bits are kept, so it may turn negative:
    // 443 on a little-endian host is 0xBB01, here -17663.
    w.port = static_cast<int16_t>(result->s_port);
    w.proto = result->s_proto;
    return &w;
}

const ws::ProtoEnt* ProtoAnswer(bool found, protoent* result)
{
    if (!found || !result) {
        NetSetLastErrorCode(ws::kWsaNoData);
        return nullptr;
    }
    ws::ProtoEnt& w = t_db.wsProto;
    w.name = result->p_name;
    w.aliases = result->p_aliases;
    w.proto = static_cast<int16_t>(result->p_proto);
    return &w;
}

} // namespace

const ws::HostEnt* NetHostByName(const char* name)
{
    if (!name) {
        NetSetLastErrorCode(ws::kWsaEfault);
        return nullptr;
    }
    ResolvedHost found;
    int rc = Resolver().ByName(name, found);
    return Answer(rc, found);
}

const ws::HostEnt* NetHostByAddr(const char* addr, int len, int type)
{
    if (!addr) {
        NetSetLastErrorCode(ws::kWsaEfault);
        return nullptr;
    }
    if (type != ws::kAfInet) {
        NetSetLastErrorCode(ws::kWsaEafnosupport);
        return nullptr;
    }
    // A longer length is accepted, but just the first four bytes are read.
    if (len < 4) {
        NetSetLastErrorCode(ws::kWsaEfault);
        return nullptr;
    }
    uint32_t a;
    // Copied bytewise because addr need not be aligned for a 32-bit read.
    std::memcpy(&a, addr, sizeof a);
    ResolvedHost found;
    int rc = Resolver().ByAddress(a, found);
    return Answer(rc, found);
}

const ws::ServEnt* NetServByName(const char* name, const char* proto)
{
    if (!name) {
        NetSetLastErrorCode(ws::kWsaEfault);
        return nullptr;
    }
    servent* result = nullptr;
    bool found = Lookup([&](char* buf, size_t size) {
        // A null proto matches whatever protocol the entry has.
        return ::getservbyname_r(name, proto, &t_db.serv, buf, size, &result);
    });
    return ServAnswer(found, result);
}

// The port is passed on unswapped, so it must come in network byte order: 0x5000 for port 80 on a
// little-endian host.
const ws::ServEnt* NetServByPort(int port, const char* proto)
{
    servent* result = nullptr;
    bool found = Lookup([&](char* buf, size_t size) {
        return ::getservbyport_r(port, proto, &t_db.serv, buf, size, &result);
    });
    return ServAnswer(found, result);
}

const ws::ProtoEnt* NetProtoByName(const char* name)
{
    if (!name) {
        NetSetLastErrorCode(ws::kWsaEfault);
        return nullptr;
    }
    protoent* result = nullptr;
    bool found = Lookup([&](char* buf, size_t size) {
        return ::getprotobyname_r(name, &t_db.proto, buf, size, &result);
    });
    return ProtoAnswer(found, result);
}

const ws::ProtoEnt* NetProtoByNumber(int number)
{
    protoent* result = nullptr;
    bool found = Lookup([&](char* buf, size_t size) {
        return ::getprotobynumber_r(number, &t_db.proto, buf, size, &result);
    });
    return ProtoAnswer(found, result);
}

int NetHostName(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return NetFail(ws::kWsaEfault);
    std::string name;
    if (GetComputerName(name) != 0)
        return NetFail(ws::kWsaSysNotReady);
    // The terminating null needs room too: a name of three letters takes a size of 4. Too small a
    // buffer is left untouched, not given a cut name.
    if (name.size() + 1 > static_cast<size_t>(size))
        return NetFail(ws::kWsaEfault);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

// Null brings the system resolver back. A look-up already running goes on with the resolver it
// fetched.
void SetNetResolverOverride(NetResolver* resolver)
{
    g_resolver = resolver;
}

uint32_t NetTickCount()
{
    // Loaded once, so a change between the test and the call cannot lead to a null call.
    NetClockFn clock = g_clock.load();
    return clock ? clock() : TickCount();
}

void SetNetClockOverride(NetClockFn clock)
{
    g_clock = clock;
}

} // namespace plat
