// benchrun.h - running one timed step in a child process: the bench's own
// operations re-run this program with "op ..." (so the call alone is timed
// inside the child), tools are timed from spawn to exit. An op also
// reports its peak resident size.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct RunResult {
    bool ok = false;
    double seconds = 0;     // the child's own timer for an op, spawn to exit for a tool
    double peakMiB = 0;     // an op's peak resident size (VmHWM)
    std::string out;        // its standard output
};

// Runs argv (argv[0] searched in PATH), standard output captured, standard
// error passed through unless quiet; in cwd when one is given.
RunResult RunTool(const std::vector<std::string>& argv, bool quiet = false, const std::string& cwd = std::string());
// Runs this program with "op" and the arguments; the seconds are the first
// line the op prints.
RunResult RunOp(const std::vector<std::string>& args);
// Shell-free helpers for the set-up steps (untimed); they abort the bench
// when they fail.
void MustRun(const std::vector<std::string>& argv);
void RemoveTree(const std::string& path);
void CopyFile(const std::string& from, const std::string& to);
// Writes text to path whole: 0, or -1.
int WriteText(const std::string& path, const std::string& text);
// Prints "kvqbench: <message>" and gives -1, for a set-up step that failed.
int Fail(const std::string& message);

} // namespace bench
