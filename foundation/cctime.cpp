/*
 * Turns time values into broken-down local or UTC times and into a fixed-width English text.
 * CcCTime chains the two: CcLocalTime fills a struct on the stack and CcAscTime formats it.
 * Results go into storage of the caller, so calls share no static buffer.
 */
#include "cctime.h"

#include <cstdio>
#include <cstring>

namespace {

// The text's 24 characters, the newline and the terminator.
constexpr size_t kTextBytes = 26;

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

char* CcAscTime(const struct tm* time, char* buffer, size_t size)
{
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (time == nullptr || buffer == nullptr || size < kTextBytes)
        return nullptr;
    const struct tm& t = *time;
    // The checks keep the table indices in bounds and the text at 25 characters; second 60 admits
    // a leap second, and tm_year 80 prints as 1980.
    if (!InRange(t.tm_wday, 0, 6) || !InRange(t.tm_mon, 0, 11) || !InRange(t.tm_mday, 1, 31) ||
        !InRange(t.tm_hour, 0, 23) || !InRange(t.tm_min, 0, 59) || !InRange(t.tm_sec, 0, 60) ||
        !InRange(t.tm_year, -1900, 9999 - 1900))
        return nullptr;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[t.tm_wday],
                          kMonths[t.tm_mon], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                          t.tm_year + 1900);
    // n is 25 here and leaves out the terminator, which comes from this zeroing; a refused call
    // leaves the buffer untouched.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text, static_cast<size_t>(n));
    return buffer;
}

char* CcCTime(const time_t* time, char* buffer, size_t size)
{
    struct tm local;
    if (CcLocalTime(time, &local) == nullptr)
        return nullptr;
    return CcAscTime(&local, buffer, size);
}

struct tm* CcGmTime(const time_t* time, struct tm* out)
{
    if (time == nullptr || out == nullptr)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    return gmtime_r(time, out);
}

struct tm* CcLocalTime(const time_t* time, struct tm* out)
{
    if (time == nullptr || out == nullptr)
        return nullptr;
    std::memset(out, 0, sizeof *out);
    return localtime_r(time, out);
}
