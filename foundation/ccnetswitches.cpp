/*
 * Holds the on/off switches as 0 or 1 in memory, beside a table of their keys and default texts. A
 * setting's key is turned into a switch, its text into 0 or 1, and the result is stored for later
 * queries. NET_SWITCH_COUNT doubles as the answer for an unknown key, and the accessors refuse it.
 */
#include "ccnetswitches.h"

#include <initializer_list>

#include "ccnettext.h"

namespace {

struct SwitchRow {
    const char* key;
    const char* def;
};

// Indexed by NetSwitch, as g_values is, so both must keep the enum's order.
const SwitchRow kSwitches[NET_SWITCH_COUNT] = {
    {"DNSLookup", "Enable"},
    {"ArpRouteExecution", "Enable"},
    {"AllowLargeSubnets", "Disable"},
    {"AllowBroadcasts", "Enable"},
};

// Plain ints: read at start-up on the main thread.
int g_values[NET_SWITCH_COUNT] = {1, 1, 0, 1};

bool Valid(NetSwitch which)
{
    return which >= 0 && which < NET_SWITCH_COUNT;
}

} // namespace

const char* NetSwitchKey(NetSwitch which)
{
    return Valid(which) ? kSwitches[which].key : nullptr;
}

const char* NetSwitchDefault(NetSwitch which)
{
    return Valid(which) ? kSwitches[which].def : nullptr;
}

NetSwitch NetSwitchForKey(const char* key)
{
    for (int i = 0; i < NET_SWITCH_COUNT; ++i) {
        if (NetSameTextNoCase(key, kSwitches[i].key))
            return static_cast<NetSwitch>(i);
    }
    return NET_SWITCH_COUNT;
}

int NetParseSwitch(NetSwitch which, const char* value)
{
    if (!value || !*value)
        value = NetSwitchDefault(which);
    // Only an invalid switch has no default text; it counts as off.
    if (!value)
        return 0;
    // Any text outside this list means on: "Enable", "1" and "Yes" all give 1.
    for (const char* off : {"Disable", "0", "Off", "False"}) {
        if (NetSameTextNoCase(value, off))
            return 0;
    }
    return 1;
}

int NetSwitchValue(NetSwitch which)
{
    return Valid(which) ? g_values[which] : 0;
}

void NetSetSwitch(NetSwitch which, int on)
{
    if (Valid(which))
        g_values[which] = on ? 1 : 0;
}
