// The lock shuts out other processes and other threads of this one alike;
// both wait out the whole 30 s before they give up. One test, so the wait
// is paid once: the other process and the other thread wait side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cclockfile.h"
#include "ccstring.h"
#include "fpmapi.h"
#include "fpmlogreader.h"
#include "tempmachine.h"

namespace {

using Clock = std::chrono::steady_clock;

long SecondsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
}

TEST(FpmBusy, AnotherProcessAndAnotherThreadGetBusyAfterTheTimeout)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    ASSERT_EQ(LockFileAcquire("C:\\WINDOWS\\kvqfpm.lck", 0), 1);
    const Clock::time_point start = Clock::now();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CcString value;
        ::_exit(FPM::GetRegistryValue("CHILD", &value));
    }
    int threadResult = -1;
    long threadSeconds = 0;
    std::thread other([&] {
        CcString value("v");
        threadResult = FPM::SetRegistryValue("THREAD", &value);
        threadSeconds = SecondsSince(start);
    });
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const long childSeconds = SecondsSince(start);
    other.join();

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FPM_ERR_BUSY);
    EXPECT_EQ(threadResult, FPM_ERR_BUSY);
    EXPECT_GE(childSeconds, 29);
    EXPECT_GE(threadSeconds, 29);

    // Neither ran its operation nor wrote an end line; both start lines come
    // before both failures, in whichever order the two got there.
    std::vector<std::string> messages = FpmLogMessages(machine);
    ASSERT_EQ(messages.size(), 4u);
    std::sort(messages.begin(), messages.begin() + 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"FPM::GetRegistryValue(CHILD)...\n",
                                                  "FPM::SetRegistryValue(THREAD,v)...\n",
                                                  "FPM_ERR_BUSY", "FPM_ERR_BUSY"}));
    EXPECT_EQ(FpmReadHostFile(FpmHomeFile(machine, "kvqfpmreg.ini")), "");

    // Once free, the next call gets the lock at once, and its line follows
    // the last failure on the same line.
    ASSERT_EQ(LockFileRelease("C:\\WINDOWS\\kvqfpm.lck"), 1);
    CcString value("v");
    EXPECT_EQ(FPM::SetRegistryValue("THREAD", &value), 0);
    const std::string text = FpmLogText(machine);
    EXPECT_TRUE(std::regex_search(text, std::regex("FPM_ERR_BUSY[A-Z][a-z]{2} [A-Z][a-z]{2} "
                                                   "[ 0-9]{2} [0-9:]{8} \\([^)]+\\) "
                                                   "FPM::SetRegistryValue\\(THREAD,v\\)\\.\\.\\.\n")));
}

} // namespace
