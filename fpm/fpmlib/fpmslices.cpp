/*
 * Splits a range into shares, gives each but the first a thread, and joins them all before
 * returning.
 */
#include "fpmslices.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

void FPMInSlices(size_t count, size_t threads, const std::function<void(size_t, size_t)>& work)
{
    if (count == 0)
        return;
    // Rounded up, with 0 threads taken as 1: 10 items on 4 threads give shares of 3, so 0-3, 3-6,
    // 6-9 and 9-10.
    const size_t share = (count + std::max<size_t>(threads, 1) - 1) / std::max<size_t>(threads, 1);
    std::vector<std::thread> started;
    size_t from = share;
    for (; from < count; from += share) {
        try {
            started.emplace_back(work, from, std::min(from + share, count));
        } catch (const std::system_error&) {
            // from still points at the slice that got no thread.
            break;
        }
    }
    work(0, std::min(share, count));
    if (from < count)
        work(from, count);   // what no thread took
    for (std::thread& t : started)
        t.join();
}
