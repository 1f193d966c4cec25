// platmemory.h - the heap made ready ahead of a burst of small allocations.
#pragma once

#include <cstddef>

namespace plat {

// Makes about the next `bytes` of the calling thread's small allocations
// come from memory that is already in place, at the cost of one system call
// instead of a page fault per page (which on the virtual machines we run on
// costs 10-40 us each: a markup tree of a thousand files took a thousand of
// them). At most `most` bytes (kMaxPrefault unless the caller knows its
// need, never beyond kMaxPrefaultBlock); memory the heap already holds free
// is not asked for again. From the first call on, the process's heap keeps
// what is freed and serves large blocks itself, so that what was made ready
// stays. Where the kernel has huge pages, the whole ones inside are made
// ready as such.
constexpr size_t kMaxPrefault = size_t(8) << 20;
// Below the size from which the heap maps a block of its own (which would
// go back to the system when freed).
constexpr size_t kMaxPrefaultBlock = size_t(24) << 20;

void PrefaultHeap(size_t bytes, size_t most = kMaxPrefault);

} // namespace plat
