// The records of a run of new files written ahead of their creates, one
// journal write for the run instead of one per file.
//
// Only files in a directory that this transaction made are written ahead:
// a record names a path that holds nothing yet, and nothing but this
// transaction puts anything there. A process killed before one of them is
// created leaves its record of a removal of what is not there, which the
// recovery counts as done, as it does for a step killed between its record
// and its change.
#include "transfs.h"

#include "fpmtestpoint.h"
#include "transfsjournalfile.h"
#include "transfslog.h"

namespace {

constexpr size_t kAheadRun = 64;   // records per write

bool IsCreate(const TransfsEntry& undo, const TransfsEntry& commit)
{
    return undo.type == TRANSFS_REMOVE_FILE && commit.type == TRANSFS_NOTHING;
}

} // namespace

bool Transfs::InMadeDirectory(const char* path) const
{
    const size_t length = DirectoryLength(path);
    return length > 0 && length == m_madeDir.size() && m_madeDir.compare(0, length, path, length) == 0;
}

int Transfs::Record(TransfsEntry& undo, const TransfsEntry& commit)
{
    // Taken only below the root it was written below: the record names it.
    if (m_aheadAt < m_ahead.size() && IsCreate(undo, commit) && m_ahead[m_aheadAt].path == undo.path.GetBuffer() &&
        m_aheadRoot == undo.root.GetBuffer()) {
        undo.record = m_ahead[m_aheadAt].record;
        if (++m_aheadAt == m_ahead.size()) {
            m_ahead.clear();
            m_aheadAt = 0;
        }
        FPMTestPointReached(FPMTestPoint::JournalRecord);
        return TRANSFS_OK;
    }
    const int code = CancelAhead();
    if (code != TRANSFS_OK)
        return code;
    if (IsCreate(undo, commit) && m_upcoming != nullptr && !m_aheadMissed && InMadeDirectory(undo.path.GetBuffer()))
        return RecordAhead(undo, commit);
    return m_file->AppendStep(undo, commit, undo.record);
}

int Transfs::RecordAhead(TransfsEntry& undo, const TransfsEntry& commit)
{
    const char* path = undo.path.GetBuffer();
    std::vector<const char*> upcoming;
    m_upcoming->Upcoming(path, kAheadRun - 1, upcoming);
    // The guesses that follow in the same directory, up to the first that
    // does not.
    const size_t length = DirectoryLength(path);
    std::vector<TransfsEntry> ahead;
    ahead.reserve(upcoming.size());
    for (const char* next : upcoming) {
        if (TransfsNoPath(next) || DirectoryLength(next) != length || m_madeDir.compare(0, length, next, length) != 0)
            break;
        ahead.emplace_back(TRANSFS_REMOVE_FILE, next);
        if (ahead.back().root.Assign(m_root.GetBuffer()) != 0)
            return TRANSFS_NOMEM;
    }
    if (ahead.empty())
        return m_file->AppendStep(undo, commit, undo.record);
    std::vector<const TransfsEntry*> pairs{&undo, &commit};
    for (const TransfsEntry& entry : ahead) {
        pairs.push_back(&entry);
        pairs.push_back(&commit);
    }
    std::vector<int64_t> offsets;
    const int code = m_file->AppendSteps(pairs, offsets);
    if (code != TRANSFS_OK)
        return code;
    undo.record = offsets[0];
    m_ahead.clear();
    m_aheadAt = 0;
    m_aheadRoot = undo.root.GetBuffer();
    for (size_t i = 0; i < ahead.size(); ++i)
        m_ahead.push_back(Ahead{ahead[i].path.GetBuffer(), offsets[i + 1]});
    FPMTestPointReached(FPMTestPoint::JournalRecord);
    return TRANSFS_OK;
}

int Transfs::CancelAhead()
{
    if (m_aheadAt >= m_ahead.size())
        return TRANSFS_OK;
    // A guess that failed is not made again.
    m_aheadMissed = true;
    std::vector<int64_t> offsets;
    for (size_t i = m_aheadAt; i < m_ahead.size(); ++i)
        offsets.push_back(m_ahead[i].record);
    m_ahead.clear();
    m_aheadAt = 0;
    return m_file != nullptr ? m_file->AppendCancels(offsets) : TRANSFS_OK;
}
