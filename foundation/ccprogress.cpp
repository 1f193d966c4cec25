/*
 * Scales stage weights to a total with one common factor, rounding each through CcToNearestInt and
 * carrying what rounding lost into later entries.
 */
#include "ccprogress.h"

#include <algorithm>
#include <cmath>

CcProgress::~CcProgress() = default;

int32_t CcToNearestInt(double x)
{
    double r = std::floor(x + 0.5);
    if (!(r > INT32_MIN))
        return INT32_MIN;  // also NaN
    if (r >= INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(r);
}

void CcNormalizeWeights(int32_t* values, int32_t count, int32_t total)
{
    if (values == nullptr || count < 1)
        return;
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += values[i];
    // Values that already add up are left exactly as given.
    if (sum == total)
        return;
    if (sum == 0) {
        for (int32_t i = 0; i < count; ++i)
            values[i] = 1;
        sum = count;
    }
    // Single precision on purpose: the rounding of the carry depends on it.
    const float factor = static_cast<float>(total) / static_cast<float>(sum);
    float carry = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(values[i]) * factor;
        int32_t v = CcToNearestInt(x);
        carry = carry + x - static_cast<float>(v);
        const int32_t r = CcToNearestInt(carry);
        // Three equal weights for 100 are 33.33 each: the carry reaches 0.67 at the second, which
        // gives 33, 34, 33. A negative carry lowers no entry; it stays and offsets later gains.
        if (r > 0) {
            // The sum is formed in 64 bits because v may already be INT32_MAX.
            v = static_cast<int32_t>(std::min<int64_t>(int64_t{v} + r, INT32_MAX));
            carry = 0.0f;
        }
        values[i] = v;
    }
}
