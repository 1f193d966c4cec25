#include "ccmutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A static constructor elsewhere may take a process mutex before main runs.
struct TakesMutexBeforeMain {
    bool usable;
    TakesMutexBeforeMain()
    {
        CcMutex& m = CcLibInitMutex();
        m.Lock();
        m.Lock();
        m.Unlock();
        m.Unlock();
        usable = m.CreationError() == 0;
    }
} g_beforeMain;

}  // namespace

TEST(CcMutex, ProcessMutexUsableBeforeMain)
{
    EXPECT_TRUE(g_beforeMain.usable);
}

TEST(CcMutex, OwnerMayLockAgainAndReleasesAsOften)
{
    CcMutex m;
    ASSERT_EQ(m.CreationError(), 0);
    m.Lock();
    m.Lock();
    m.Unlock();
    // Still held once: another thread must not get in.
    std::atomic<bool> entered{false};
    std::thread t([&] { m.Lock(); entered = true; m.Unlock(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    m.Unlock();
    t.join();
    EXPECT_TRUE(entered.load());
}

TEST(CcMutex, ExcludesContendingThreads)
{
    CcLockable lock;
    long counter = 0;  // deliberately unsynchronised apart from the lock
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int n = 0; n < 20000; ++n) {
                CcScopedLock<CcLockable> hold(lock);
                CcScopedLock<CcLockable> again(lock);
                long v = counter;
                counter = v + 1;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(CcMutex, CLevelFormsAndNullHandles)
{
    CcMutexHandle h = nullptr;
    ASSERT_EQ(CcMutexCreate(&h), 0);
    ASSERT_NE(h, nullptr);
    CcMutexLock(h);
    CcMutexLock(h);
    CcMutexUnlock(h);
    CcMutexUnlock(h);
    CcMutexDestroy(h);
    EXPECT_EQ(CcMutexCreate(nullptr), -1);
    CcMutexLock(nullptr);
    CcMutexUnlock(nullptr);
    CcMutexDestroy(nullptr);
}

TEST(CcLockable, CopiesKeepTheirOwnMutex)
{
    CcLockable a;
    a.Lock();
    CcLockable b(a);
    CcLockable c;
    c = a;
    // b and c are free although a is held by this thread: prove it from
    // another thread, which would block on a shared mutex.
    std::thread t([&] { b.Lock(); b.Unlock(); c.Lock(); c.Unlock(); });
    t.join();
    a.Unlock();
}

TEST(CcMutex, ProcessMutexesAreDistinctAndUsable)
{
    CcMutex* all[] = {&CcPopenMutex(), &CcPopenSpareMutex(), &CcLibInitMutex(),
                      &CcLockFileListMutex(), &CcTraceMutex(), &CcMarkupCounterMutex()};
    for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i) {
        EXPECT_EQ(all[i]->CreationError(), 0);
        all[i]->Lock();
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(all[i], all[j]);
    }
    for (CcMutex* m : all)
        m->Unlock();
}
