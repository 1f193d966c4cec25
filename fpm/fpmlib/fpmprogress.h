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
// A step of amount (0: only the cancel's answer).
bool FPMStepBy(CcProgress* progress, int32_t amount);
// A length in bytes as progress steps of kFPMProgressUnit bytes (rounded up,
// at least 1).
constexpr int64_t kFPMProgressUnit = 1024;
int32_t FPMProgressUnits(int64_t bytes);
bool FPMNextStage(CcProgress* progress);
bool FPMStepOrAbort(CcProgress* progress, FPMResultList* results);
bool FPMStepByOrAbort(CcProgress* progress, FPMResultList* results, int32_t amount);
bool FPMNextStageOrAbort(CcProgress* progress, FPMResultList* results);
// Called at the end of an operation; does nothing.
void FPMProgressDone(CcProgress* progress);
