/*
 * Turns a date written as digits into text in a locale's format, and produces the short local time
 * text. A date passes through three steps: its fields are cut out and range-checked, the C runtime
 * turns them into a calendar time, and the formatter writes that time. Whatever fails on the way
 * falls through to a plain copy of the input.
 */
#include "ccdatetext.h"

#include <cstring>
#include <ctime>
#include <string>

#include "ccbounded.h"
#include "cclocale.h"
#include "ccpathtext.h"
#include "ccstring.h"
#include "cctext.h"
#include "cctime.h"

namespace {

constexpr size_t kStampLength = 19;

int Field(const char* date, size_t from, size_t count)
{
    return CcParseInt(std::string(date + from, count).c_str());
}

} // namespace

void FormatDate(const char* tag, char* buffer, size_t size, const char* date, const char* format)
{
    if (buffer == nullptr || size == 0 || date == nullptr || format == nullptr)
        return;
    if (std::strlen(date) >= 8) {
        // Only the first eight characters count, so "20240131xyz" reads as 2024, 1 and 31 and the
        // rest is ignored.
        int year = Field(date, 0, 4);
        int month = Field(date, 4, 2);
        int day = Field(date, 6, 2);
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 1980 && year <= 2050) {
            // Noon, with daylight saving left to the runtime: midnight with
            // isdst 0 lands on the day before where the zone's winter is the
            // saving time.
            struct tm when = {};
            when.tm_mday = day;
            when.tm_mon = month - 1;
            when.tm_year = year - 1900;
            when.tm_hour = 12;
            when.tm_isdst = -1;
            time_t t = std::mktime(&when);
            struct tm local;
            if (t != static_cast<time_t>(-1) && CcLocalTime(&t, &local) != nullptr) {
                CcFormatTime(tag, buffer, size, format, &local);
                return;
            }
        }
    }
    // Reached by a short text, a field out of range and a failed time conversion alike.
    CopyBounded(buffer, date, size, size);
}

char* TimeStamp(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    time_t now = std::time(nullptr);
    char text[32];
    if (CcCTime(&now, text, sizeof text) == nullptr)
        text[0] = '\0';
    // Index 19 is the blank before the year. After a failed conversion the text is already empty
    // and this write changes nothing.
    text[kStampLength] = '\0';
    CopyBounded(buffer, text, size, size);
    return buffer;
}

void TimeStamp(CcString& out)
{
    char buffer[CC_MAX_PATH];
    out = TimeStamp(buffer, sizeof buffer);
}
