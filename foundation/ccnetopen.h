// Sockets made by service name: bound, listening, and connected ones.
#pragma once

// A socket of the service's family bound to its any address ("0.0.0.0" or
// "00000000.000000000000") with the port, optionally non-blocking and with
// SO_REUSEADDR (its result not checked); -1 on any failure (the socket
// closed).
int NetOpenBoundSocket(const char* service, int port, int nonBlocking, int reuseAddress);
int NetOpenUdpSocket(int port, int nonBlocking, int reuseAddress);
// The "tcp" socket listening with a backlog of 5; -1 (the socket closed)
// when listening fails.
int NetOpenListeningSocket(int port, int nonBlocking, int reuseAddress);

// A new socket of the service's family, type and protocol; -1 when the
// service is unknown or the host's address cannot be built (it is built
// only as a check). A null host is "localhost".
int NetOpenSocketFor(const char* service, const char* host, int port);
int NetOpenUdpSocketFor(const char* host, int port);

// A socket connected (blocking) to the host's address and port; -1 with the
// socket closed when the connection fails. A null host is "localhost".
int NetConnectTo(const char* service, const char* host, int port);
int NetConnectTcp(const char* host, int port);
int NetConnectSpx(const char* host, int port);
int NetConnectUdp(const char* host, int port);
int NetConnectIpx(const char* host, int port);
