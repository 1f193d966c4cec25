// The console progress bar: a scale line and a head that moves one column
// for every 2 % of the work.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ccprogress.h"
#include "ccprogressstages.h"

class CcTextProgress : public CcProgress {
public:
    // Draws the scale at once; a null stream means standard output.
    explicit CcTextProgress(FILE* stream = nullptr);
    ~CcTextProgress() override;

    CcTextProgress(const CcTextProgress&) = delete;
    CcTextProgress& operator=(const CcTextProgress&) = delete;

    bool SetFlag(bool value) override;
    bool GetFlag() override;
    bool IsCancelled() override;
    bool SetStages(const int32_t* newStages, int32_t numStages) override;
    bool SetStageLengths(const int32_t* newLengths, int32_t numLengths) override;
    bool SetCurrentStageLength(int32_t length) override;
    bool Notify(int32_t value) override;
    bool Step(int32_t amount) override;
    bool NextStage() override;
    bool Reset() override;

private:
    void DrawTo(int32_t percent);

    FILE* m_stream;
    unsigned char m_flag;
    CcProgressStages m_stages;
    int32_t m_currentStage;
    int32_t m_done;
    int32_t m_marks;
};
