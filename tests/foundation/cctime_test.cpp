/*
 * Checks small C-style helpers that fill a caller's buffer or structure and return its address, or
 * null when an argument is unusable. The time tests share one moment, 2 January 1980, 02:03:55
 * UTC, as fields and as a time_t. The slot test works on state that outlives a single call, so its
 * steps depend on their order.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "ccstrerror.h"
#include "cctime.h"
#include "ccvalueslot.h"

namespace {

TEST(CcTime, AscTimeKeepsTheZeroPaddedForm)
{
    struct tm t = {};
    t.tm_year = 80;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 2;
    t.tm_min = 3;
    t.tm_sec = 55;
    t.tm_wday = 3;
    char buf[40];
    // Filling with 'x' makes the string comparison fail if the terminator is not written.
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(CcAscTime(&t, buf, 26), buf);
    EXPECT_STREQ(buf, "Wed Jan 02 02:03:55 1980\n");
    // The text has 25 characters including the newline, so 26 bytes with the terminator is the
    // smallest size accepted.
    EXPECT_EQ(CcAscTime(&t, buf, 25), nullptr);
    EXPECT_EQ(CcAscTime(nullptr, buf, 26), nullptr);
    EXPECT_EQ(CcAscTime(&t, nullptr, 26), nullptr);
    int tm::*const fields[] = {&tm::tm_wday, &tm::tm_mon, &tm::tm_mday, &tm::tm_hour,
                               &tm::tm_min, &tm::tm_sec};
    for (int tm::*f : fields) {
        // A fresh copy per round leaves exactly one field out of range.
        struct tm bad = t;
        bad.*f = 99;
        EXPECT_EQ(CcAscTime(&bad, buf, sizeof buf), nullptr);
    }
    // A five-digit year is refused even though buf has room for it.
    t.tm_year = 10000 - 1900;
    EXPECT_EQ(CcAscTime(&t, buf, sizeof buf), nullptr);
}

TEST(CcTime, BrokenDownTimes)
{
    time_t when = 315626635;   // 1980-01-02 02:03:55 UTC
    struct tm t;
    std::memset(&t, 0x55, sizeof t);
    ASSERT_EQ(CcGmTime(&when, &t), &t);
    EXPECT_EQ(t.tm_year, 80);
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_sec, 55);
    EXPECT_EQ(CcGmTime(nullptr, &t), nullptr);
    EXPECT_EQ(CcLocalTime(&when, nullptr), nullptr);

    // Local time under a fixed zone.
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldTz only tells
    // whether TZ was set.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    char buf[26];
    ASSERT_EQ(CcCTime(&when, buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "Wed Jan 02 02:03:55 1980\n");
    ASSERT_EQ(CcLocalTime(&when, &t), &t);
    EXPECT_EQ(t.tm_hour, 2);
    EXPECT_EQ(CcCTime(&when, buf, 25), nullptr);
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(CcStrError, CopiesTheText)
{
    char buf[80];
    ASSERT_EQ(CcStrError(ENOENT, buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "No such file or directory");
    // The size is refused although the text would fit in 79 bytes, so the limit does not depend on
    // the message.
    EXPECT_EQ(CcStrError(ENOENT, buf, 79), nullptr);
    EXPECT_EQ(CcStrError(ENOENT, nullptr, 100), nullptr);
    ASSERT_EQ(CcStrError(-12345, buf, sizeof buf), buf);
    EXPECT_NE(buf[0], '\0');
}

TEST(CcValueSlot, HoldsAPointer)
{
    int out = 7;
    CcSetValueSlot(1, nullptr);
    EXPECT_EQ(CcGetValueSlot(&out), 0);
    EXPECT_EQ(out, 7);
    int value = 42;
    CcSetValueSlot(5, &value);
    ASSERT_EQ(CcGetValueSlot(&out), 1);
    EXPECT_EQ(out, 42);
    // The slot keeps the address, not the number, so the change shows without another set call.
    value = 43;
    ASSERT_EQ(CcGetValueSlot(&out), 1);
    EXPECT_EQ(out, 43);
    EXPECT_EQ(CcGetValueSlot(nullptr), 0);
    // value is a local, so its address must not stay in the slot after the test.
    CcSetValueSlot(0, nullptr);
    EXPECT_EQ(CcSpareEntry(), 0);
}

} // namespace
