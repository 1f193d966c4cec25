// The four switches of the network layer, kept in memory: DNS look-up,
// ARP/route execution (kept, never consulted), large subnets and broadcasts.
// Before the layer reads kvvrd.ini they hold their built-in defaults.
#pragma once

enum NetSwitch {
    NET_SWITCH_DNS_LOOKUP,
    NET_SWITCH_ARP_ROUTE_EXECUTION,
    NET_SWITCH_ALLOW_LARGE_SUBNETS,
    NET_SWITCH_ALLOW_BROADCASTS,
    NET_SWITCH_COUNT
};

// The switch's key in kvvrd.ini ("DNSLookup", "ArpRouteExecution",
// "AllowLargeSubnets", "AllowBroadcasts") and its built-in default text
// ("Enable" or "Disable").
const char* NetSwitchKey(NetSwitch which);
const char* NetSwitchDefault(NetSwitch which);
// The switch whose key this is (case ignored), or NET_SWITCH_COUNT.
NetSwitch NetSwitchForKey(const char* key);

// 0 for "Disable", "0", "Off" or "False" (case ignored), 1 for any other
// text; an empty or null text takes the switch's default.
int NetParseSwitch(NetSwitch which, const char* value);

// 0 or 1.
int NetSwitchValue(NetSwitch which);
void NetSetSwitch(NetSwitch which, int on);
