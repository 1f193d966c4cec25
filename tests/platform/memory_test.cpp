// A prefaulted heap serves the small allocations that follow without a page
// fault per page. Counted in faults, which a loaded machine does not change.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>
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

// The faults that `bytes` of small pieces take in a child of this process
// (a heap of its own from the fork on) after a prefault of `prefault`
// bytes bounded by `most`; -1 when the child fails.
long ChildFaults(size_t prefault, size_t most, size_t bytes)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        plat::PrefaultHeap(prefault, most);
        std::vector<char*> pieces(bytes / 64, nullptr);
        const long faults = FaultsOfSmallPieces(bytes, pieces, 0);
        const bool written = ::write(out[1], &faults, sizeof faults) == static_cast<ssize_t>(sizeof faults);
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    long faults = -1;
    if (child < 0 || ::read(out[0], &faults, sizeof faults) != static_cast<ssize_t>(sizeof faults))
        faults = -1;
    ::close(out[0]);
    int status = 0;
    if (child > 0 && (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        faults = -1;
    return faults;
}

struct BoundCase {
    const char* what;
    size_t prefault;
    size_t most;
    size_t bytes;      // of pieces after it
    long fewerThan;    // their faults; 0: no bound
    long moreThan;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.what; }

class PrefaultHeapBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PrefaultHeapBound, MakesReadyUpToItsBound)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    const BoundCase& c = GetParam();
    const long faults = ChildFaults(c.prefault, c.most, c.bytes);
    ASSERT_GE(faults, 0);
    if (c.fewerThan > 0) {
        EXPECT_LT(faults, c.fewerThan);
    }
    EXPECT_GT(faults, c.moreThan);
}

constexpr size_t kMiB = size_t(1) << 20;

// 14 MiB of pieces take about 4500 pages with their overhead, those beyond
// a bound of 8 MiB about 2900.
INSTANTIATE_TEST_SUITE_P(Bounds, PrefaultHeapBound, ::testing::Values(
    BoundCase{"none: a fault per page", 0, plat::kMaxPrefault, 14 * kMiB, 0, 2000},
    BoundCase{"within the default bound", 12 * kMiB, plat::kMaxPrefault, 4 * kMiB, 50, -1},
    BoundCase{"beyond the default bound", 21 * kMiB, plat::kMaxPrefault, 14 * kMiB, 0, 1000},
    BoundCase{"within a larger bound asked for", 21 * kMiB, plat::kMaxPrefaultBlock, 14 * kMiB, 50, -1},
    BoundCase{"beyond the block bound", 64 * kMiB, 64 * kMiB, 30 * kMiB, 0, 1000}));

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
