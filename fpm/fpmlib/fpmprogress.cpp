#include "fpmprogress.h"

#include "ccprogress.h"
#include "fpmcodes.h"
#include "fpmresult.h"

namespace {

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
    return progress == nullptr || progress->Step(1);
}

bool FPMNextStage(CcProgress* progress)
{
    return progress == nullptr || progress->NextStage();
}

bool FPMStepOrAbort(CcProgress* progress, FPMResultList* results)
{
    return FPMStep(progress) || Cancelled(results);
}

bool FPMNextStageOrAbort(CcProgress* progress, FPMResultList* results)
{
    return FPMNextStage(progress) || Cancelled(results);
}

void FPMProgressDone(CcProgress*)
{
}
