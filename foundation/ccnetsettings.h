// The network layer's settings file "kvvrd.ini" beside the program, section
// "Settings", with the four switches of ccnetswitches.h.
#pragma once

#include <cstdint>

// The program's directory followed by "kvvrd.ini".
const char* NetSettingsPath();

// The value when it is not empty, else the key's built-in default, copied
// into the buffer: 0, or -1 when the value is empty or missing and the key
// is not one of the four switches.
int NetReadSetting(const char* section, const char* key, char* buffer, uint32_t size);
// Writes the value through the profile interface and, for one of the four
// keys, sets the switch in memory: 0, or -1 when the write fails or the key
// is not one of the four (the value is written even then).
int NetWriteSetting(const char* section, const char* key, const char* value);

// Reads the four switches from section "Settings", in the order DNS look-up,
// ARP/route execution, large subnets, broadcasts.
void NetReadSwitches();
