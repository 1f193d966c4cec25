#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "ccprofile.h"
#include "installmachine.h"

namespace {

// A stream socket bound to every local address at the port, without
// address reuse, as the port search binds; -1 when the port cannot be had.
int Hold(int port)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

void Release(int& s)
{
    if (s >= 0)
        ::close(s);
    s = -1;
}

// The first port from first on that this process can bind at the moment.
int FirstBindable(int first)
{
    for (int port = first; port <= 65535; ++port) {
        int s = Hold(port);
        if (s >= 0) {
            Release(s);
            return port;
        }
    }
    return -1;
}

class PortChoice : public InstallMachine {
protected:
    void TearDown() override
    {
        for (int& s : held_)
            Release(s);
        InstallMachine::TearDown();
    }

    // Binds n neighbouring free ports and returns the first; the sockets stay
    // held until released, so nobody else takes them meanwhile.
    int HoldWindow(int n)
    {
        for (int base = 20000 + (::getpid() % 20000); base + n <= 65000; base += n) {
            std::vector<int> window;
            for (int i = 0; i < n; ++i) {
                int s = Hold(base + i);
                if (s < 0)
                    break;
                window.push_back(s);
            }
            if (static_cast<int>(window.size()) == n) {
                held_ = window;
                return base;
            }
            for (int& s : window)
                Release(s);
        }
        return -1;
    }

    std::vector<int> held_;
};

TEST_F(PortChoice, TakenPortsMoveThePortOn)
{
    TestInstallation& installation = Make();
    int base = HoldWindow(3);
    ASSERT_GT(base, 0);
    Release(held_[2]);

    EXPECT_EQ(installation.CheckPort(base), 1);
    EXPECT_EQ(installation.GetPort(), base + 2);
    EXPECT_EQ(installation.PortChanged(), 1);
    EXPECT_EQ(installation.IsWellKnownPort(), 0);

    // A free request keeps its port; the moved flag is never cleared.
    Release(held_[0]);
    EXPECT_EQ(installation.CheckPort(base), 1);
    EXPECT_EQ(installation.GetPort(), base);
    EXPECT_EQ(installation.PortChanged(), 1);
}

TEST_F(PortChoice, FreeRequestedPortIsKept)
{
    TestInstallation& installation = Make();
    int base = HoldWindow(1);
    ASSERT_GT(base, 0);
    Release(held_[0]);

    EXPECT_EQ(installation.CheckPort(base), 1);
    EXPECT_EQ(installation.GetPort(), base);
    EXPECT_EQ(installation.PortChanged(), 0);
    EXPECT_EQ(installation.FindFreePort(static_cast<uint16_t>(base)), base);
}

// Ports up to 1024 are well known. Below 1024 a bind fails without the right
// to bind them, and the search goes on as for a port in use.
TEST_F(PortChoice, WellKnownPortFailsOnlyTheSilentRun)
{
    TestInstallation& installation = Make();
    const int requested = 1000;
    int expected = FirstBindable(requested);
    ASSERT_GT(expected, 0);
    const int wellKnown = expected <= 1024 ? 1 : 0;

    EXPECT_EQ(installation.CheckPort(requested), wellKnown ? 0 : 1);
    EXPECT_EQ(installation.GetPort(), expected);
    EXPECT_EQ(installation.IsWellKnownPort(), wellKnown);
    EXPECT_EQ(installation.PortChanged(), expected != requested ? 1 : 0);

    installation.SetSilent(0);
    EXPECT_EQ(installation.CheckPort(requested), 1);
}

TEST_F(PortChoice, NoFreePortUpToTheTopGivesTheDefault)
{
    TestInstallation& installation = Make();
    int s = Hold(65535);  // held by someone else is just as good
    held_.push_back(s);
    installation.SetPort(1234);

    EXPECT_EQ(installation.CheckPort(65535), 0);
    EXPECT_EQ(installation.GetPort(), 8000);
    EXPECT_EQ(installation.PortChanged(), 0);
}

TEST_F(PortChoice, RequestOutsideThePortRangeGivesTheDefault)
{
    TestInstallation& installation = Make();
    for (int requested : {0, -1, 65536}) {
        installation.SetPort(1234);
        EXPECT_EQ(installation.CheckPort(requested), 0) << requested;
        EXPECT_EQ(installation.GetPort(), 8000) << requested;
    }
}

TEST_F(InstallMachine, PortNumberIsRecordedInTheTarget)
{
    TestInstallation& installation = Make();
    MakeDir("C:\\target");
    installation.SetTarget("C:\\target");
    installation.SetPort(8123);
    installation.WritePortNumber();

    EXPECT_STREQ(installation.GetHttpdIniPath(), "C:\\target\\httpd.ini");
    EXPECT_EQ(GetFile("C:\\target\\httpd.ini"), "[httpd settings]\nPortNumber=8123\n\n");
}

} // namespace
