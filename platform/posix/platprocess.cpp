// The runner waits for its child with a pidfd beside the output pipe: the
// child's end, not the pipe's EOF, ends the wait, since a daemon the child
// starts may keep the pipe open for ever.
#include "platprocess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platio.h"
#include "platspawn.h"

namespace plat {

namespace {

// Without pidfds the runner looks at the child this often.
constexpr int kPollMs = 20;

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads what the pipe holds now; closes it at EOF or on an error.
void ReadAvailable(int& fd, std::string* sink)
{
    char buf[8192];
    while (fd >= 0) {
        ssize_t n = ReadRetry(fd, buf, sizeof buf);
        if (n > 0) {
            if (sink)
                sink->append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        CloseIfOpen(fd);
    }
}

// Drains the pipe until the child has ended. True when the child was reaped
// here (status filled), false when it is still to be waited for.
bool DrainUntilExit(pid_t pid, int& readFd, std::string* sink, int& status)
{
    // A raw call: this glibc's <sys/pidfd.h> lacks C linkage for C++.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool reaped = false;
    while (readFd >= 0) {
        struct pollfd fds[2] = {{readFd, POLLIN, 0}, {pidfd, POLLIN, 0}};
        int rc = ::poll(fds, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : kPollMs);
        if (rc < 0 && errno != EINTR)
            break;
        ReadAvailable(readFd, sink);
        bool ended = false;
        if (pidfd >= 0)
            ended = rc > 0 && (fds[1].revents & POLLIN) != 0;
        else
            ended = reaped = ::waitpid(pid, &status, WNOHANG) == pid;
        if (ended) {
            ReadAvailable(readFd, sink);
            break;
        }
    }
    CloseIfOpen(readFd);
    CloseIfOpen(pidfd);
    return reaped;
}

void* Reap(void* arg)
{
    int status;
    WaitChild(static_cast<pid_t>(reinterpret_cast<intptr_t>(arg)), status);
    return nullptr;
}

// A child nobody waits for is reaped by a detached thread, so no zombie is
// left behind. Without a thread it stays a zombie until we exit.
void ReapInBackground(pid_t pid)
{
    pthread_t thread;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_create(&thread, &attr, Reap, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
    pthread_attr_destroy(&attr);
}

void Fill(int status, RunResult* result)
{
    if (!result)
        return;
    *result = RunResult();
    if (WIFEXITED(status)) {
        result->exited = true;
        result->exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result->signal = WTERMSIG(status);
    }
}

} // namespace

int RunProcess(const std::vector<std::string>& argv, const RunOptions& options,
               RunResult* result)
{
    if (result)
        *result = RunResult();
    std::string program;
    std::string workDir;
    if (PrepareSpawn(argv, options.workDir, program, workDir) != 0)
        return -1;
    SpawnIo io;
    pid_t pid = -1;
    if (!options.wait) {
        if (Spawn(program, argv, workDir, io, pid) != 0)
            return -1;
        ReapInBackground(pid);
        return 0;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    io.out = io.err = pipeFds[1];
    int rc = Spawn(program, argv, workDir, io, pid);
    int e = errno;
    ::close(pipeFds[1]);
    int readFd = pipeFds[0];
    if (rc != 0) {
        ::close(readFd);
        errno = e;
        return -1;
    }
    ::fcntl(readFd, F_SETFL, O_NONBLOCK);
    int status = 0;
    if (!DrainUntilExit(pid, readFd, options.output, status) && WaitChild(pid, status) != 0)
        return -1;
    Fill(status, result);
    return 0;
}

} // namespace plat
