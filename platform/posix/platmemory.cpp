#include "platmemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

// Not under the address sanitizer (GCC names it one way, clang the other):
// its allocator keeps a heap of its own, which a freed block reaches only
// after its quarantine.
#if defined(__SANITIZE_ADDRESS__)
#define KVQ_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVQ_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(KVQ_OWN_ALLOCATOR)
#define KVQ_PREFAULT_HEAP 1
#endif

namespace plat {

#if defined(KVQ_PREFAULT_HEAP)
namespace {

// The heap keeps what is freed (no trim below this) and serves blocks up to
// this size itself, so that a prefaulted block, once freed, stays with the
// heap for the allocations that follow.
constexpr size_t kKeepFree = size_t(64) << 20;
constexpr size_t kHeapBlocks = size_t(32) << 20;

void KeepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeepFree));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapBlocks));
}

} // namespace
#endif

void PrefaultHeap(size_t bytes, size_t most)
{
#if defined(KVQ_PREFAULT_HEAP)
    static std::once_flag once;
    std::call_once(once, KeepFreedMemory);
    static_assert(kMaxPrefaultBlock < kHeapBlocks, "a prefault block must come from the heap");
    bytes = std::min(bytes, std::min(most, kMaxPrefaultBlock));
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (bytes < 4 * page)
        return;
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
#if defined(MADV_HUGEPAGE)
    // Where the block spans whole huge pages, each is made ready at once
    // instead of 512 small ones; a kernel without them refuses the advice.
    const uintptr_t huge = uintptr_t(2) << 20;
    const uintptr_t hugeFrom = (from + huge - 1) & ~(huge - 1);
    const uintptr_t hugeTo = to & ~(huge - 1);
    if (hugeTo > hugeFrom)
        ::madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
#endif
    // Pages already in place cost only their table walk; a kernel without
    // the advice refuses it, and the faults come one by one as before.
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    std::free(block);
#else
    (void)bytes;
    (void)most;
#endif
}

} // namespace plat
