// The machine's default gateway, as the first row of the MIB-II route
// table names it.
#pragma once

#include <cstdint>

// The next hop of the route table's first row in host order, or 0: a first
// method that always gives 0, then one GetNext on ipRouteNextHop through
// the MIB-II agent when it is loaded.
uint32_t NetDefaultGateway();
