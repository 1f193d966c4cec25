#include "ccnetgateway.h"

namespace {

// A method that is always tried first and never finds a gateway.
uint32_t GatewayNone()
{
    return 0;
}

// One GetNext on ipRouteNextHop (1.3.6.1.2.1.4.21.1.7) through the MIB-II
// agent. The agent is never present on this platform (see NetLoadLibraries),
// so, as for the interface walk, there is no route table to ask.
uint32_t GatewayFromRouteTable()
{
    return 0;
}

} // namespace

uint32_t NetDefaultGateway()
{
    uint32_t (*const methods[])() = {GatewayNone, GatewayFromRouteTable};
    for (auto method : methods) {
        const uint32_t gateway = method();
        if (gateway != 0)
            return gateway;
    }
    return 0;
}
