// Start and stop of the network layer: the library, the socket layer, the
// kvvrd.ini switches, the name cache, the optional libraries and the
// interface list. Nested calls only count (one count with NetStartup).
#pragma once

// 0 when the layer is started (also when it already was); else -1 or the
// socket layer's start error. A failed start undoes what it did, so the
// caller's NetShutdown then finds the layer stopped (-1).
int NetInit();
// -1 when not started; 0 for a nested stop; the last stop deletes the
// interface list, unloads the libraries, cleans up the socket layer, stops
// the library and frees the name cache, and gives the clean-up's result.
int NetShutdown();

// Takes no argument and does nothing.
void NetIdle();
