// A prefaulted heap serves the small allocations that follow without a page
// fault per page. Counted in faults, which a loaded machine does not change.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/resource.h>
#include <vector>

#include "platmemory.h"

namespace {

long MinorFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken by `bytes` of 64-byte pieces, each written, kept from `at`
// on in pieces (already in place, so that its own pages are not counted).
long FaultsOfSmallPieces(size_t bytes, std::vector<char*>& pieces, size_t at)
{
    const long before = MinorFaults();
    for (size_t done = 0; done < bytes; done += 64) {
        char* p = new char[64];
        std::memset(p, 1, 64);
        pieces[at++] = p;
    }
    return MinorFaults() - before;
}

TEST(PrefaultHeap, SmallAllocationsAfterItTakeNoFaultPerPage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    const size_t bytes = size_t(4) << 20;   // a thousand pages
    std::vector<char*> pieces(2 * bytes / 64, nullptr);
    plat::PrefaultHeap(bytes + bytes / 2);  // the pieces' own overhead included
    const long prefaulted = FaultsOfSmallPieces(bytes, pieces, 0);
    // Then as much again with no prefault: a fault per page or close to it.
    const long plain = FaultsOfSmallPieces(bytes, pieces, bytes / 64);
    for (char* p : pieces)
        delete[] p;
    EXPECT_LT(prefaulted, 50);
    EXPECT_GT(plain, 500);
}

TEST(PrefaultHeap, AskingBeyondTheCapOrForNothingIsHarmless)
{
    plat::PrefaultHeap(0);
    plat::PrefaultHeap(1);
    plat::PrefaultHeap(plat::kMaxPrefault * 64);
    char* p = new char[128];
    std::memset(p, 2, 128);
    EXPECT_EQ(p[127], 2);
    delete[] p;
}

} // namespace
