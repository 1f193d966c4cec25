// consolerun.h - running a console program as a user would, for tests: its
// standard input fed from a pipe, or a pseudo-terminal that answers each
// prompt once it has appeared and the program waits for input. Every run has
// a time limit; a program past it is killed and the run reports so.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct ConsoleResult {
    std::string output;     // stdout and stderr, in the order written
    bool timedOut = false;  // killed at the time limit
    bool exited = false;
    int exitCode = -1;
};

// Environment changes for a child: name and value, or name alone (an empty
// value) to remove the variable.
using EnvChanges = std::vector<std::pair<std::string, std::string>>;

// A child's environment: ours with the changes, as "NAME=value" entries.
std::vector<std::string> ChildEnvironment(const EnvChanges& changes);
// The strings' pointers for exec, ending in a null pointer.
std::vector<char*> ArgPointers(std::vector<std::string>& strings);

// Runs argv (argv[0] a host path) with input on its standard input, which
// ends after the input; stdout and stderr go to one pipe.
ConsoleResult RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                           int timeoutSeconds = 60, const EnvChanges& env = {});

// A program on a pseudo-terminal: standard input, output and error are the
// terminal (echo and line editing as a user's shell leaves them).
class PtyDriver {
public:
    PtyDriver() = default;
    ~PtyDriver();
    PtyDriver(const PtyDriver&) = delete;
    PtyDriver& operator=(const PtyDriver&) = delete;

    // typedAhead goes into the terminal before the program starts, as keys
    // pressed too early. False when the program could not be started.
    bool Start(const std::vector<std::string>& argv, const std::string& typedAhead = std::string());
    // Waits until prompt has appeared after the last answer's prompt and the
    // program waits for input, then types line and Enter. False at the
    // time limit or when the program ended first.
    bool Answer(const std::string& prompt, const std::string& line, int timeoutSeconds = 60);
    // Waits for the program to end (killing it at the time limit).
    ConsoleResult Finish(int timeoutSeconds = 60);

    const std::string& Output() const { return output_; }

private:
    // Reads what is there within waitMs; false once the terminal is closed.
    bool Pump(int waitMs);
    bool WaitsForInput() const;

    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    size_t searchFrom_ = 0;
};
