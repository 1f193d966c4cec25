// The abstract progress sink of long operations, and the weight arithmetic
// that every sink shares.
#pragma once

#include <cstdint>

// Long operations report through this interface and learn from it whether the
// user has cancelled. Work is split into stages with relative weights; each
// stage has a length in its own units. A caller may pass a null sink.
class CcProgress {
public:
    virtual ~CcProgress();

    virtual bool SetFlag(bool value) = 0;
    virtual bool GetFlag() = 0;
    virtual bool IsCancelled() = 0;
    virtual bool SetStages(const int32_t* newStages, int32_t numStages) = 0;
    virtual bool SetStageLengths(const int32_t* newLengths, int32_t numLengths) = 0;
    virtual bool SetCurrentStageLength(int32_t length) = 0;
    virtual bool Notify(int32_t value) = 0;
    // Step and NextStage answer false once the user has cancelled.
    virtual bool Step(int32_t amount) = 0;
    virtual bool NextStage() = 0;
    virtual bool Reset() = 0;
};

// floor(x + 0.5), held to the int32_t range.
int32_t CcToNearestInt(double x);

// Scales count values so that they add up to about total (rounding carries
// only upwards, so the sum may end a little above it). Values that add up to
// 0 give no scale and are taken as equal weights.
void CcNormalizeWeights(int32_t* values, int32_t count, int32_t total);
