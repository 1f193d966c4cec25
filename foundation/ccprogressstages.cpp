/*
 * Keeps stage weights and stage lengths in two owned arrays, each with its own count. The setters
 * first get all the arrays they need from ArrayFor, which may hand back the held one. If one is
 * missing, Discard frees the new ones and the old state stands; otherwise the arrays are filled
 * and Adopt takes them over.
 */
#include "ccprogressstages.h"

#include <algorithm>
#include <new>

#include "ccprogress.h"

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
    // When the held array was reused, freeing it here would destroy the data just written.
    if (array != held) {
        delete[] held;
        held = array;
    }
    heldCount = count;
}

void Discard(const int32_t* held, int32_t* array)
{
    // The held array still belongs to the object after a failure, so just a new one is freed.
    if (array != held)
        delete[] array;
}

} // namespace

CcProgressStages::~CcProgressStages()
{
    Clear();
}

bool CcProgressStages::SetWeights(const int32_t* weights, int32_t count)
{
    if (weights == nullptr || count < 1)
        return false;
    // Both arrays are obtained before either is written, since a reused one is overwritten in
    // place and could not be restored.
    int32_t* stages = ArrayFor(m_weights, m_count, count);
    int32_t* lengths = ArrayFor(m_lengths, m_lengthCount, count);
    if (stages == nullptr || lengths == nullptr) {
        Discard(m_weights, stages);
        Discard(m_lengths, lengths);
        return false;
    }
    std::copy(weights, weights + count, stages);
    CcNormalizeWeights(stages, count, 100);
    std::fill(lengths, lengths + count, 1);
    Adopt(m_weights, m_count, stages, count);
    Adopt(m_lengths, m_lengthCount, lengths, count);
    return true;
}

bool CcProgressStages::SetLengths(const int32_t* lengths, int32_t count)
{
    if (lengths == nullptr || count < 1)
        return false;
    int32_t* held = ArrayFor(m_lengths, m_lengthCount, count);
    // Existing weights stay even when count differs from theirs, so Count and LengthCount may
    // disagree. Passing null makes ArrayFor allocate.
    int32_t* stages = m_weights != nullptr ? m_weights : ArrayFor(nullptr, -1, count);
    if (stages == nullptr || held == nullptr) {
        Discard(m_lengths, held);
        Discard(m_weights, stages);
        return false;
    }
    std::copy(lengths, lengths + count, held);
    Adopt(m_lengths, m_lengthCount, held, count);
    if (m_weights == nullptr) {
        std::copy(lengths, lengths + count, stages);
        CcNormalizeWeights(stages, count, 100);
        Adopt(m_weights, m_count, stages, count);
    }
    return true;
}

bool CcProgressStages::SetLength(int32_t stage, int32_t length)
{
    if (m_lengths == nullptr || stage < 0 || stage >= m_lengthCount)
        return false;
    m_lengths[stage] = length;
    return true;
}

void CcProgressStages::Clear()
{
    delete[] m_weights;
    // Null pointers and counts of -1 restore the initial state, so a second Clear or the
    // destructor finds nothing to free.
    m_weights = nullptr;
    m_count = -1;
    delete[] m_lengths;
    m_lengths = nullptr;
    m_lengthCount = -1;
}
