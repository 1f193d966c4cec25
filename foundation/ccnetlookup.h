// Guarded name-service wrappers. The fixed part of the record found is
// copied into the caller's record, whose pointers still point into the
// per-thread storage of the socket layer, valid until the thread's next
// look-up of the same kind. -1 and null as for the other guarded wrappers.
#pragma once

#include "ccnettypes.h"

// A record found without a name counts as not found, with the last error 0.
NetHostEnt* NetGetHostByName(const char* name, NetHostEnt* record);
// A record found with an empty name counts as not found, with the last
// error 0.
NetHostEnt* NetGetHostByAddr(const char* addr, int len, int type, NetHostEnt* record);
// The port in network order.
NetServEnt* NetGetServByPort(int port, const char* proto, NetServEnt* record);
NetServEnt* NetGetServByName(const char* name, const char* proto, NetServEnt* record);
NetProtoEnt* NetGetProtoByNumber(int number, NetProtoEnt* record);
NetProtoEnt* NetGetProtoByName(const char* name, NetProtoEnt* record);
