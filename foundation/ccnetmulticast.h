// Multicast options of datagram sockets (WinSock 1.1 option numbers).
#pragma once

// NetSetSockOpt at the IP level with option 3, the multicast time to live.
int NetSetMulticastTtl(int s, int ttl);
// Joins (leave 0, option 5) or leaves (leave 1, option 6) the group given as
// dotted text, on the any interface; -1 for another flag or a text that is
// no address, else the option's result.
int NetMulticastMembership(int s, const char* group, int leave);
