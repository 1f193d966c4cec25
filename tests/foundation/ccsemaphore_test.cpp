/*
 * Tests a counting semaphore through its handle functions and its class form. A wait gives 0 when
 * it takes a count, 1 when the time runs out and -1 for a bad handle or a negative timeout.
 */
#include "ccsemaphore.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CcSemaphore, CountsPostsAndWaits)
{
    CcSemHandle s = nullptr;
    ASSERT_EQ(CcSemCreate(&s, 2), 0);
    EXPECT_EQ(CcSemWait(s), 0);
    EXPECT_EQ(CcSemTimedWait(s, 0), 0);
    EXPECT_EQ(CcSemTimedWait(s, 20), 1);  // empty now
    EXPECT_EQ(CcSemTimedWait(s, -5), -1);
    EXPECT_EQ(CcSemPost(s), 0);
    EXPECT_EQ(CcSemTimedWait(s, 0), 0);

    // The count is 0 here, so the wait can succeed only through the post from the other thread.
    std::thread poster([s] { CcSleep(30); CcSemPost(s); });
    EXPECT_EQ(CcSemTimedWait(s, 5000), 0);
    poster.join();
    EXPECT_EQ(CcCloseHandle(s), 0);
}

TEST(CcSemaphore, LimitsAndBadHandles)
{
    CcSemHandle s = nullptr;
    EXPECT_EQ(CcSemCreate(&s, -1), -1);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(CcSemCreate(nullptr, 0), -1);
    ASSERT_EQ(CcSemCreate(&s, CC_SEM_MAX_COUNT), 0);
    EXPECT_EQ(CcSemPost(s), -1);  // already at the maximum
    EXPECT_EQ(CcCloseHandle(s), 0);
    EXPECT_EQ(CcSemWait(nullptr), -1);
    EXPECT_EQ(CcSemTimedWait(nullptr, 1), -1);
    EXPECT_EQ(CcSemPost(nullptr), -1);
    EXPECT_EQ(CcCloseHandle(static_cast<CcSemHandle>(nullptr)), -1);
}

TEST(CcSemaphore, ClassFormsPassCreationErrorOrResult)
{
    // A failed construction is remembered, and later calls return its error instead of waiting.
    CcSemaphore bad(-3);
    EXPECT_EQ(bad.CreationError(), -1);
    EXPECT_EQ(bad.Post(), -1);
    EXPECT_EQ(bad.Wait(INFINITE), -1);

    CcSemaphore sem(0);
    EXPECT_EQ(sem.CreationError(), 0);
    EXPECT_EQ(sem.Wait(10), 1);
    EXPECT_EQ(sem.Post(), 0);
    EXPECT_EQ(sem.Wait(INFINITE), 0);
    EXPECT_EQ(sem.Post(), 0);
    // Read as a signed 32-bit number this timeout would be -2, which the handle function refuses
    // as negative.
    EXPECT_EQ(sem.Wait(0xFFFFFFFEu), 0);  // a finite wait longer than the signed range
}
