// Descriptor sets in WinSock's layout: a count, then up to 64 sockets.
#pragma once

#include "ccnettypes.h"

void NetFdZero(NetFdSet* set);
// Appends the socket unless it is -1 or the set is full; duplicates are not
// checked.
void NetFdAdd(int s, NetFdSet* set);
// Removes the first entry equal to the socket, closing the gap: 0.
int NetFdRemove(int s, NetFdSet* set);
// Non-zero when the set holds the socket.
int NetFdIsSet(int s, const NetFdSet* set);
