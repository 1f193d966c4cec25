// Work over a long list split between a few threads.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(from, to) over [0, count) in up to threads contiguous slices
// side by side, the caller's thread taking the first; where no thread can
// be had, the caller does what is left. Returns once every slice is done.
void FPMInSlices(size_t count, size_t threads, const std::function<void(size_t, size_t)>& work);
