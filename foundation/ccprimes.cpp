/*
 * Finds primes with a fresh sieve on each call; PrimeBucketCount repeats LargestPrimeAtMost with
 * growing bounds until the prime exceeds b.
 */
#include "ccprimes.h"

#include <cstdlib>
#include <cstring>
#include <limits>

int32_t LargestPrimeAtMost(int32_t n)
{
    if (n <= 1)
        return n;
    // Sieve of Eratosthenes: composite[i] != 0 marks a composite i.
    unsigned char* composite = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
    if (composite == nullptr)
        return -1;
    // The 64-bit index keeps i * i from overflowing. Marking starts at i * i because smaller
    // multiples have a smaller prime factor.
    for (int64_t i = 2; i * i <= n; ++i) {
        if (composite[i] != 0)
            continue;
        for (int64_t j = i * i; j <= n; j += i)
            composite[j] = 1;
    }
    int32_t p = n;
    while (p > 2 && composite[p] != 0)
        --p;
    std::free(composite);
    return p;
}

int32_t PrimeBucketCount(int32_t a, int32_t b)
{
    for (;;) {
        int32_t p = LargestPrimeAtMost(a);
        // A negative a also ends here, as it comes back unchanged.
        if (p < 0)
            return -1;
        // With a = 10 and b = 7 the prime 7 is not enough; a grows by 1 and 11 is returned.
        if (p > b)
            return p;
        int32_t step = a / 10 > 1 ? a / 10 : 1;
        if (a > std::numeric_limits<int32_t>::max() - step)
            return -1;
        a += step;
    }
}
