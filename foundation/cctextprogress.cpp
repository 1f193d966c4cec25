#include "cctextprogress.h"

#include <algorithm>
#include <new>

namespace {

// An array for count entries: the held one when it has that count already.
int32_t* ArrayFor(int32_t* held, int32_t heldCount, int32_t count)
{
    if (held != nullptr && heldCount == count)
        return held;
    return new (std::nothrow) int32_t[static_cast<size_t>(count)];
}

void Adopt(int32_t*& held, int32_t& heldCount, int32_t* array, int32_t count)
{
    if (array != held) {
        delete[] held;
        held = array;
    }
    heldCount = count;
}

void Discard(const int32_t* held, int32_t* array)
{
    if (array != held)
        delete[] array;
}

} // namespace

CcTextProgress::CcTextProgress(FILE* stream)
    : m_stream(stream != nullptr ? stream : stdout),
      m_flag(0),
      m_stages(nullptr),
      m_numStages(-1),
      m_stageLengths(nullptr),
      m_numLengths(-1),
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
    delete[] m_stages;
    delete[] m_stageLengths;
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
    if (newStages == nullptr || numStages < 1)
        return false;
    int32_t* stages = ArrayFor(m_stages, m_numStages, numStages);
    int32_t* lengths = ArrayFor(m_stageLengths, m_numLengths, numStages);
    if (stages == nullptr || lengths == nullptr) {
        Discard(m_stages, stages);
        Discard(m_stageLengths, lengths);
        return false;
    }
    std::copy(newStages, newStages + numStages, stages);
    CcNormalizeWeights(stages, numStages, 100);
    std::fill(lengths, lengths + numStages, 1);
    Adopt(m_stages, m_numStages, stages, numStages);
    Adopt(m_stageLengths, m_numLengths, lengths, numStages);
    return true;
}

bool CcTextProgress::SetStageLengths(const int32_t* newLengths, int32_t numLengths)
{
    if (newLengths == nullptr || numLengths < 1)
        return false;
    int32_t* lengths = ArrayFor(m_stageLengths, m_numLengths, numLengths);
    int32_t* stages = m_stages != nullptr ? m_stages : ArrayFor(nullptr, -1, numLengths);
    if (stages == nullptr || lengths == nullptr) {
        Discard(m_stageLengths, lengths);
        Discard(m_stages, stages);
        return false;
    }
    std::copy(newLengths, newLengths + numLengths, lengths);
    Adopt(m_stageLengths, m_numLengths, lengths, numLengths);
    if (m_stages == nullptr) {
        std::copy(newLengths, newLengths + numLengths, stages);
        CcNormalizeWeights(stages, numLengths, 100);
        Adopt(m_stages, m_numStages, stages, numLengths);
    }
    return true;
}

bool CcTextProgress::SetCurrentStageLength(int32_t length)
{
    if (m_currentStage < m_numLengths) {
        m_stageLengths[m_currentStage] = length;
        Step(0);
    }
    return true;
}

bool CcTextProgress::Notify(int32_t)
{
    return true;
}

bool CcTextProgress::Step(int32_t amount)
{
    if (m_stages == nullptr)
        return true;  // nothing to measure against before the stages are known
    m_done = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_done} + amount, INT32_MIN, INT32_MAX));

    // The stage list may have shrunk under the current index: a stage beyond
    // it weighs nothing, and a stage without a length entry counts as length 1.
    const int32_t before = std::min(m_currentStage, m_numStages);
    double target = 0.0;
    for (int32_t i = 0; i < before; ++i)
        target += m_stages[i];
    const double weight = m_currentStage < m_numStages ? m_stages[m_currentStage] : 0;
    const int32_t length = m_currentStage < m_numLengths ? m_stageLengths[m_currentStage] : 1;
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
    if (m_currentStage < m_numStages - 1) {
        ++m_currentStage;
        Step(0);
    } else {
        DrawTo(100);
    }
    return true;
}

bool CcTextProgress::Reset()
{
    delete[] m_stages;
    m_stages = nullptr;
    m_numStages = -1;
    delete[] m_stageLengths;
    m_stageLengths = nullptr;
    m_numLengths = -1;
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
