/*
 * Records a restart request as one line appended to a log file under the machine root; nothing
 * here restarts the host.
 */
#include "platrestart.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platio.h"
#include "platmachine.h"

namespace plat {

// Reports success without acquiring anything; RequestRestart does not depend on it.
int EnableShutdownPrivilege()
{
    return 0;
}

int RequestRestart(unsigned flags, unsigned reason)
{
    std::string root;
    if (MachineRoot(root) != 0)
        return -1;
    const std::time_t now = std::time(nullptr);
    struct tm local = {};
    char stamp[32] = "";
    // If the conversion fails, stamp stays empty and the request is still logged.
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char line[160];
    std::snprintf(line, sizeof line, "%s restart requested: flags 0x%08X, reason 0x%08X, process %ld\n", stamp,
                  flags, reason, static_cast<long>(::getpid()));
    const std::string path = root + "/" + kRebootLogName;
    // One write of one line: requests of several processes never mix.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const std::string text(line);
    const bool written = WriteAllRaw(fd, text.data(), text.size()) >= 0;
    // close may overwrite errno, so a failed write gets its own back; if only close failed, its
    // errno stands.
    const int e = errno;
    if (::close(fd) != 0 || !written) {
        if (!written)
            errno = e;
        return -1;
    }
    return 0;
}

} // namespace plat
