// Prime bucket counts for the hash tables.
#pragma once

#include <cstdint>

// The largest prime <= n; n itself for n <= 1; -1 when the sieve cannot be
// allocated.
int32_t LargestPrimeAtMost(int32_t n);

// The largest prime <= a that is greater than b; when there is none, the
// bound a is widened by 10 % (at least 1) until there is. -1 on failure.
int32_t PrimeBucketCount(int32_t a, int32_t b);
