// Network start-up: the reference-counted start and clean-up of the socket
// layer. One start count serves NetStartup/NetCleanup and NetInit/NetShutdown;
// the layer is started while it is above 0.
#pragma once

// Already started: the count goes up, 0. Else the socket layer is started
// for version 1.1: 0 and the count 1; -1 when another version is granted
// (the layer is cleaned up again); else the start's error code.
int NetStartup();
// -1 when not started; above 1 the count goes down, 0; at 1 the socket layer
// is cleaned up (its result) and the count becomes 0.
int NetCleanup();

// The layer's own bookkeeping, for NetInit and NetShutdown.
bool NetIsStarted();
int NetStartCount();
void NetRaiseStartCount();
void NetLowerStartCount();
void NetClearStartCount();
