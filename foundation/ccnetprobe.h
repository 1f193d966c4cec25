// Reachability probes: does a device answer at an address? Four probes,
// chosen by the kind of address and the rights of the process: an IPX
// diagnostic request, an ICMP echo over a raw socket, the ICMP helper
// library, and an SNMP GetNextRequest over UDP.
//
// For every probe a timeout of 0 (or less) means 1000 ms and a try count of
// 0 (or less) one try. Each try sends once and waits up to the timeout; a
// datagram from another source is dropped without extending that wait. 0
// with the round-trip time in ms (when rtt is given) once the target
// answers, else -1.
#pragma once

#include <cstdint>

// The Internet checksum (RFC 1071) of the bytes, summed as 16-bit words in
// memory order (an odd last byte alone); stored with memcpy it gives the
// wire bytes.
uint16_t InternetChecksum(const void* bytes, int32_t length);

// The SNMPv1 GetNextRequest for the object 0.1 with the community: its
// length (the community's plus 27), or -1 for a null community, one longer
// than 102 bytes, or a buffer that is too small.
int NetBuildSnmpRequest(const char* community, unsigned char* out, int size);
// The 12-byte ICMP echo request: type 8, code 0, the checksum, identifier
// and sequence in network order, then the tick count in host order.
constexpr int NET_ECHO_REQUEST_SIZE = 12;
void NetBuildEchoRequest(unsigned char* out, uint16_t identifier, uint16_t sequence, uint32_t tick);
// The echo counters, both raised by one for every ICMP echo probe.
void NetEchoCounters(uint16_t* sequence, uint16_t* identifier);

// On a socket of the "diag" service to an IPX network and node text; a
// target on network ffffffff is refused without sending.
int NetIpxDiagPing(int s, const char* target, void* spare, int tries, int timeoutMs, uint32_t* rtt);
// On a raw socket of the "ping" service; any datagram from the target's
// address counts. The round trip is timed from the request's own tick count.
int NetIcmpEchoPing(int s, const char* target, void* spare, int tries, int timeoutMs, uint32_t* rtt);
// Through the ICMP helper library, which this platform does not have: -1.
int NetIcmpDllPing(void* spare, const char* target, void* spare2, int tries, int timeoutMs,
                   uint32_t* rtt);
// Family 2 (service "snmpudp") or 6 ("snmpipx"), else -1. Only a datagram
// from the target's whole address and port counts; the round trip is timed
// from the send of the try that was answered.
int NetSnmpProbe(int s, const char* community, const char* target, void* spare, int tries,
                 int timeoutMs, uint32_t* rtt, int family);
int NetSnmpProbeUdp(int s, const char* community, const char* target, void* spare, int tries,
                    int timeoutMs, uint32_t* rtt);
int NetSnmpProbeIpx(int s, const char* community, const char* target, void* spare, int tries,
                    int timeoutMs, uint32_t* rtt);

// An ICMP echo to a dotted IPv4 text on a raw socket of its own: -1 for any
// other text and when the raw socket cannot be made (no right to one).
int NetPingDotted(const char* dotted, int tries, int timeoutMs, uint32_t* rtt);
// The probe the address and the process allow, in this order: IPX
// diagnostic for an IPX text; ICMP echo when a raw socket can be made; the
// ICMP helper; SNMP over UDP with the read community. -1 also when the
// socket a step needs cannot be made. Every socket made is closed.
int NetProbe(const char* address, void* spare, int tries, int timeoutMs, uint32_t* rtt);

// The read community of NetProbe, "marlow" until set; null restores it.
void NetSetReadCommunity(const char* community);
const char* NetReadCommunity();
