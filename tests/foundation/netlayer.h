// Network-layer test fixtures: a test machine with a fake interface list,
// and the socket layer started with the optional libraries and the
// interface list made (the pieces NetInit puts together).
#pragma once

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ccnetiflist.h"
#include "ccnetlibs.h"
#include "ccnetstart.h"
#include "ccnettypes.h"
#include "platnet.h"
#include "platnetif.h"
#include "tempmachine.h"

// An interface that is up, from dotted texts.
inline plat::NetInterfaceAddress Iface(const char* address, const char* netmask)
{
    return {inet_addr(address), inet_addr(netmask), plat::ws::kIffUp | plat::ws::kIffBroadcast};
}

// Host order of a dotted text.
inline uint32_t HostAddr(const char* text)
{
    return ntohl(inet_addr(text));
}

inline NetSockAddrIn AsIn(const NetSockAddr& a)
{
    NetSockAddrIn in;
    std::memcpy(&in, &a, sizeof in);
    return in;
}

// The port a socket is bound to.
inline uint16_t BoundPort(int s)
{
    NetSockAddr a;
    int len = sizeof a;
    EXPECT_EQ(plat::SockName(s, &a, &len), 0);
    return ntohs(AsIn(a).port);
}

class NetMachine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine_.Ok()); }
    void SetInterfaces(const std::vector<plat::NetInterfaceAddress>& list) { machine_.SetInterfaces(list); }

    TempMachine machine_;
};

class NetStarted : public NetMachine {
protected:
    void SetUp() override
    {
        NetMachine::SetUp();
        ASSERT_EQ(NetStartup(), 0);
        NetLoadLibraries();
    }
    void TearDown() override
    {
        NetDeleteInterfaceList();
        NetUnloadLibraries();
        while (NetIsStarted())
            NetCleanup();
    }
    // The interface list of the machine's current (fake) interfaces.
    void MakeList(const std::vector<plat::NetInterfaceAddress>& list)
    {
        SetInterfaces(list);
        NetCreateInterfaceList();
    }
};
