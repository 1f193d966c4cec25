/*
 * Finds a service by a linear scan of one constant table and then, for a few names, replaces the
 * port from a second one. The row's values are written out before the variant is judged, so the
 * port may be written twice. Nothing is kept between calls; apart from the arguments, the result
 * depends only on whether the network layer is started.
 */
#include "ccnetservice.h"

#include "ccnetstart.h"
#include "ccnettext.h"

namespace {

// Port 0 means that the row fixes no port. The rows that also stand in kVariants all carry 0,
// which the variant's port replaces.
struct Service {
    const char* name;
    int family;
    int type;
    int protocol;
    int port;
};

// The names are distinct, so the order of the rows does not matter; a second row of the same name
// would never be reached.
const Service kServices[] = {
    {"http", 2, 1, 0, 80},
    {"arp", 2, 3, 0, 0},
    {"comcheck", 6, 2, 1000, 32776},
    {"diag", 6, 2, 1000, 1110},
    {"dns", 2, 2, 0, 53},
    {"ftp", 2, 1, 0, 21},
    {"ipx", 6, 2, 1000, 0},
    {"ipx0", 6, 2, 1000, 0},
    {"ipx1", 6, 2, 1001, 0},
    {"ipx4", 6, 2, 1004, 0},
    {"raw", 2, 3, 255, 0},
    {"icmp", 2, 3, 1, 0},
    {"ping", 2, 3, 1, 0},
    {"printspx", 6, 1, 1256, 0},
    {"printtcp", 2, 1, 0, 0},
    {"proxy", 2, 1, 0, 8088},
    {"pserver", 6, 1, 1256, 32864},
    {"rcfg", 6, 1, 1256, 0},
    {"rexec", 2, 1, 0, 512},
    {"diagconn", 6, 1, 1256, 0},
    {"rip", 6, 2, 1001, 1107},
    {"smtp", 2, 1, 0, 25},
    {"snmpipx", 6, 2, 1004, 36879},
    {"snmpudp", 2, 2, 0, 161},
    {"slp", 2, 2, 17, 427},
    {"spxstream", 6, 1, 1256, 0},
    {"spxpacket", 6, 5, 1256, 0},
    {"spx2stream", 6, 1, 1257, 0},
    {"spx2packet", 6, 5, 1257, 0},
    {"sqry", 6, 2, 1000, 1106},
    {"tcp", 2, 1, 0, 0},
    {"telnet", 2, 1, 0, 23},
    {"tftp", 2, 2, 0, 69},
    {"udp", 2, 2, 0, 0},
    {"bootps", 2, 2, 0, 67},
    {"yrkudp", 2, 2, 0, 55559},
    {"yrktcp", 2, 1, 0, 55559},
    {"scanspx", 6, 1, 1256, 0},
    {"scantcp", 2, 1, 0, 0},
};

struct Variants {
    const char* name;
    int ports[3];
};

// Searched only after a kServices row has matched, so a name needs a row in both tables to have
// variants.
const Variants kVariants[] = {
    {"printtcp", {9100, 9101, 9102}},
    {"printspx", {16396, 16412, 16428}},
    {"rcfg", {16396, 16412, 16428}},
    {"scantcp", {9290, 9291, 9292}},
    {"scanspx", {16397, 16413, 16429}},
};

void Put(int* out, int value)
{
    if (out)
        *out = value;
}

} // namespace

int NetLookupService(const char* name, int variant, int* family, int* type, int* protocol, int* port)
{
    // Like an unknown name, these refusals leave the outputs untouched.
    if (!NetIsStarted() || !name)
        return -1;
    for (const Service& s : kServices) {
        if (!NetSameTextNoCase(name, s.name))
            continue;
        Put(family, s.family);
        Put(type, s.type);
        Put(protocol, s.protocol);
        Put(port, s.port);
        for (const Variants& v : kVariants) {
            if (!NetSameTextNoCase(name, v.name))
                continue;
            // Negative variants are refused like those above 3.
            if (variant < 0 || variant > 3)
                return -1;
            // For "printtcp", variants 0 and 1 take index 0 (9100), 2 takes index 1 (9101) and 3
            // takes index 2 (9102). The range check above keeps the index inside the array.
            Put(port, v.ports[variant <= 1 ? 0 : variant - 1]);
        }
        return 0;
    }
    return -1;
}
