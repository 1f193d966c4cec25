// The optional system libraries of the network layer, loaded at start-up
// when present: the SNMP utility and MIB-II agent libraries, "ws2_32.dll"
// for WSAIoctl and the ICMP helper. Users test an entry before calling it.
#pragma once

#include "platnetif.h"

// 0 when the MIB-II agent, "ws2_32.dll" or the ICMP helper is loaded, else
// -1. The SNMP libraries are tried only when a "tcp" socket can be made.
int NetLoadLibraries();
// Releases every library loaded and forgets all entries.
void NetUnloadLibraries();

// WSAIoctl, or null when not loaded.
plat::WsaIoctlFn NetWsaIoctlEntry();
// True when the MIB-II agent (and the SNMP utilities it needs) is loaded.
bool NetSnmpAgentLoaded();
// True when the ICMP helper is loaded.
bool NetIcmpHelperLoaded();
