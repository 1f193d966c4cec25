/*
 * Tests whether a host answers by sending a small request and waiting for a datagram from it. The
 * IPX, ICMP and SNMP probes each put their request and target into a Probe, and Run does the
 * sending, waiting and timing for all of them. An answer is recognised by its sender, not its
 * contents. NetProbe chooses the method from the address form and the sockets that can be made. It
 * closes the socket it opens, while the lower probes borrow the caller's.
 */
#include "ccnetprobe.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "ccnetaddress.h"
#include "ccnetfdset.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccnettransfer.h"
#include "ccosinfo.h"

namespace ws = plat::ws;

namespace {

constexpr int kDefaultTimeoutMs = 1000;
// The outer length byte is the community length plus 25, so 102 gives 127, the largest length BER
// holds in one byte.
constexpr int kMaxCommunity = 102;
// The bytes around the community: 2 for the outer header, 3 for the version, 2 for the community
// header and 20 for the rest.
constexpr int kSnmpOverhead = 27;
constexpr int kReceiveSize = 2048;
constexpr const char* kDefaultCommunity = "marlow";

// Raised without a lock, as the probes run on whatever thread asks.
uint16_t g_echoSequence = 0;
uint16_t g_echoIdentifier = 0;
std::string g_readCommunity = kDefaultCommunity;

// Which datagrams count as the target's answer.
enum class Match { Node, Address, AddressAndPort };

struct Probe {
    int socket;
    // Borrowed, not copied: the bytes must stay alive until Run returns.
    const unsigned char* request;
    int requestSize;
    NetSockAddr to;
    Match match;
    int tries;
    uint32_t timeoutMs;
    // Where the round trip is timed from: each send, or one fixed tick.
    bool timeFromSend;
    // With a fixed tick, earlier time-outs count in the round trip: an answer 20 ms into the third
    // try of 1000 ms gives about 2020, against 20 when timed from the send.
    uint32_t startTick;
};

bool IsFrom(const Probe& p, const NetSockAddr& from)
{
    if (from.family != p.to.family)
        return false;
    if (p.to.family == ws::kAfIpx) {
        // The general address is copied into the family's own layout instead of being read through
        // a pointer of another type.
        NetSockAddrIpx a, b;
        std::memcpy(&a, &p.to, sizeof a);
        std::memcpy(&b, &from, sizeof b);
        if (p.match == Match::Node)
            return std::memcmp(a.node, b.node, sizeof a.node) == 0;
        // For IPX, each match kind other than Node compares the socket number as well.
        return std::memcmp(a.network, b.network, sizeof a.network) == 0 &&
               std::memcmp(a.node, b.node, sizeof a.node) == 0 && a.socket == b.socket;
    }
    NetSockAddrIn a, b;
    std::memcpy(&a, &p.to, sizeof a);
    std::memcpy(&b, &from, sizeof b);
    if (a.addr.addr != b.addr.addr)
        return false;
    return p.match != Match::AddressAndPort || a.port == b.port;
}

// 1 readable, 0 time out, -1 failure.
int WaitReadable(int s, uint32_t ms)
{
    NetFdSet readable;
    NetFdZero(&readable);
    NetFdAdd(s, &readable);
    // 1500 ms becomes 1 second and 500000 microseconds.
    NetTimeVal wait = {static_cast<int32_t>(ms / 1000), static_cast<int32_t>((ms % 1000) * 1000)};
    int rc = NetSelect(0, &readable, nullptr, nullptr, &wait);
    if (rc < 0)
        return -1;
    return rc > 0 && NetFdIsSet(s, &readable) ? 1 : 0;
}

// Drops what is already waiting on the socket.
void Drain(int s)
{
    char buffer[kReceiveSize];
    // A late answer to an earlier probe would match by sender and pass for the answer to this one,
    // so the queue is emptied first. A wait of 0 only polls.
    while (WaitReadable(s, 0) == 1) {
        NetSockAddr from;
        int len = sizeof from;
        int n = NetRecvFrom(s, buffer, sizeof buffer, 0, &from, &len);
        if (n == 0 || n == -1)
            return;
    }
}

// Gives 0 at the first matching datagram. A socket failure ends the probe with -1 at once, without
// using the tries left; rtt is written only on success.
int Run(Probe& p, uint32_t* rtt)
{
    Drain(p.socket);
    char buffer[kReceiveSize];
    for (int t = 0; t < p.tries; ++t) {
        uint32_t sent = CcTickCount();
        if (p.timeFromSend)
            p.startTick = sent;
        if (NetSendTo(p.socket, reinterpret_cast<const char*>(p.request), p.requestSize, 0, &p.to,
                      NET_SOCKADDR_SIZE) != p.requestSize)
            return -1;
        // One deadline per try: a host full of foreign traffic must not
        // keep the probe waiting for ever.
        for (;;) {
            // Unsigned subtraction stays right when the tick count wraps: sent at 0xFFFFFFF0 and
            // read at 0x10 gives 32. The test below keeps the remaining wait above zero.
            uint32_t waited = CcTickCount() - sent;
            if (waited >= p.timeoutMs)
                break;
            int ready = WaitReadable(p.socket, p.timeoutMs - waited);
            if (ready < 0)
                return -1;
            if (ready == 0)
                break;
            NetSockAddr from;
            int len = sizeof from;
            int n = NetRecvFrom(p.socket, buffer, sizeof buffer, 0, &from, &len);
            if (n == 0 || n == -1)
                return -1;
            // A datagram from another sender is dropped, and the wait goes on with what is left of
            // this try's time.
            if (IsFrom(p, from)) {
                if (rtt)
                    *rtt = CcTickCount() - p.startTick;
                return 0;
            }
        }
    }
    return -1;
}

void Defaults(int& tries, int& timeoutMs)
{
    // Zero and negative values choose the defaults, which also keeps the later cast of the
    // time-out to unsigned in range.
    if (tries <= 0)
        tries = 1;
    if (timeoutMs <= 0)
        timeoutMs = kDefaultTimeoutMs;
}

// The target's address for the service: 0, or -1.
int TargetOf(const char* service, const char* target, NetSockAddr& to)
{
    int family = 0, port = 0;
    if (NetLookupService(service, 0, &family, nullptr, nullptr, &port) != 0)
        return -1;
    return NetMakeSocketAddress(target, family, port, &to);
}

// A socket of the service, or -1.
int SocketOf(const char* service)
{
    int family = 0, type = 0, protocol = 0;
    if (NetLookupService(service, 0, &family, &type, &protocol, nullptr) != 0)
        return -1;
    return NetSocket(family, type, protocol);
}

Probe MakeProbe(int s, const unsigned char* request, int size, Match match, int tries,
                int timeoutMs)
{
    Defaults(tries, timeoutMs);
    // Zeroing leaves timing from a fixed tick as the default. The caller must still fill in the
    // target, and either startTick or timeFromSend, before Run.
    Probe p{};
    p.socket = s;
    p.request = request;
    p.requestSize = size;
    p.match = match;
    p.tries = tries;
    p.timeoutMs = static_cast<uint32_t>(timeoutMs);
    return p;
}

void PutBigEndian16(unsigned char* out, uint16_t v)
{
    out[0] = static_cast<unsigned char>(v >> 8);
    out[1] = static_cast<unsigned char>(v & 0xFF);
}

} // namespace

uint16_t InternetChecksum(const void* bytes, int32_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // 64 bits hold the carries of any 32-bit length, so folding them once at
    // the end loses none.
    uint64_t sum = 0;
    for (; length > 1; length -= 2, p += 2) {
        // Words are summed in memory order and the result is stored the same way, so the checksum
        // bytes come out alike on either byte order.
        uint16_t word;
        std::memcpy(&word, p, sizeof word);
        sum += word;
    }
    if (length == 1) {
        uint16_t word = 0;
        // An odd last byte is summed as if a zero byte followed it.
        std::memcpy(&word, p, 1);
        sum += word;
    }
    // One fold can carry again: 0x1FFFF becomes 0x10000, then 1, and the result is 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

int NetBuildSnmpRequest(const char* community, unsigned char* out, int size)
{
    if (!community || !out)
        return -1;
    size_t length = std::strlen(community);
    // A longer community would not fit the one-byte lengths of the message.
    if (length > static_cast<size_t>(kMaxCommunity))
        return -1;
    int L = static_cast<int>(length);
    // A community of 6 characters needs 33 bytes, and the outer length byte then holds 31.
    if (size < L + kSnmpOverhead)
        return -1;
    unsigned char* p = out;
    *p++ = 0x30;
    *p++ = static_cast<unsigned char>(L + 25);
    const unsigned char version[] = {0x02, 0x01, 0x00};
    std::memcpy(p, version, sizeof version);
    p += sizeof version;
    *p++ = 0x04;
    *p++ = static_cast<unsigned char>(L);
    // The terminating null is not copied, as the length byte before it marks the end.
    std::memcpy(p, community, length);
    p += length;
    const unsigned char pdu[] = {0xA1, 0x12, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01,
                                 0x00, 0x30, 0x07, 0x30, 0x05, 0x06, 0x01, 0x01, 0x05, 0x00};
    std::memcpy(p, pdu, sizeof pdu);
    return L + kSnmpOverhead;
}

void NetBuildEchoRequest(unsigned char* out, uint16_t identifier, uint16_t sequence, uint32_t tick)
{
    // The buffer must hold NET_ECHO_REQUEST_SIZE bytes. Clearing it also leaves the checksum field
    // zero, as it must be while the sum is taken.
    std::memset(out, 0, NET_ECHO_REQUEST_SIZE);
    out[0] = 8;
    PutBigEndian16(out + 4, identifier);
    PutBigEndian16(out + 6, sequence);
    std::memcpy(out + 8, &tick, sizeof tick);
    // Summed last, since the checksum covers the fields set above.
    uint16_t sum = InternetChecksum(out, NET_ECHO_REQUEST_SIZE);
    std::memcpy(out + 2, &sum, sizeof sum);
}

void NetEchoCounters(uint16_t* sequence, uint16_t* identifier)
{
    if (sequence)
        *sequence = g_echoSequence;
    if (identifier)
        *identifier = g_echoIdentifier;
}

int NetIpxDiagPing(int s, const char* target, void*, int tries, int timeoutMs, uint32_t* rtt)
{
    if (!target || strncasecmp(target, "ffffffff.", 9) == 0)
        return -1;
    Probe p = MakeProbe(s, nullptr, 0, Match::Node, tries, timeoutMs);
    if (TargetOf("diag", target, p.to) != 0)
        return -1;
    // Answers come to the socket bound on the target's network and node.
    NetSockAddrIpx local;
    std::memcpy(&local, &p.to, sizeof local);
    // Socket number 0 lets the system choose one when binding.
    local.socket = 0;
    NetSockAddr bindTo{};
    std::memcpy(&bindTo, &local, sizeof local);
    NetBind(s, &bindTo, static_cast<int>(sizeof local));
    static const unsigned char kRequest[2] = {0, 0};
    p.request = kRequest;
    p.requestSize = sizeof kRequest;
    p.startTick = CcTickCount();
    return Run(p, rtt);
}

int NetIcmpEchoPing(int s, const char* target, void*, int tries, int timeoutMs, uint32_t* rtt)
{
    if (!target)
        return -1;
    // Raised before use, so the first request carries 1 in both fields. Each wraps from 65535 to
    // 0, and both advance even when the target cannot be resolved.
    ++g_echoSequence;
    ++g_echoIdentifier;
    unsigned char request[NET_ECHO_REQUEST_SIZE];
    uint32_t tick = CcTickCount();
    NetBuildEchoRequest(request, g_echoIdentifier, g_echoSequence, tick);
    Probe p = MakeProbe(s, request, sizeof request, Match::Address, tries, timeoutMs);
    if (TargetOf("ping", target, p.to) != 0)
        return -1;
    // The tick inside the request is also the timing base. Each try sends the same bytes, so the
    // round trip counts from before the first send.
    p.startTick = tick;
    return Run(p, rtt);
}

int NetIcmpDllPing(void*, const char*, void*, int, int, uint32_t*)
{
    return -1;
}

int NetSnmpProbe(int s, const char* community, const char* target, void*, int tries,
                 int timeoutMs, uint32_t* rtt, int family)
{
    const char* service = family == ws::kAfInet ? "snmpudp" : family == ws::kAfIpx ? "snmpipx" : nullptr;
    if (!service || !target)
        return -1;
    unsigned char request[kMaxCommunity + kSnmpOverhead];
    // A null or overlong community makes the builder return a negative size, which ends the probe
    // before anything is sent.
    int size = NetBuildSnmpRequest(community, request, sizeof request);
    if (size < 0)
        return -1;
    Probe p = MakeProbe(s, request, size, Match::AddressAndPort, tries, timeoutMs);
    if (TargetOf(service, target, p.to) != 0)
        return -1;
    // Each try is timed on its own, unlike in the other two probes.
    p.timeFromSend = true;
    return Run(p, rtt);
}

int NetSnmpProbeUdp(int s, const char* community, const char* target, void* spare, int tries,
                    int timeoutMs, uint32_t* rtt)
{
    return NetSnmpProbe(s, community, target, spare, tries, timeoutMs, rtt, ws::kAfInet);
}

int NetSnmpProbeIpx(int s, const char* community, const char* target, void* spare, int tries,
                    int timeoutMs, uint32_t* rtt)
{
    return NetSnmpProbe(s, community, target, spare, tries, timeoutMs, rtt, ws::kAfIpx);
}

int NetPingDotted(const char* dotted, int tries, int timeoutMs, uint32_t* rtt)
{
    // Host names and IPX addresses are refused here; NetProbe takes other forms.
    if (NetAddressKind(dotted) != NET_ADDRESS_DOTTED)
        return -1;
    int s = SocketOf("ping");
    if (s == -1)
        return -1;
    int rc = NetIcmpEchoPing(s, dotted, nullptr, tries, timeoutMs, rtt);
    NetCloseSocket(s);
    return rc;
}

int NetProbe(const char* address, void* spare, int tries, int timeoutMs, uint32_t* rtt)
{
    if (!address)
        return -1;
    int s;
    int rc;
    // Later methods are reached only when no ping socket can be made. A ping that gets no answer
    // is final and does not fall back to SNMP.
    if (NetAddressKind(address) == NET_ADDRESS_IPX) {
        if ((s = SocketOf("diag")) == -1)
            return -1;
        rc = NetIpxDiagPing(s, address, spare, tries, timeoutMs, rtt);
    } else if ((s = SocketOf("ping")) != -1) {
        rc = NetIcmpEchoPing(s, address, spare, tries, timeoutMs, rtt);
    } else if ((rc = NetIcmpDllPing(spare, address, spare, tries, timeoutMs, rtt)) != -1) {
        // No socket is open on this path, so returning past the close below leaks nothing.
        return rc;
    } else {
        if ((s = SocketOf("snmpudp")) == -1)
            return -1;
        rc = NetSnmpProbeUdp(s, NetReadCommunity(), address, spare, tries, timeoutMs, rtt);
    }
    NetCloseSocket(s);
    return rc;
}

void NetSetReadCommunity(const char* community)
{
    // The text is copied, so the caller may free its own. Null brings back the default.
    g_readCommunity = community ? community : kDefaultCommunity;
}

const char* NetReadCommunity()
{
    // The pointer is valid only until the next NetSetReadCommunity, which may move or overwrite
    // the text.
    return g_readCommunity.c_str();
}
