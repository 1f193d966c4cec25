// Host-name and address resolution with a back-off that stops asking a
// failing name service: after a failure other than a plain answer (found,
// or the last error 0 or 11001-11004), every look-up but one of "127.0.0.1"
// gives null until 60000 ms have passed; each later call that comes at
// least that long after the last failure takes one failure off. The
// back-off state is shared by all threads, without a lock.
#pragma once

#include "ccnettypes.h"

// The host record (copied into *record, see NetGetHostByName), or null: also
// when DNS look-up is off or the name is "192.0.0.192" or "0.0.0.0". A name
// that is not found, starts with a digit, contains a dot and converts to an
// address is resolved by that address.
NetHostEnt* NetResolveName(const char* name, NetHostEnt* record, void* spare);
// The same by address (len bytes of the given family): null also when DNS
// look-up is off or the address is unconfigured (NetIsUnconfiguredAddress);
// no address is exempt from the back-off.
NetHostEnt* NetResolveAddress(const char* addr, int len, int type, NetHostEnt* record, void* spare);
