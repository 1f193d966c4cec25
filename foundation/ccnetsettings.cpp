/*
 * Ties the settings file to the switches in memory. A read takes the file's text or the switch's
 * default; a write goes to the file first and then to the switch; reading all switches puts each
 * one through that same read and then the parser. The file's path is cached in two globals that
 * every call shares without a lock.
 */
#include "ccnetsettings.h"

#include <cstring>

#include "ccbounded.h"
#include "ccmoduledir.h"
#include "ccnetswitches.h"
#include "ccprofile.h"

namespace {

constexpr uint32_t kPathSize = 260;
constexpr uint32_t kSwitchBufferSize = 128;
const char kFileName[] = "kvvrd.ini";
const char kSection[] = "Settings";

char g_path[kPathSize];
// The directory g_path was built from, kept so that a change of directory can be noticed.
char g_pathDir[kPathSize];

} // namespace

const char* NetSettingsPath()
{
    // Built on first use and kept; built again only if the program's
    // directory is reported differently (which a test may arrange).
    char dir[kPathSize];
    // Without a directory the path becomes the bare file name.
    if (CcModuleDir(nullptr, dir, sizeof dir) == 0)
        dir[0] = '\0';
    if (g_path[0] == '\0' || std::strcmp(dir, g_pathDir) != 0) {
        CopyBounded(g_pathDir, dir, sizeof dir, sizeof g_pathDir);
        CopyBounded(g_path, dir, sizeof dir, sizeof g_path);
        AppendBounded(g_path, kFileName, sizeof g_path);
    }
    return g_path;
}

int NetReadSetting(const char* section, const char* key, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return -1;
    buffer[0] = '\0';
    int32_t n = CcIniReadStringBuf(section, key, "", buffer, static_cast<int32_t>(size), NetSettingsPath());
    // An empty value has length 0, like a missing key, so "DNSLookup" with nothing after the
    // equals sign reads as "Enable".
    if (n > 0)
        return 0;
    NetSwitch which = NetSwitchForKey(key);
    if (which == NET_SWITCH_COUNT)
        return -1;
    CopyBounded(buffer, NetSwitchDefault(which), size, size);
    return 0;
}

int NetWriteSetting(const char* section, const char* key, const char* value)
{
    int written = CcIniWriteString(section, key, value, NetSettingsPath());
    NetSwitch which = NetSwitchForKey(key);
    if (which == NET_SWITCH_COUNT)
        return -1;
    // Runs whatever the write gave, so after a failed write the switch still has the new value in
    // memory. A null or empty value sets the built-in default.
    NetSetSwitch(which, NetParseSwitch(which, value));
    return written == 1 ? 0 : -1;
}

void NetReadSwitches()
{
    char buffer[kSwitchBufferSize];
    for (int i = 0; i < NET_SWITCH_COUNT; ++i) {
        NetSwitch which = static_cast<NetSwitch>(i);
        // The result can be ignored: each of these keys has a default, so the buffer is filled
        // either way.
        NetReadSetting(kSection, NetSwitchKey(which), buffer, sizeof buffer);
        NetSetSwitch(which, NetParseSwitch(which, buffer));
    }
}
