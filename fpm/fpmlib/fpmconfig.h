// The package manager's home directory and its log.
#pragma once

#include <cstdint>

class CcString;

// The home directory (the machine's Windows directory) holds these.
constexpr const char* FPM_LOCK_FILE = "kvqfpm.lck";
constexpr const char* FPM_LOG_FILE = "kvqfpm.log";
constexpr const char* FPM_DATABASE_FILE = "kvqfpm.db";
constexpr const char* FPM_REGISTRY_FILE = "kvqfpmreg.ini";
// The journal of the file transaction in progress (or of one that a killed
// process left).
constexpr const char* FPM_JOURNAL_FILE = "kvqfpm.jnl";

// A log larger than this is moved to "<log>.old" before the next line.
constexpr uint64_t FPM_LOG_LIMIT = 1000000;

// The path of a file in the home directory, with backslashes: 0, or
// FPM_ERR_INTERNAL (logged) when the directory cannot be read or the path
// does not fit 260 bytes.
int FPMHomePath(const char* name, CcString* path);

// Appends one line to the log: the first 19 characters of the asctime text
// of the local time, " (<file>:<line>) ", then the formatted message (cut at
// 65536 characters), which carries its own line end. A null format writes
// nothing; a line that cannot be written is lost. The file is opened and
// closed for every line.
void FPMLog(const char* srcFile, int srcLine, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define FPM_LOG(...) FPMLog(__FILE__, __LINE__, __VA_ARGS__)
