// The table of named network services with their socket parameters and
// ports (host order). Families 2 IPv4 and 6 IPX; types 1 stream, 2 datagram,
// 3 raw, 5 sequenced packets.
#pragma once

// The first row whose name matches ignoring case fills the outputs (each may
// be null). "printtcp", "printspx", "rcfg", "scantcp" and "scanspx" take
// their port from the variant: 0 and 1 the first, 2 the second, 3 the third;
// any other variant gives -1 after the outputs are filled. Other services
// ignore the variant. -1 also when the layer is not started or the name is
// unknown.
int NetLookupService(const char* name, int variant, int* family, int* type, int* protocol, int* port);
