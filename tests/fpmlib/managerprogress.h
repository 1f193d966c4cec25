// managerprogress.h - a progress sink for the package-manager tests that
// cancels once a given stage is reached: every Step and NextStage answers
// false from then on. Stage 1 or less cancels from the start.
#pragma once

#include "ccprogress.h"

class CancelAtStage : public CcProgress {
public:
    explicit CancelAtStage(int stage) : m_stage(stage), m_cancelled(stage <= 1) {}
    bool SetFlag(bool) override { return true; }
    bool GetFlag() override { return false; }
    bool IsCancelled() override { return m_cancelled; }
    bool SetStages(const int32_t*, int32_t) override { return true; }
    bool SetStageLengths(const int32_t*, int32_t) override { return true; }
    bool SetCurrentStageLength(int32_t) override { return true; }
    bool Notify(int32_t) override { return true; }
    bool Step(int32_t) override { return !m_cancelled; }
    bool NextStage() override
    {
        if (++m_current == m_stage)
            m_cancelled = true;
        return !m_cancelled;
    }
    bool Reset() override { return true; }

private:
    int m_stage;
    int m_current = 1;
    bool m_cancelled;
};
