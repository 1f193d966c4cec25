// Trace settings: the switches and the log path kept in "kvtrace.ini", read
// and written back at library start.
#pragma once

class CcPath;

// Section and keys of "kvtrace.ini".
constexpr const char* CC_TRACE_SETTINGS_SECTION = "Trace Settings";
constexpr const char* CC_TRACE_ASSERTS_KEY = "assertsEnabled";
constexpr const char* CC_TRACE_TRACES_KEY = "tracesEnabled";
constexpr const char* CC_TRACE_LOGFILE_KEY = "traceLogfile";
// Stands for a missing value in the settings file.
constexpr const char* CC_TRACE_INVALID_VALUE = "__invalid_value__";

// Library start: chooses the settings path, reads both switches and writes
// them back as "on" or "off", chooses the log path and writes it back. Each
// write goes to disk at once under the file's lock ("kvtrace.lck" beside
// it, waited for up to 10 s), whose holder first removes the new files that
// killed writers left; a file that cannot be written, or a lock not had,
// leaves the settings in memory only.
void TraceInit();
// Library stop: both switches off, in memory only.
void TraceReset();

// "C:\kvtrace.ini" when that file exists, else "kvtrace.ini" in the
// program's directory; chosen at the first call and kept.
void TraceIniPath(CcPath& out);
// Forgets the chosen settings path, so the next call chooses again (for a
// process that moves to another machine root, as tests do).
void TraceForgetIniPath();
// "traceLogfile" when set; else "C:\kvtrace.log" when that file exists, else
// "kvtrace.log" in the program's directory.
void TraceLogPath(CcPath& out);

// Read a switch from the settings file into memory ("on", "true" or "1" in
// any case is on; missing is on) and give it, 1 or 0.
int TraceReadAssertsEnabled();
int TraceReadTracesEnabled();
// Set a switch in memory and write it as "on" or "off".
void TraceSetAssertsEnabled(int on);
void TraceSetTracesEnabled(int on);
// Set the log path in memory and write it as "traceLogfile".
void TraceSetLogPath(const char* path);

// The switches and the log path as held in memory.
int TraceAssertsEnabled();
int TraceTracesEnabled();
const char* TraceCurrentLogPath();
