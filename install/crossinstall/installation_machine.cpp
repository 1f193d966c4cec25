// The machine name under which the product's web server is reached.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "ccnetiflist.h"
#include "ccnetresolve.h"
#include "ccnetsock.h"

int Installation::SetMachineName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (*name != '\0') {
        NetHostEnt host;
        if (NetResolveName(name, &host, nullptr) != nullptr) {
            m_runSettings.machineName = name;
            return 1;
        }
    }
    char hostName[2048] = "";
    if (NetGetHostName(hostName, sizeof hostName) != 0)
        hostName[0] = '\0';
    char address[2048] = "";
    if (NetAddressToText(NetPrimaryLocalAddress(), address, sizeof address) == nullptr)
        address[0] = '\0';

    if (*name == '\0') {
        m_runSettings.machineName = hostName;
        return 1;
    }
    // A name that does not resolve is still this machine's when it is its
    // own host name or address.
    if (qstricmp(name, hostName) == 0 || qstricmp(name, address) == 0) {
        m_runSettings.machineName = name;
        return 1;
    }
    m_runSettings.machineName = hostName;
    return 0;
}
