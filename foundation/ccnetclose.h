// Closing a connection gracefully.
#pragma once

// Shuts down the sending side, discards what the peer still sends while it
// comes within 2 seconds of each wait (10 seconds at most in all), then
// closes: the close's result; 0 for the socket -1.
int NetGracefulClose(int s);
