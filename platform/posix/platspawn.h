// platspawn.h - the spawn step shared by the process runner and POpen (not
// for callers above the layer).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

// What the child's descriptors 0, 1 and 2 become: /dev/null, the caller's
// own, or a descriptor of ours (dup'ed into place).
constexpr int kStdNull = -1;
constexpr int kStdInherit = -2;

struct SpawnIo {
    int in = kStdNull;
    int out = kStdNull;
    int err = kStdNull;
};

// Starts program (a host path, also the child's argv[0]) with args[1..] in
// hostWorkDir (empty: ours), with an empty signal mask and SIGPIPE at its
// default. Every descriptor above 2 is closed in the child. 0 with pid, or
// -1 with errno.
int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::string& hostWorkDir, const SpawnIo& io, pid_t& pid);

// Resolves args[0] with FindProgram and maps workDir: 0, or -1 with errno.
int PrepareSpawn(const std::vector<std::string>& args, const char* workDir,
                 std::string& program, std::string& hostWorkDir);

// waitpid without EINTR: 0 with the status, or -1 with errno.
int WaitChild(pid_t pid, int& status);

} // namespace plat
