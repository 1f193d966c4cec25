// Sending and receiving with an exception check, the datagram send under the
// layer's broadcast policy, and the connect with a time limit.
#pragma once

#include <cstdint>

#include "ccnettypes.h"

// Polls the socket's exception state (zero-time select) before each send;
// an exception or a poll failure gives -1 at once. The bytes sent when above
// 0, else -1 (so 0 bytes give -1); -1 also for the socket -1, null bytes or
// a layer that is not started.
int NetSendAll(int s, const char* bytes, int count, int flags);
// The same poll, then one receive: -1, or the receive's result.
int NetRecv(int s, char* buffer, int size, int flags);
int NetRecvFrom(int s, char* buffer, int size, int flags, NetSockAddr* from, int* fromLen);
// While "AllowLargeSubnets" is off, refuses (-1) 255.255.255.255 when a local
// interface's broadcast address ends in 16 or more one bits, and any other
// IPv4 destination whose address ends in 16 or more one bits; without an
// interface list nothing is refused. Else the datagram send's result.
int NetSendTo(int s, const char* bytes, int count, int flags, const NetSockAddr* to, int toLen);
// Switches the socket to non-blocking mode (it stays so) and connects: 0
// when the connection is made within the limit (a null limit waits without
// one), else -1. A connection that failed leaves its reason (as a WinSock
// code) in the last error.
int NetConnectTimeout(int s, const NetSockAddr* addr, int len, const NetTimeVal* limit);
// The number of consecutive one bits from bit 0 upward.
int CountLowOneBits(uint32_t v);
