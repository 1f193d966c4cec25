#include "platspawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platdir.h"
#include "platpath.h"
#include "platprocess.h"

extern char** environ;

namespace plat {

namespace {

// posix_spawn's two records, released on every path.
class SpawnSetup {
public:
    SpawnSetup()
    {
        faOk_ = posix_spawn_file_actions_init(&fa_) == 0;
        attrOk_ = posix_spawnattr_init(&attr_) == 0;
    }
    ~SpawnSetup()
    {
        if (faOk_)
            posix_spawn_file_actions_destroy(&fa_);
        if (attrOk_)
            posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0, or an error number.
    int Build(const std::string& hostWorkDir, const SpawnIo& io)
    {
        if (!faOk_ || !attrOk_)
            return ENOMEM;
        const int want[3] = {io.in, io.out, io.err};
        int rc = 0;
        // Our descriptors move into place first, so that a /dev/null opened
        // on 0..2 afterwards cannot replace one of them before it is copied.
        for (int fd = 0; fd < 3 && rc == 0; ++fd)
            if (want[fd] >= 0)
                rc = posix_spawn_file_actions_adddup2(&fa_, want[fd], fd);
        for (int fd = 0; fd < 3 && rc == 0; ++fd)
            if (want[fd] == kStdNull)
                rc = posix_spawn_file_actions_addopen(&fa_, fd, "/dev/null",
                                                      fd == 0 ? O_RDONLY : O_WRONLY, 0);
        if (rc == 0)
            rc = posix_spawn_file_actions_addclosefrom_np(&fa_, 3);
        if (rc == 0 && !hostWorkDir.empty())
            rc = posix_spawn_file_actions_addchdir_np(&fa_, hostWorkDir.c_str());
        sigset_t none;
        sigset_t pipe;
        sigemptyset(&none);
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        if (rc == 0)
            rc = posix_spawnattr_setsigmask(&attr_, &none);
        if (rc == 0)
            rc = posix_spawnattr_setsigdefault(&attr_, &pipe);
        if (rc == 0)
            rc = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        return rc;
    }

    const posix_spawn_file_actions_t* Actions() const { return &fa_; }
    const posix_spawnattr_t* Attributes() const { return &attr_; }

private:
    posix_spawn_file_actions_t fa_;
    posix_spawnattr_t attr_;
    bool faOk_ = false;
    bool attrOk_ = false;
};

} // namespace

int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::string& hostWorkDir, const SpawnIo& io, pid_t& pid)
{
    SpawnSetup setup;
    int rc = setup.Build(hostWorkDir, io);
    if (rc == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (size_t i = 1; i < args.size(); ++i)
            argv.push_back(const_cast<char*>(args[i].c_str()));
        argv.push_back(nullptr);
        rc = posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                         argv.data(), environ);
    }
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return 0;
}

int PrepareSpawn(const std::vector<std::string>& args, const char* workDir,
                 std::string& program, std::string& hostWorkDir)
{
    if (args.empty()) {
        errno = ENOENT;
        return -1;
    }
    // The child starts in the machine's current directory unless told.
    std::string current;
    if ((!workDir || !*workDir) && GetCurrentDir(current) == 0)
        workDir = current.c_str();
    hostWorkDir.clear();
    // A host child writes where it starts, past the layer: never in the
    // program's own directory outside the machine (its read-only drive), so
    // such a child starts in the directory of drive C: instead.
    if (workDir && *workDir && ToHostPathForChange(workDir, hostWorkDir) != 0
        && (errno != EROFS || ToHostPath("C:\\", hostWorkDir) != 0))
        return -1;
    return FindProgram(args[0], workDir, program);
}

int WaitChild(pid_t pid, int& status)
{
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace plat
