// The first line of the install log: the local date and time of the start.
#pragma once

#include <ctime>

class CcString;

// "month/day/year hour:minute\n" with a four-digit year, the hour unpadded
// and the minute always two digits.
void FormatLogStamp(const struct tm& local, CcString& out);
