/*
 * Runs a command with its input or output connected to a stdio stream. POpen records the child's
 * pid under the returned stream and PClose looks it up there, so a stream from POpen must be
 * closed with PClose or the child is never waited for. One mutex guards that map.
 */
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

#include "platprocess.h"
#include "platspawn.h"

namespace plat {

namespace {

std::mutex& ChildMutex()
{
    static std::mutex m;
    return m;
}

// The child of each stream POpen made.
std::map<FILE*, pid_t>& Children()
{
    static std::map<FILE*, pid_t> children;
    return children;
}

} // namespace

FILE* POpen(const char* commandLine, const char* mode)
{
    if (!commandLine || !mode || (mode[0] != 'r' && mode[0] != 'w')) {
        errno = EINVAL;
        return nullptr;
    }
    for (const char* p = mode + 1; *p; ++p) {
        if (*p != 'b' && *p != 't') {
            errno = EINVAL;
            return nullptr;
        }
    }
    bool reading = mode[0] == 'r';
    std::vector<std::string> args = SplitCommandLine(commandLine);
    std::string program;
    std::string workDir;
    if (PrepareSpawn(args, nullptr, program, workDir) != 0)
        return nullptr;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return nullptr;
    int ours = reading ? fds[0] : fds[1];
    int theirs = reading ? fds[1] : fds[0];
    SpawnIo io;
    io.in = reading ? kStdNull : theirs;
    io.out = reading ? theirs : kStdInherit;
    io.err = kStdInherit;
    pid_t pid = -1;
    int rc = Spawn(program, args, workDir, io, pid);
    // Saved because the closes below may change errno. Our copy of the child's end must go, or a
    // reader would never see end of file.
    int e = errno;
    ::close(theirs);
    if (rc != 0) {
        ::close(ours);
        errno = e;
        return nullptr;
    }
    FILE* stream = ::fdopen(ours, reading ? "r" : "w");
    if (!stream) {
        e = errno;
        ::close(ours);
        int status;
        WaitChild(pid, status);
        errno = e;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(ChildMutex());
    Children()[stream] = pid;
    return stream;
}

int PClose(FILE* stream)
{
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(ChildMutex());
        auto it = Children().find(stream);
        if (it == Children().end()) {
            errno = EINVAL;
            return -1;
        }
        pid = it->second;
        // Removed before fclose: afterwards the same FILE address could be handed to a new POpen,
        // whose entry would be lost.
        Children().erase(it);
    }
    // Closed before the wait, since a child reading its input may run until it sees end of file.
    std::fclose(stream);
    int status = 0;
    if (WaitChild(pid, status) != 0)
        return -1;
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace plat
