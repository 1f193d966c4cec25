// Guarded socket wrappers: each gives -1 (or null) without touching the
// socket layer while the network layer is not started, and otherwise the
// socket call's result. Numbers and records are WinSock's (ccnettypes.h);
// the reason for a failure comes from NetLastError.
#pragma once

#include <cstdint>

#include "ccnettypes.h"

int NetSocket(int family, int type, int protocol);
int NetCloseSocket(int s);
int NetShutdownSocket(int s, int how);
int NetBind(int s, const NetSockAddr* addr, int len);
int NetListen(int s, int backlog);
int NetAccept(int s, NetSockAddr* addr, int* len);
int NetConnect(int s, const NetSockAddr* addr, int len);
int NetSelect(int nfds, NetFdSet* readSet, NetFdSet* writeSet, NetFdSet* exceptSet,
              const NetTimeVal* timeout);
int NetGetSockOpt(int s, int level, int name, char* value, int* len);
// SO_BROADCAST is applied only while "AllowBroadcasts" is on; otherwise the
// call gives 0 and changes nothing.
int NetSetSockOpt(int s, int level, int name, const char* value, int len);
int NetGetPeerName(int s, NetSockAddr* addr, int* len);
// The address the socket is bound to; for an IPv4 socket bound to the any
// address, the primary local address (NetPrimaryLocalAddress) stands in it.
int NetGetSockName(int s, NetSockAddr* addr, int* len);
int NetGetHostName(char* name, int len);
// The address in network order; 0xFFFFFFFF (INADDR_NONE) for a text that is
// no address and also while the layer is not started.
uint32_t NetInetAddr(const char* text);
// The dotted text of an IPv4 address (network order), copied bounded and
// terminated into the buffer: the buffer, or null.
char* NetAddressToText(uint32_t addr, char* buffer, uint32_t size);
char* NetAddressToText(NetInAddr addr, char* buffer, uint32_t size);
int NetLastError();

// Unguarded.
void NetSetLastError(int code);
uint16_t NetHtons(uint16_t v);
uint32_t NetHtonl(uint32_t v);
uint16_t NetNtohs(uint16_t v);
uint32_t NetNtohl(uint32_t v);
int NetIoctlSocket(int s, uint32_t cmd, uint32_t* arg);
