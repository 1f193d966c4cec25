// platprocess.h - child processes. A child runs straight from an argument
// vector with posix_spawn, never through a shell. Its standard input is
// /dev/null, its working directory is set in the child alone (the caller's
// stays), and it keeps no descriptor of ours above 2. Output that nobody
// reads is drained, so a child never blocks on a full pipe.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// Splits a Windows command line as that system's C runtime does. The program
// token ends at the first blank outside double quotes; its quotes are dropped
// and backslashes are plain. In every later argument, 2n backslashes before a
// quote give n backslashes and the quote opens or closes a quoted run, 2n+1
// give n and a literal quote, other backslashes are plain, and inside a
// quoted run "" is a literal quote. Blanks are spaces and tabs.
// Leading blanks are skipped, so the program is always the first non-empty
// token (the Windows C runtime gives " test" an empty argv[0]). No step
// command can start with a blank anyway: the markup loader trims its texts.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// The host path of a program token. A token with a separator or a drive is
// mapped like any path (relative ones against workDir, a Windows-form
// directory, or the current directory when workDir is null or empty). A bare
// name is looked for in that directory, the machine's system32 and Windows
// directories, then the host PATH, and must be an executable regular file.
// A name without an extension is tried as written, then with ".exe".
// 0, or -1 with errno (ENOENT when nothing is found).
int FindProgram(const std::string& token, const char* workDir, std::string& hostPath);

struct RunOptions {
    const char* workDir = nullptr;   // Windows form; null or empty: the current directory
    bool wait = true;
    // With wait: stdout and stderr of the child, in the order written.
    // Without it (or when null) the output is thrown away.
    std::string* output = nullptr;
};

struct RunResult {
    bool exited = false;   // ended by exit (exitCode) or by a signal (signal)
    int exitCode = -1;
    int signal = 0;
};

// Runs argv[0] (a program token for FindProgram) with the other arguments
// exactly as given. 0 once the child has started and, with wait, ended (the
// result filled in); -1 with errno when nothing could be started or waiting
// failed. A child that is not waited for is reaped in the background.
int RunProcess(const std::vector<std::string>& argv, const RunOptions& options,
               RunResult* result);

// popen without a shell: mode "r" reads the child's stdout (its stdin is
// /dev/null), mode "w" writes its stdin; a 'b' or 't' after the letter is
// ignored. The other standard descriptors are the caller's. Null with errno
// when the line names no program or the child cannot be started.
FILE* POpen(const char* commandLine, const char* mode);
// Closes the stream and waits for its child: the exit code, or -1 for a
// stream POpen did not make, a failed wait or a child ended by a signal.
int PClose(FILE* stream);

} // namespace plat
