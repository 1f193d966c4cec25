// A simple UDP query: "*" to a host's port, one datagram back as text.
#pragma once

class CcString;

// Empties the reply; then up to tries times sends the two bytes "*" and its
// terminator and waits up to seconds for an answer. 1 with the answer's
// text (at most 4095 bytes) in the reply, else 0; 0 at once for an empty
// host or a port, try count or number of seconds of 0 or less.
int NetUdpQuery(const char* host, int port, int tries, int seconds, CcString& reply);
