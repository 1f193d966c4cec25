/*
 * Fills a buffer from getrandom, looping because one call may deliver fewer bytes than asked.
 */
#include "platrandom.h"

#include <cerrno>
#include <sys/random.h>

namespace plat {

int RandomBytes(void* out, size_t n)
{
    unsigned char* p = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::getrandom(p + done, n - done, 0);
        if (r < 0) {
            // Interrupted by a signal before any byte came: ask again.
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<size_t>(r);
    }
    return 0;
}

} // namespace plat
