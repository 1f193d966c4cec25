// Child processes started from a Windows command line, and logons.
#pragma once

#include <cstdio>

// Runs the command line: the program is its first token (quote a path that
// holds blanks), searched as the original system does, and the rest are its
// arguments by that system's quoting rules. No shell runs it. The child
// reads nothing and its output is thrown away. With wait: its exit code once
// it has ended, -1 when it was ended by a signal or waiting failed; without:
// 0 once it runs. -1 for a null or empty command line or when it cannot be
// started.
int CcRunProcess(const char* commandLine, int wait);
// The same in the working directory workDir (null or empty: the current
// one), set for the child alone.
int CcRunProcessInDir(const char* commandLine, int wait, const char* workDir);

// popen of the command line, without a shell (mode "r" or "w"), and its
// pclose (the child's exit code, or -1), each under the process-wide popen
// mutex.
FILE* CcPOpen(const char* commandLine, const char* mode);
int CcPClose(FILE* stream);

// Logging on as another user and impersonating them is not offered: 0.
int CcLogonUser(const char* user, const char* password, const char* domain);
