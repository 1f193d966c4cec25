#include "platthread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

long CurrentThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

int SetThreadNice(long threadId, int nice)
{
    // On Linux the nice value is per thread: PRIO_PROCESS with a thread id
    // sets just that thread.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0 ? 0 : -1;
}

} // namespace plat
