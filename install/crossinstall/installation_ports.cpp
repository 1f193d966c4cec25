// The TCP port of the product's web server: the free-port search, the port
// choice and its record in httpd.ini.
#include "installation.h"

#include "cclib.h"
#include "ccnetaddress.h"
#include "ccnetinit.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccprofile.h"
#include "installassert.h"
#include "installini.h"
#include "productfiles.h"

namespace {

constexpr int kDefaultPort = 8000;
constexpr int kLastWellKnownPort = 1024;

} // namespace

void Installation::SetPort(int port)
{
    m_runSettings.port = port;
}

void Installation::ForgetPortSearch()
{
    m_runSettings.portMoved = 0;
    m_runSettings.wellKnownPort = 0;
}

int Installation::FindFreePort(uint16_t first)
{
    if (CcLibInit() != 1) {
        INSTALL_ASSERT(0, "FALSE");
        CcLibTerm();
        return -1;
    }
    int found = -1;
    int family = 0;
    int type = 0;
    int protocol = 0;
    if (!INSTALL_ASSERT(NetInit() == 0, "FALSE")) {
        // A failed start leaves nothing to stop.
    } else if (INSTALL_ASSERT(NetLookupService("tcp", 0, &family, &type, &protocol, nullptr) != -1,
                              "NetLookupService(\"tcp\", 0, &family, &type, &protocol, NULL) != -1")) {
        // Port 0 would let the system pick one, so it is never tried; the
        // counter stops when it wraps.
        for (uint16_t port = first != 0 ? first : 1; port != 0; ++port) {
            NetSockAddr address;
            if (!INSTALL_ASSERT(NetMakeSocketAddress("0.0.0.0", family, port, &address) == 0, "FALSE"))
                break;
            int s = NetSocket(family, type, protocol);
            if (!INSTALL_ASSERT(s != -1, "s != INVALID_SOCKET"))
                break;
            // A plain bind, no address reuse: a port that anything holds,
            // or that we may not bind, counts as in use.
            int bound = NetBind(s, &address, NET_SOCKADDR_SIZE);
            NetCloseSocket(s);
            if (bound == 0) {
                found = port;
                break;
            }
        }
    }
    CcLibTerm();
    NetShutdown();
    return found;
}

int Installation::CheckPort(int requested)
{
    int found = requested >= 1 && requested <= 65535 ? FindFreePort(static_cast<uint16_t>(requested)) : -1;
    if (found < 0) {
        m_runSettings.port = kDefaultPort;
        return 0;
    }
    if (found != requested)
        m_runSettings.portMoved = 1;
    m_runSettings.port = found;
    if (found >= 1 && found <= kLastWellKnownPort) {
        m_runSettings.wellKnownPort = 1;
        return m_runSettings.silent ? 0 : 1;
    }
    return 1;
}

int Installation::RetrievePreviousPort()
{
    return ReadPreviousPort();
}

void Installation::WritePortNumber()
{
    RemoveKilledRunsLeftovers(m_paths.targetDirectory);
    m_paths.httpdIniPath = m_paths.targetDirectory;
    m_paths.httpdIniPath.Append(installini::kHttpdFile);
    ProductFiles(*this).WriteIni(installini::kHttpdSection, installini::kPortNumber, m_runSettings.port,
                                 m_paths.httpdIniPath.FullPath());
}
