// The records and numbers of the network layer: WinSock 1.1's layouts and
// numbering, which the platform layer translates to the host's.
#pragma once

#include <cstdint>

#include "platnetdefs.h"

typedef plat::ws::SockAddr NetSockAddr;
typedef plat::ws::SockAddrIn NetSockAddrIn;
typedef plat::ws::SockAddrIpx NetSockAddrIpx;
typedef plat::ws::InAddr NetInAddr;
typedef plat::ws::FdSet NetFdSet;
typedef plat::ws::TimeVal NetTimeVal;
typedef plat::ws::HostEnt NetHostEnt;
typedef plat::ws::ServEnt NetServEnt;
typedef plat::ws::ProtoEnt NetProtoEnt;

// The socket address size every caller passes (an IPv4 record).
constexpr int NET_SOCKADDR_SIZE = static_cast<int>(sizeof(NetSockAddr));
