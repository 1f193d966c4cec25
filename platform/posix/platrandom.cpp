#include "platrandom.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/random.h>

namespace plat {

namespace {

// The kernel's bytes are drawn a pool at a time: a remove names a kept copy
// per file, and one system call per name was a tenth of its time. A forked
// child empties its copy of the pool, so that parent and child never hand
// out the same bytes.
constexpr size_t kPoolSize = 512;

struct Pool {
    std::mutex mutex;
    unsigned char bytes[kPoolSize];
    size_t left = 0;   // unused bytes at the end of bytes
};

Pool& ThePool()
{
    static Pool pool;
    return pool;
}

// The pool is held across a fork, so that the child's copy is whole and
// its lock free.
void HoldForFork()
{
    ThePool().mutex.lock();
}

void ReleaseInParent()
{
    ThePool().mutex.unlock();
}

void ForgetInChild()
{
    Pool& pool = ThePool();
    std::memset(pool.bytes, 0, sizeof pool.bytes);
    pool.left = 0;
    pool.mutex.unlock();
}

void WatchForks()
{
    ::pthread_atfork(HoldForFork, ReleaseInParent, ForgetInChild);
}

int Fill(unsigned char* p, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::getrandom(p + done, n - done, 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += static_cast<size_t>(r);
    }
    return 0;
}

} // namespace

int RandomBytes(void* out, size_t n)
{
    static std::once_flag watching;
    std::call_once(watching, WatchForks);
    unsigned char* p = static_cast<unsigned char*>(out);
    if (n > kPoolSize / 4)
        return Fill(p, n);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    while (n > 0) {
        if (pool.left == 0) {
            if (Fill(pool.bytes, kPoolSize) != 0)
                return -1;
            pool.left = kPoolSize;
        }
        const size_t take = n < pool.left ? n : pool.left;
        unsigned char* from = pool.bytes + kPoolSize - pool.left;
        std::memcpy(p, from, take);
        // Handed out once: wiped, so that no later reader of this memory
        // learns a name already given.
        std::memset(from, 0, take);
        pool.left -= take;
        p += take;
        n -= take;
    }
    return 0;
}

} // namespace plat
