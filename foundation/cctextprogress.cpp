#include "cctextprogress.h"

#include <algorithm>

CcTextProgress::CcTextProgress(FILE* stream)
    : m_stream(stream != nullptr ? stream : stdout),
      m_flag(0),
      m_currentStage(0),
      m_done(0),
      m_marks(0)
{
    Reset();
    fprintf(m_stream, "0%% |----|----|----|----|----|----|----|----|----|----| 100%%\n   %c", '>');
    fflush(m_stream);
}

CcTextProgress::~CcTextProgress()
{
    fprintf(m_stream, "\n");
    fflush(m_stream);
}

bool CcTextProgress::SetFlag(bool value)
{
    m_flag = value ? 1 : 0;
    return true;
}

bool CcTextProgress::GetFlag()
{
    return m_flag != 0;
}

bool CcTextProgress::IsCancelled()
{
    return false;  // a console bar offers no way to cancel
}

bool CcTextProgress::SetStages(const int32_t* newStages, int32_t numStages)
{
    return m_stages.SetWeights(newStages, numStages);
}

bool CcTextProgress::SetStageLengths(const int32_t* newLengths, int32_t numLengths)
{
    return m_stages.SetLengths(newLengths, numLengths);
}

bool CcTextProgress::SetCurrentStageLength(int32_t length)
{
    if (m_stages.SetLength(m_currentStage, length))
        Step(0);
    return true;
}

bool CcTextProgress::Notify(int32_t)
{
    return true;
}

bool CcTextProgress::Step(int32_t amount)
{
    if (!m_stages.HasWeights())
        return true;  // nothing to measure against before the stages are known
    m_done = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_done} + amount, INT32_MIN, INT32_MAX));

    // The stage list may have shrunk under the current index: a stage beyond
    // it weighs nothing, and a stage without a length entry counts as length 1.
    const int32_t before = std::min(m_currentStage, m_stages.Count());
    double target = 0.0;
    for (int32_t i = 0; i < before; ++i)
        target += m_stages.Weight(i);
    const double weight = m_currentStage < m_stages.Count() ? m_stages.Weight(m_currentStage) : 0;
    const int32_t length = m_currentStage < m_stages.LengthCount() ? m_stages.Length(m_currentStage) : 1;
    if (length != 0)
        target += static_cast<double>(m_done) / length * weight;
    else
        target += weight;
    DrawTo(CcToNearestInt(static_cast<float>(target)));
    return true;
}

bool CcTextProgress::NextStage()
{
    m_done = 0;
    if (m_currentStage < m_stages.Count() - 1) {
        ++m_currentStage;
        Step(0);
    } else {
        DrawTo(100);
    }
    return true;
}

bool CcTextProgress::Reset()
{
    m_stages.Clear();
    m_flag = 0;
    m_currentStage = 0;
    m_done = 0;
    m_marks = 0;
    return true;
}

// Each mark stands for 2 %: the head '>' moves one column to the right and
// becomes '=' once the bar is full. The bar never moves backwards.
void CcTextProgress::DrawTo(int32_t percent)
{
    while (m_marks < 100 && int64_t{percent} - m_marks > 1) {
        fprintf(m_stream, "%c%c%c", 8, '-', '>');
        fflush(m_stream);
        m_marks += 2;
    }
    if (m_marks == 100) {
        fprintf(m_stream, "%c%c", 8, '=');
        fflush(m_stream);
    }
}
