/*
 * Runs child processes and turns their outcome into a RunResult. Spawn does the work: it captures
 * standard output through a pipe, waits for the exit and takes the time. RunTool hands that result
 * on, RunOp replaces the time with the child's own figures, and MustRun, which RemoveTree and
 * CopyFile go through, exits the bench on failure.
 */
#include "benchrun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

RunResult Spawn(const std::vector<std::string>& argv, bool quiet, const std::string& cwd = std::string())
{
    RunResult result;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    // Flag 01 is O_WRONLY; only standard error is silenced, standard output is still captured.
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the read loop below would never see end of file.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return result;
    }
    char buf[4096];
    ssize_t n;
    // Drained before waitpid: a child with more output than the pipe holds would otherwise block
    // and never exit.
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        result.out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Death by a signal counts as failure too.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace

RunResult RunTool(const std::vector<std::string>& argv, bool quiet, const std::string& cwd)
{
    return Spawn(argv, quiet, cwd);
}

RunResult RunOp(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/proc/self/exe", "op"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult result = Spawn(argv, false);
    if (result.ok) {
        // Output "0.250000\n20480\n" gives 0.25 seconds and 20480 / 1024 = 20 MiB; atof stops at
        // the line's end.
        result.seconds = std::atof(result.out.c_str());
        const size_t second = result.out.find('\n');
        result.peakMiB = second != std::string::npos ? std::atof(result.out.c_str() + second + 1) / 1024.0 : 0;
    }
    return result;
}

void MustRun(const std::vector<std::string>& argv)
{
    const RunResult r = Spawn(argv, false);
    if (!r.ok) {
        std::string line;
        for (const auto& a : argv)
            line += a + " ";
        std::fprintf(stderr, "kvqbench: failed: %s\n", line.c_str());
        std::exit(1);
    }
}

void RemoveTree(const std::string& path)
{
    // With -f a path that does not exist is no error, and plain files are removed as well.
    MustRun({"rm", "-rf", path});
}

void CopyFile(const std::string& from, const std::string& to)
{
    MustRun({"cp", from, to});
}

int WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
    // Closing flushes, so a write error that shows only then is still seen by the test below.
    f.close();
    return f ? 0 : -1;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "kvqbench: %s\n", message.c_str());
    return -1;
}

} // namespace bench
