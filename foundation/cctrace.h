// Trace lines by category and assertion reports, each sent to the outputs
// that "kvtrace.ini" names for its category (see cctracesettings.h for the
// switches and the log path).
#pragma once

#include <cstdint>

// Output flags of a line.
enum : uint32_t {
    CC_TRACE_STDOUT = 0x01,
    CC_TRACE_LOG = 0x02,
    CC_TRACE_POPUP = 0x04,
    CC_TRACE_DEBUGGER = 0x08,
    CC_TRACE_SYSLOG = 0x10,
    CC_TRACE_LINE = 0x20,       // the line is a trace line
    CC_TRACE_ASSERTION = 0x40,  // the line is an assertion report
};

constexpr const char* CC_TRACE_CATEGORIES_SECTION = "Trace Categories";

// The category's outputs from its ";" list ("log", "stdout", "popup",
// "debugger", "syslog", case ignored; other words are ignored). A missing
// key or an item "on" stands for the log alone, and "log" is then written
// back for the category.
uint32_t TraceCategoryOutputs(const char* category);
// Writes the flags as the category's list, in the order log, stdout, popup,
// debugger, syslog.
void TraceWriteCategoryOutputs(const char* category, uint32_t flags);

// One trace line: "(%12.12s:%-4d)[%-8s] " with the source file's name, the
// line and the category, then the caller's formatted text (the library's
// engine, at most 65536 characters). Nothing while traces are off or the
// category has no outputs. The last error (errno) is kept.
void Trace(const char* category, const char* file, int line, const char* format, ...);
// One assertion report on the outputs of category "assert":
// "(%12.12s:%-4d)[%-8s] %s failed assertion (%s)\r\n" with the time stamp.
// Nothing while assertions are off or when *ignore or *busy is set; *busy is
// held while the report is made (either pointer may be null).
void TraceAssert(const char* expression, const char* file, int line, int* ignore, int* busy);
// Sends a finished line to its outputs: the log first (when the log cannot
// be opened the line goes nowhere), then stdout, the debugger, the popup.
void TraceEmit(const char* line, uint32_t flags, int* ignore);

// The boxes. No window system here: each writes its title and text to
// standard error. A box with a choice is answered on the console when
// standard input and standard error are a terminal (yes, no, cancel or their
// first letters, any case; an empty line takes the default button); it is
// answered Yes where nobody can answer: in an unattended run, without a
// terminal, or when input ends.
void TraceMessageBox(const char* line);
// Yes asks whether to ignore the assertion from now on (Yes sets *ignore),
// No ends the process with exit(1), Cancel goes on.
void TraceAssertDialog(const char* line, int* ignore);
// A silent or bundle run: nobody is there to answer a box.
void TraceSetUnattended(int on);
