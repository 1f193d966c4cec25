// platnet.h - the socket calls of WinSock 1.1 over POSIX sockets. Arguments
// and results use the WinSock numbers and layouts of platnetdefs.h; failures
// give -1 (or null) and set the calling thread's last error to a WinSock
// code (NetLastErrorCode), never to an errno value. Sends never raise
// SIGPIPE, and every socket is close-on-exec. IPX is not available: such
// sockets and addresses fail with kWsaEafnosupport.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platnetdefs.h"

namespace plat {

// Start and clean-up (WSAStartup/WSACleanup): bookkeeping only. Start gives 0
// and the version granted (1.1 for a request of 1.1 or more), or a WinSock
// error code.
int NetStartupHost(uint16_t requested, uint16_t& granted);
int NetCleanupHost();
// Test seam: a non-zero result makes every start fail with it; a non-zero
// version is granted in place of 1.1. (0, 0) restores the normal start.
void SetNetStartupFault(int result, uint16_t granted);

// The calling thread's last WinSock error.
int NetLastErrorCode();
void NetSetLastErrorCode(int code);
// errno values and getaddrinfo/getnameinfo results as WinSock codes.
int WsaFromErrno(int err);
int WsaFromGaiError(int gaiError, int err);

int SockOpen(int family, int type, int protocol);
int SockClose(int s);
int SockShutdown(int s, int how);
int SockBind(int s, const ws::SockAddr* addr, int len);
int SockListen(int s, int backlog);
int SockAccept(int s, ws::SockAddr* addr, int* len);
int SockConnect(int s, const ws::SockAddr* addr, int len);
// The WinSock select: nfds is ignored; the sets keep only their ready
// sockets; a null time waits without limit. Readable includes a pending
// error or end of stream; the exception set reports out-of-band data.
int SockSelect(int nfds, ws::FdSet* readSet, ws::FdSet* writeSet, ws::FdSet* exceptSet,
               const ws::TimeVal* timeout);
int SockGetOpt(int s, int level, int name, char* value, int* len);
int SockSetOpt(int s, int level, int name, const char* value, int len);
int SockPeerName(int s, ws::SockAddr* addr, int* len);
int SockName(int s, ws::SockAddr* addr, int* len);
// ioctlsocket: kFionbio (non-zero *arg switches non-blocking mode on) and
// kFionread (the bytes waiting, into *arg).
int SockIoctl(int s, uint32_t cmd, uint32_t* arg);
int SockSend(int s, const char* data, int len, int flags);
int SockRecv(int s, char* buffer, int len, int flags);
int SockSendTo(int s, const char* data, int len, int flags, const ws::SockAddr* to, int toLen);
int SockRecvFrom(int s, char* buffer, int len, int flags, ws::SockAddr* from, int* fromLen);

// inet_addr: the address in network order, or kInaddrNone.
uint32_t InetAddr(const char* text);
// Dotted text of an address in network order into size bytes: 0, or -1 when
// it does not fit.
int InetToText(uint32_t addr, char* buffer, size_t size);

} // namespace plat
