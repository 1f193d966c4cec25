/*
 * Runs the settings code against a real INI file in a directory of the simulated machine. A test
 * writes the file, the settings code reads it through the INI cache, and the result shows up as
 * text or as the value of a switch. Switches and cache are shared by the whole process, so the
 * fixture creates the cache and puts both back afterwards.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ccnetsettings.h"
#include "ccnetswitches.h"
#include "ccprofile.h"
#include "netlayer.h"

namespace {

// kvvrd.ini beside a program in C:\prog, read through the INI cache.
class NetSettings : public NetMachine {
protected:
    void SetUp() override
    {
        NetMachine::SetUp();
        ASSERT_EQ(::mkdir(machine_.Host("C:\\prog").c_str(), 0777), 0);
        machine_.SetModuleDir("C:\\prog\\");
        ASSERT_EQ(CcIniCacheCreate(), 1);
    }
    void TearDown() override
    {
        CcIniCacheDestroy();
        for (int i = 0; i < NET_SWITCH_COUNT; ++i) {
            NetSwitch which = static_cast<NetSwitch>(i);
            // Parsing a null text yields the switch's default, so no test inherits a value from
            // the one before.
            NetSetSwitch(which, NetParseSwitch(which, nullptr));
        }
    }
    void Write(const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the next call reads it.
        std::ofstream(machine_.Host("C:\\prog\\kvvrd.ini"), std::ios::binary) << text;
    }
};

TEST_F(NetSettings, ThePathIsBesideTheProgram)
{
    EXPECT_STREQ(NetSettingsPath(), "C:\\prog\\kvvrd.ini");
}

TEST_F(NetSettings, SwitchesFromTheFile)
{
    // The first row shows the defaults. Words such as off, 0, False and Disable turn a switch off
    // in any case, but "no" is not among them and leaves DNSLookup at 1. An empty value gives the
    // default, and keys outside [Settings] do not count.
    const struct {
        const char* file;
        int dns, arp, large, broadcasts;
    } cases[] = {
        {"", 1, 1, 0, 1},
        {"[Settings]\nDNSLookup=off\n", 0, 1, 0, 1},
        {"[Settings]\nDNSLookup=OFF\nArpRouteExecution=0\n", 0, 0, 0, 1},
        {"[Settings]\nDNSLookup=no\nAllowBroadcasts=False\n", 1, 1, 0, 0},
        {"[settings]\ndnslookup=Disable\nAllowLargeSubnets=Enable\n", 0, 1, 1, 1},
        {"[Settings]\nAllowLargeSubnets=\nAllowBroadcasts=yes\n", 1, 1, 0, 1},
        {"[Other]\nDNSLookup=off\n", 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        Write(c.file);
        // Without this the cache could still serve the text of the previous row.
        CcIniClearAll();
        NetReadSwitches();
        EXPECT_EQ(NetSwitchValue(NET_SWITCH_DNS_LOOKUP), c.dns) << c.file;
        EXPECT_EQ(NetSwitchValue(NET_SWITCH_ARP_ROUTE_EXECUTION), c.arp) << c.file;
        EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_LARGE_SUBNETS), c.large) << c.file;
        EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_BROADCASTS), c.broadcasts) << c.file;
    }
}

TEST_F(NetSettings, ReadingValuesAndDefaults)
{
    Write("[Settings]\nDNSLookup=off\nColour=blue\nEmpty=\n");
    char buf[128];
    EXPECT_EQ(NetReadSetting("Settings", "DNSLookup", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "off");
    // The key is not in the file, but it is a known switch, so its default comes back as text with
    // a result of 0.
    EXPECT_EQ(NetReadSetting("Settings", "AllowLargeSubnets", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Disable");
    EXPECT_EQ(NetReadSetting("Settings", "allowbroadcasts", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Enable");
    EXPECT_EQ(NetReadSetting("Settings", "Colour", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "blue");
    // An unknown key has no default to fall back on, so an empty value fails just as a missing one
    // does.
    EXPECT_EQ(NetReadSetting("Settings", "Empty", buf, sizeof buf), -1);
    EXPECT_EQ(NetReadSetting("Settings", "Missing", buf, sizeof buf), -1);
    char small[4];
    EXPECT_EQ(NetReadSetting("Settings", "ArpRouteExecution", small, sizeof small), 0);
    // Four bytes hold three characters and the terminator; the cut "Enable" still counts as
    // success.
    EXPECT_STREQ(small, "Ena");
}

TEST_F(NetSettings, WritingSetsTheSwitch)
{
    Write("");
    EXPECT_EQ(NetWriteSetting("Settings", "AllowBroadcasts", "Off"), 0);
    // The switch follows the write at once, without a call to NetReadSwitches.
    EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_BROADCASTS), 0);
    char buf[128];
    EXPECT_EQ(NetReadSetting("Settings", "AllowBroadcasts", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Off");
    EXPECT_EQ(NetWriteSetting("Settings", "AllowBroadcasts", ""), 0);
    EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_BROADCASTS), 1);
    // An unknown key is written all the same.
    EXPECT_EQ(NetWriteSetting("Settings", "Colour", "green"), -1);
    // The -1 above says that no switch matched, not that nothing was stored.
    EXPECT_EQ(NetReadSetting("Settings", "Colour", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "green");
    // A line break inside a value would spill onto a second line of the INI file.
    EXPECT_EQ(NetWriteSetting("Settings", "DNSLookup", "two\nlines"), -1);
}

} // namespace
