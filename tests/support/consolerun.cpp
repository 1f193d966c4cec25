/*
 * Runs a child program on pipes in a single call, or on a pseudo-terminal driven step by step, and
 * gathers its output and exit status. The pipe run feeds input and drains output in one poll loop,
 * so a full pipe on one side does not stall the other. The terminal form goes Start, Answer for
 * each prompt, then Finish; these share the master descriptor, the child's pid and the output so
 * far, which Pump alone extends.
 */
#include "consolerun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;


// Clamped at 0 because poll takes a negative timeout as "wait forever".
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Blocks until the child has ended. A child ended by a signal, as by the SIGKILL here, gives
// exited false and exitCode -1.
void Reap(pid_t pid, bool kill, ConsoleResult& result)
{
    if (kill)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
}

// Waits up to ms for the child to end: true when it has (and is reaped).
bool WaitEnded(pid_t pid, int ms, ConsoleResult& result)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exited = WIFEXITED(status);
            result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
            return true;
        }
        // Tested after waitpid, so ms 0 still takes one look at the child.
        if (Clock::now() >= deadline)
            return false;
        usleep(10000);
    }
}

} // namespace

// The pointers lead into the caller's strings, which must stay alive and unchanged until exec.
std::vector<char*> ArgPointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> ChildEnvironment(const EnvChanges& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The "=" is compared too: a change of PATH drops "PATH=/bin" but keeps "PATHEXT=x".
        for (const auto& change : changes)
            replaced = replaced || entry.compare(0, change.first.size() + 1, change.first + "=") == 0;
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto& change : changes) {
        if (!change.second.empty())
            env.push_back(change.first + "=" + change.second);
    }
    return env;
}


ConsoleResult RunWithInput(const std::vector<std::string>& argv, const std::string& input, int timeoutSeconds,
                           const EnvChanges& env)
{
    ConsoleResult result;
    // A child that stops reading early must not end us.
    signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    // Close-on-exec leaves the program only the dup2 copies. Holding in[1] as well, it would never
    // see its own input end.
    if (pipe2(in, O_CLOEXEC) != 0)
        return result;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return result;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> envStrings = ChildEnvironment(env);
    std::vector<char*> argp = ArgPointers(args);
    std::vector<char*> envp = ArgPointers(envStrings);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        execve(argp[0], argp.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, read on out[0] would never report the end of output.
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return result;
    }
    // A blocking write of long input could wait on a child that is itself waiting for its output
    // to be read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool open = true;
    while (open) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        const int ready = poll(fds, inFd >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            result.timedOut = true;
            break;
        }
        if (ready < 0 && errno != EINTR)
            break;
        // Any event counts, not just POLLIN: a hang-up must reach read too, whose 0 ends the loop.
        if (fds[0].revents != 0) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0)
                result.output.append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                open = false;
        }
        if (inFd >= 0 && fds[1].revents != 0) {
            // A write may take only part: if 65536 of 100000 bytes go in, the next round offers
            // the other 34464.
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                written = input.size();  // the child closed its input
            if (written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        close(inFd);
    close(out[0]);
    Reap(pid, result.timedOut, result);
    return result;
}

PtyDriver::~PtyDriver()
{
    if (pid_ > 0) {
        ConsoleResult ignored;
        Reap(pid_, true, ignored);
    }
    if (master_ >= 0)
        close(master_);
}

bool PtyDriver::Start(const std::vector<std::string>& argv, const std::string& typedAhead)
{
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Keys pressed before the program runs wait in the terminal's input queue.
    if (!typedAhead.empty() && write(master_, typedAhead.data(), typedAhead.size()) < 0)
        return false;
    std::vector<std::string> args = argv;
    std::vector<char*> argp = ArgPointers(args);
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2)
            close(slave);
        execv(argp[0], argp.data());
        _exit(127);
    }
    // With our copy closed, the program's side is the last one, and its closing shows up as a read
    // error on the master.
    close(slave);
    return pid_ > 0;
}

bool PtyDriver::Pump(int waitMs)
{
    pollfd fd = {master_, POLLIN, 0};
    // Silence within waitMs is not the end of the terminal, so it counts as still open.
    if (poll(&fd, 1, waitMs) <= 0)
        return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
        output_.append(buf, static_cast<size_t>(n));
        return true;
    }
    // EIO once the program has closed the terminal.
    return n < 0 && errno == EINTR;
}

// The program sits in a read of its standard input: the first field of
// /proc/<pid>/syscall is the number of the call it is blocked in, the
// second its first argument.
bool PtyDriver::WaitsForInput() const
{
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string fd;
    if (!(file >> number >> fd))
        return false;
    // The argument is compared as the hexadecimal text the kernel prints, so descriptor 0 is
    // "0x0".
    return number == SYS_read && fd == "0x0";
}

bool PtyDriver::Answer(const std::string& prompt, const std::string& line, int timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    size_t found = std::string::npos;
    while (Clock::now() < deadline) {
        const bool open = Pump(20);
        if (found == std::string::npos)
            found = output_.find(prompt, searchFrom_);
        if (found != std::string::npos && WaitsForInput()) {
            // The next search starts behind this prompt, so a repeated question needs a fresh
            // appearance: found at 10 with 6 characters, it resumes at 16.
            searchFrom_ = found + prompt.size();
            const std::string keys = line + "\n";
            return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        }
        if (!open)
            return false;
    }
    return false;
}

ConsoleResult PtyDriver::Finish(int timeoutSeconds)
{
    ConsoleResult result;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool ended = false;
    while (!ended && Clock::now() < deadline) {
        // Reading on while waiting keeps the program from blocking on a full terminal buffer; the
        // 20 ms also pace the loop.
        Pump(20);
        ended = WaitEnded(pid_, 0, result);
    }
    if (!ended) {
        result.timedOut = true;
        Reap(pid_, true, result);
    }
    // The pid is reaped and may be reused, so the destructor must not kill it.
    pid_ = -1;
    // What the program wrote last.
    for (;;) {
        const size_t before = output_.size();
        // Ends when the terminal is closed or 50 ms bring nothing new.
        if (!Pump(50) || output_.size() == before)
            break;
    }
    result.output = output_;
    return result;
}
