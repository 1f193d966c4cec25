// The progress reporting that the manager's operations share. Each helper is
// a no-op answering true for a null sink; the "OrAbort" forms append a cancel
// row (25, empty texts) when the sink answers false.
#pragma once

#include <cstdint>

class CcProgress;
class FPMResultList;

bool FPMSetStages(CcProgress* progress, const int32_t* weights, int32_t count);
bool FPMSetStageLength(CcProgress* progress, int32_t length);
bool FPMStep(CcProgress* progress);
bool FPMNextStage(CcProgress* progress);
bool FPMStepOrAbort(CcProgress* progress, FPMResultList* results);
bool FPMNextStageOrAbort(CcProgress* progress, FPMResultList* results);
// Called at the end of an operation; does nothing.
void FPMProgressDone(CcProgress* progress);
