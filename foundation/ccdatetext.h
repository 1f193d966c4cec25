// Date texts: a YYYYMMDD date formatted under a named locale, and the local
// time stamp of trace lines and logs.
#pragma once

#include <cstddef>

class CcString;

// A text of 8 characters or more is read as YYYYMMDD; a day in 1-31, a month
// in 1-12 and a year in 1980-2050 are normalised (the 30th of February
// becomes the 1st of March) and formatted with the UTF-8 format under the
// tag's locale (CcFormatTime). A shorter text or one out of range is copied
// as it stands, bounded by the size. Nothing for a null date, format or
// buffer.
void FormatDate(const char* tag, char* buffer, size_t size, const char* date, const char* format);

// The current local time as "Wed Jan 02 02:03:55": the runtime's date text
// cut after 19 characters. The buffer (bounded by the size), or null.
char* TimeStamp(char* buffer, size_t size);
void TimeStamp(CcString& out);
