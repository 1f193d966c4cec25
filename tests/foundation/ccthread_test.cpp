#include "ccthread.h"

#include "elapsed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

uint32_t ReturnArgument(void* arg)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
}

// Runs until its flag is raised, then returns 7.
uint32_t WaitForFlag(void* arg)
{
    auto* flag = static_cast<std::atomic<bool>*>(arg);
    while (!flag->load())
        CcSleep(1);
    return 7;
}

struct Guard {
    std::atomic<int>* destroyed;
    ~Guard() { ++*destroyed; }
};

uint32_t ExitFromInside(void* arg)
{
    Guard guard{static_cast<std::atomic<int>*>(arg)};
    CcExitThread(42);
    return 1;  // not reached
}

}  // namespace

TEST(CcThread, JoinGivesTheRoutinesResultIncludingStillActive)
{
    // 259 is the value that means "still running" to some systems: it must
    // come back as an ordinary exit code.
    for (uint32_t expected : {0u, 1u, 259u, 0xFFFFFFFFu}) {
        CcThreadHandle h = nullptr;
        ASSERT_EQ(CcStartThread(&h, ReturnArgument, reinterpret_cast<void*>(uintptr_t{expected})), 0);
        ASSERT_NE(h, nullptr);
        uint32_t code = 12345;
        EXPECT_EQ(CcJoinThread(&code, h), 0);
        EXPECT_EQ(code, expected);
    }
}

TEST(CcThread, TimedWaitRunsOutThenEnds)
{
    std::atomic<bool> go{false};
    CcThreadHandle h = nullptr;
    ASSERT_EQ(CcBeginThread(&h, WaitForFlag, &go, nullptr), 0);
    uint32_t code = 0;
    auto start = TestClock::now();
    EXPECT_EQ(WaitThreadExit(&code, h, 100), 1);
    EXPECT_GE(MsSince(start), 90);
    EXPECT_EQ(WaitThreadExit(&code, h, 0), 1);  // handle stays usable
    go = true;
    EXPECT_EQ(WaitThreadExit(&code, h, 5000), 0);
    EXPECT_EQ(code, 7u);
}

TEST(CcThread, ExitThreadEndsTheThreadAndUnwindsIt)
{
    std::atomic<int> destroyed{0};
    CcThreadHandle h = nullptr;
    ASSERT_EQ(CcStartThread(&h, ExitFromInside, &destroyed), 0);
    uint32_t code = 0;
    ASSERT_EQ(CcJoinThread(&code, h), 0);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(destroyed.load(), 1);
    // Not a thread of ours: nothing to end.
    EXPECT_EQ(CcExitThread(3), -1);
}

TEST(CcThread, BadArgumentsFail)
{
    CcThreadHandle h = reinterpret_cast<CcThreadHandle>(&h);
    EXPECT_EQ(CcStartThread(&h, nullptr, nullptr), -1);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(CcStartThread(nullptr, ReturnArgument, nullptr), -1);
    uint32_t code = 0;
    EXPECT_EQ(CcJoinThread(&code, nullptr), -1);
    EXPECT_EQ(WaitThreadExit(&code, nullptr, 10), -1);
    EXPECT_EQ(CcCloseHandle(static_cast<CcThreadHandle>(nullptr)), -1);
    ASSERT_EQ(CcStartThread(&h, ReturnArgument, nullptr), 0);
    EXPECT_EQ(CcJoinThread(nullptr, h), -1);  // handle stays open
    EXPECT_EQ(CcJoinThread(&code, h), 0);
}

TEST(CcThread, SleepAndPriority)
{
    EXPECT_EQ(CcSleep(-1), -1);
    EXPECT_EQ(CcDelay(-5), -1);
    EXPECT_EQ(CcSleep(0), 0);
    auto start = TestClock::now();
    EXPECT_EQ(CcDelay(30), 0);
    EXPECT_GE(MsSince(start), 30);
    CcYield();

    std::atomic<bool> go{false};
    CcThreadHandle h = nullptr;
    ASSERT_EQ(CcStartThread(&h, WaitForFlag, &go), 0);
    EXPECT_EQ(CcSetThreadPriority(h, 3), -1);
    EXPECT_EQ(CcSetThreadPriority(h, -1), -1);
    EXPECT_EQ(CcSetThreadPriority(h, 1), 0);
    EXPECT_EQ(CcSetThreadPriority(h, 0), 0);  // lowering is always allowed
    EXPECT_EQ(CcSetThreadPriority(nullptr, 1), -1);
    go = true;
    uint32_t code = 0;
    EXPECT_EQ(CcJoinThread(&code, h), 0);
}

TEST(CcThreadObject, StartJoinAndTheForgottenHandle)
{
    // Static: the forgotten thread may outlive this test.
    static std::atomic<bool> go{false};
    CcThread t(WaitForFlag, nullptr);
    uint32_t code = 0;
    EXPECT_EQ(t.Join(INFINITE, &code), -1);  // never started
    ASSERT_EQ(t.Start(&go), 0);
    EXPECT_EQ(t.Start(&go), -1);             // one at a time
    // A time-out forgets the thread: it runs on, and a second Join has
    // nothing to wait for.
    EXPECT_EQ(t.Join(20, &code), 1);
    EXPECT_EQ(t.Join(INFINITE, &code), -1);

    // The object can start again; the earlier thread ends on its own.
    ASSERT_EQ(t.Start(&go), 0);
    go = true;
    EXPECT_EQ(t.Join(INFINITE, &code), 0);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(CcThread::Sleep(-1), -1);

    ASSERT_EQ(t.Start(&go), 0);
    EXPECT_EQ(t.Join(5000), 0);  // exit code not wanted
}
