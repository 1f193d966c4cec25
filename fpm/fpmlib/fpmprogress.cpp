/*
 * Forwards progress calls to an optional sink, where true means carry on. The null test sits in
 * the plain helpers, and the OrAbort forms build on them, going to Cancelled only after a false
 * answer.
 */
#include "fpmprogress.h"

#include <algorithm>
#include <climits>

#include "ccprogress.h"
#include "fpmcodes.h"
#include "fpmresult.h"

namespace {

// Returns false in both cases so that it can stand to the right of || and add the row without
// changing the answer.
bool Cancelled(FPMResultList* results)
{
    if (results != nullptr) {
        const FPMResult row = FPM_RESULT(FPM_ERR_ABORTED, "", "", "", "", 0);
        results->Append(&row);
    }
    return false;
}

} // namespace

bool FPMSetStages(CcProgress* progress, const int32_t* weights, int32_t count)
{
    return progress == nullptr || progress->SetStages(weights, count);
}

bool FPMSetStageLength(CcProgress* progress, int32_t length)
{
    return progress == nullptr || progress->SetCurrentStageLength(length);
}

bool FPMStep(CcProgress* progress)
{
    return FPMStepBy(progress, 1);
}

bool FPMStepBy(CcProgress* progress, int32_t amount)
{
    return progress == nullptr || progress->Step(amount);
}

int32_t FPMProgressUnits(int64_t bytes)
{
    // Adding one less than the unit rounds up: 1024 bytes give 1 step and 1025 give 2.
    const int64_t units = bytes > 0 ? (bytes + kFPMProgressUnit - 1) / kFPMProgressUnit : 1;
    // Clamped before the cast, so lengths beyond about 2 TiB give INT32_MAX instead of a wrapped
    // value.
    return static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX));
}

bool FPMNextStage(CcProgress* progress)
{
    return progress == nullptr || progress->NextStage();
}

bool FPMStepOrAbort(CcProgress* progress, FPMResultList* results)
{
    return FPMStepByOrAbort(progress, results, 1);
}

bool FPMStepByOrAbort(CcProgress* progress, FPMResultList* results, int32_t amount)
{
    return FPMStepBy(progress, amount) || Cancelled(results);
}

bool FPMNextStageOrAbort(CcProgress* progress, FPMResultList* results)
{
    return FPMNextStage(progress) || Cancelled(results);
}

void FPMProgressDone(CcProgress*)
{
}
