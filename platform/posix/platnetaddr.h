// platnetaddr.h - inside the platform layer (not for callers above it): the
// failure helpers of the socket calls and the translation of socket
// addresses between the WinSock layout and the host's.
#pragma once

#include <sys/socket.h>

#include "platnetdefs.h"

namespace plat {

// Sets the thread's last WinSock error and gives -1.
int NetFail(int wsaCode);
// The same for the current errno.
int NetFailErrno();

// A WinSock address to the host's: 0, or -1 with the last error set
// (kWsaEfault for a short or null address, kWsaEafnosupport for IPX and
// other families).
int HostAddrFromWs(const ws::SockAddr* addr, int len, sockaddr_storage& out, socklen_t& outLen);
// A host address to the WinSock layout in *addr, whose room *len gives in and
// the address length out; a null addr is allowed when len is null. 0, or -1
// with the last error set.
int WsAddrFromHost(const sockaddr_storage& in, socklen_t inLen, ws::SockAddr* addr, int* len);

} // namespace plat
