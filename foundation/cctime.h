// Time texts and broken-down times, safe to call from several threads.
#pragma once

#include <cstddef>
#include <ctime>

// The 24-character time text and a newline, with the day of the month
// zero-padded: "Wed Jan 02 02:03:55 1980\n". Day and month names are English
// whatever the locale. Copied into the zeroed buffer; the buffer, or null for
// a null argument, a size of 25 or less, or a field out of its range (a year
// outside 0..9999 included).
char* CcAscTime(const struct tm* time, char* buffer, size_t size);
// The same text for a time value in local time.
char* CcCTime(const time_t* time, char* buffer, size_t size);

// The broken-down time in UTC (or local time), written into the zeroed out:
// out, or null for a null argument or a failed conversion.
struct tm* CcGmTime(const time_t* time, struct tm* out);
struct tm* CcLocalTime(const time_t* time, struct tm* out);
