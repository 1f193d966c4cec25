/*
 * Sorts address texts into kinds by one pass over their characters and builds socket addresses
 * from them. NetMakeSocketAddress clears the output and sets the family before it reads the text,
 * so after a failed conversion the output is changed but incomplete. For IPv4 the kind decides
 * between direct conversion and asking the name service. Addresses and ports are stored in network
 * byte order.
 */
#include "ccnetaddress.h"

#include <cstring>

#include "cchexdigit.h"
#include "ccnetresolve.h"
#include "ccnetsock.h"
#include "ccnetstart.h"
#include "ccnettext.h"

namespace ws = plat::ws;

namespace {

// The binary form of 192.0.0.192, the address of an unconfigured adapter.
const uint32_t kUnconfigured = NetHtonl(0xC00000C0u);

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// count hex digits from text into bytes (two digits a byte); false when one
// is not a digit or the text ends first.
bool ReadHex(const char* text, unsigned char* bytes, int count)
{
    // Digits 0 and 1 fill bytes[0], digits 2 and 3 bytes[1], so count must be even. Testing each
    // character for the terminator in turn keeps the read inside the text.
    for (int i = 0; i < count; i += 2) {
        if (!text[i] || !text[i + 1] || !CcDecodeHexPair(text[i], text[i + 1], &bytes[i / 2]))
            return false;
    }
    return true;
}

int Ipv4Address(const char* text, uint32_t& addr)
{
    if (NetAddressKind(text) == NET_ADDRESS_DOTTED) {
        // This text must be matched before the conversion: its address is the same value that
        // NetInetAddr gives for a failure, so it would be refused below.
        if (std::strcmp(text, "255.255.255.255") == 0)
            addr = ws::kInaddrNone;
        else if (std::strcmp(text, "0.0.0.0") == 0)
            addr = ws::kInaddrAny;
        else if (std::strcmp(text, "127.0.0.1") == 0)
            addr = NetHtonl(0x7F000001u);
        else if ((addr = NetInetAddr(text)) == ws::kInaddrNone)
            return -1;
        return 0;
    }
    if (NetSameTextNoCase(text, "localhost")) {
        addr = NetHtonl(0x7F000001u);
        return 0;
    }
    NetHostEnt host;
    if (!NetResolveName(text, &host, nullptr) || !host.addrList || !host.addrList[0])
        return -1;
    // The host record holds raw address bytes, already in network order, so they are copied
    // without conversion.
    std::memcpy(&addr, host.addrList[0], sizeof addr);
    return 0;
}

} // namespace

int NetAddressKind(const char* text)
{
    if (!text || !*text)
        return NET_ADDRESS_OTHER;
    size_t length = 0;
    int dots = 0;
    int separators = 0;
    bool allHex = true;
    bool allDecimal = true;
    // Separators skip the digit tests, so allHex and allDecimal speak only of the characters
    // between them.
    for (const char* p = text; *p; ++p, ++length) {
        if (*p == '.' || *p == ':') {
            ++separators;
            if (*p == '.')
                ++dots;
            continue;
        }
        if (!CcIsHexDigit(*p))
            allHex = false;
        if (*p < '0' || *p > '9')
            allDecimal = false;
    }
    // This test comes before the host name test, so a name made of 12 hex digits such as
    // "deadbeefcafe" counts as a node address.
    if (length == 12 && separators == 0 && allHex)
        return NET_ADDRESS_NODE;
    if (length == 21 && separators == 1 && (text[8] == '.' || text[8] == ':') && allHex)
        return NET_ADDRESS_IPX;
    if (allDecimal && dots == 3 && separators == 3)
        return NET_ADDRESS_DOTTED;
    if (IsAsciiLetter(text[0]))
        return NET_ADDRESS_HOSTNAME;
    return NET_ADDRESS_OTHER;
}

int NetMakeSocketAddress(const char* text, int family, int port, NetSockAddr* out)
{
    if (!NetIsStarted() || !out)
        return -1;
    std::memset(out, 0, sizeof *out);
    out->family = static_cast<uint16_t>(family);
    uint16_t netPort = NetHtons(static_cast<uint16_t>(port));
    if (family == ws::kAfInet) {
        uint32_t addr;
        if (!text || Ipv4Address(text, addr) != 0)
            return -1;
        // Copying through a typed local avoids reaching one structure through a pointer to
        // another, and carries over the family and the cleared bytes.
        NetSockAddrIn in;
        std::memcpy(&in, out, sizeof in);
        in.port = netPort;
        in.addr.addr = addr;
        std::memcpy(out, &in, sizeof in);
        return 0;
    }
    if (family == ws::kAfIpx) {
        NetSockAddrIpx ipx;
        std::memcpy(&ipx, out, sizeof ipx);
        // A text too short for both numbers is refused.
        if (!text || std::strlen(text) < 21 || !ReadHex(text, ipx.network, 8) || !ReadHex(text + 9, ipx.node, 12))
            return -1;
        ipx.socket = netPort;
        std::memcpy(out, &ipx, sizeof ipx);
        return 0;
    }
    return 0;
}

int NetIsUnconfiguredAddress(uint32_t addr)
{
    return addr == 0 || addr == kUnconfigured ? 1 : 0;
}
