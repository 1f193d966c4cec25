// Where a path really lies: the links on its way followed to the deepest
// entry that exists.
#include "platinside.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platmachine.h"
#include "platpath.h"

namespace plat {

int LiesInsideMachine(const char* winPath)
{
    std::string host;
    std::string root;
    if (ToHostPath(winPath, host) != 0 || MachineRoot(root) != 0)
        return -1;
    // What does not exist yet is made below the deepest entry that does.
    std::string at = host;
    struct stat st;
    while (::lstat(at.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return -1;
        const size_t slash = at.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return 0;
        at.erase(slash);
    }
    char real[PATH_MAX];
    // A link that leads nowhere leads to nothing inside.
    if (::realpath(at.c_str(), real) == nullptr)
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? 0 : -1;
    const std::string place(real);
    if (root == "/")
        return 1;
    return place == root || (place.size() > root.size() && place.compare(0, root.size(), root) == 0
                             && place[root.size()] == '/')
        ? 1
        : 0;
}

} // namespace plat
