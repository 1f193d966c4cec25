// The stages of a progress sink, as CcProgress's SetStages and
// SetStageLengths give them: each stage's weight (the weights are shares of
// 100) and its length in steps. The console bar and the wizard's proxy keep
// theirs in one; each measures its own way.
#pragma once

#include <cstdint>

class CcProgressStages {
public:
    CcProgressStages() = default;
    ~CcProgressStages();

    CcProgressStages(const CcProgressStages&) = delete;
    CcProgressStages& operator=(const CcProgressStages&) = delete;

    // Weights normalized to 100, every length 1. False for no stage or when
    // memory runs out; the stages stay as they were then.
    bool SetWeights(const int32_t* weights, int32_t count);
    // The lengths; without weights yet the lengths are the weights as well.
    bool SetLengths(const int32_t* lengths, int32_t count);
    // One stage's length: false when the lengths hold no entry for it.
    bool SetLength(int32_t stage, int32_t length);
    void Clear();

    bool HasWeights() const { return m_weights != nullptr; }
    // -1 while none were set.
    int32_t Count() const { return m_count; }
    int32_t LengthCount() const { return m_lengthCount; }
    int32_t Weight(int32_t stage) const { return m_weights[stage]; }
    int32_t Length(int32_t stage) const { return m_lengths[stage]; }

private:
    int32_t* m_weights = nullptr;
    int32_t m_count = -1;
    int32_t* m_lengths = nullptr;
    int32_t m_lengthCount = -1;
};
