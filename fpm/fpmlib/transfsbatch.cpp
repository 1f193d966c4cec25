// Transfs::RemoveFiles: a package's files moved aside in runs, one journal
// write per run instead of one per file.
//
// A run's records are all written before its first rename. A process killed
// in the middle leaves records whose kept copy was never made: the recovery
// skips such a move back (a missing kept copy never costs the destination
// its file) and counts such a deletion as done, as it does for a step killed
// between its record and its change.
#include "transfs.h"

#include "ccpathtext.h"
#include "cctempname.h"
#include "fpmtestpoint.h"
#include "transfsjournalfile.h"
#include "transfslog.h"

namespace {

constexpr size_t kRunLength = 64;   // records per write

struct Pending {
    size_t index = 0;    // in the paths
    TransfsEntry undo;   // move the kept copy back
    TransfsEntry commit; // delete the kept copy
};

} // namespace

void Transfs::RemoveFiles(const std::vector<const char*>& paths, std::vector<int>& codes)
{
    ForgetLearnt();
    codes.assign(paths.size(), TRANSFS_OK);
    std::vector<Pending> run;
    run.reserve(kRunLength);
    const auto finishRun = [&] {
        if (run.empty())
            return;
        std::vector<int64_t> offsets(run.size(), -1);
        if (m_file != nullptr) {
            std::vector<const TransfsEntry*> pairs;
            for (const Pending& p : run) {
                pairs.push_back(&p.undo);
                pairs.push_back(&p.commit);
            }
            int written = CancelAhead();
            if (written == TRANSFS_OK)
                written = m_file->AppendSteps(pairs, offsets);
            if (written != TRANSFS_OK) {
                for (const Pending& p : run)
                    codes[p.index] = Fail(written);
                run.clear();
                return;
            }
        }
        for (size_t at = 0; at < run.size(); ++at) {
            Pending& p = run[at];
            const char* path = paths[p.index];
            p.undo.record = offsets[at];
            if (m_file != nullptr)
                FPMTestPointReached(FPMTestPoint::JournalRecord);
            // The rename refuses an existing name: a clash of the random
            // names costs a cancel record and RemoveFile's own tries.
            const int code = m_walk.Rename(Root(), path, p.undo.path.GetBuffer(), false) == 0 ? TRANSFS_OK
                                                                                           : ErrnoToCode();
            if (code == TRANSFS_OK) {
                codes[p.index] = Journal(p.undo, p.commit);
                continue;
            }
            const int cancelled = m_file != nullptr ? m_file->AppendCancel(offsets[at]) : TRANSFS_OK;
            if (cancelled != TRANSFS_OK) {
                // The journal now ends before this record: the rest of the
                // run has no records and is not moved.
                codes[p.index] = Fail(code);
                for (size_t rest = at + 1; rest < run.size(); ++rest)
                    codes[run[rest].index] = Fail(cancelled);
                break;
            }
            codes[p.index] = code == TRANSFS_EXISTS ? RemoveFile(path) : Fail(code);
        }
        run.clear();
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        const char* path = paths[i];
        plat::FileInfo saved;
        char kept[CC_MAX_PATH];
        // Anything but a plain writable file (a link, a directory, a missing
        // or read-only file) takes RemoveFile's way, in its turn.
        if (TransfsNoPath(path) || Status(path, saved) != TRANSFS_OK || saved.isLink || saved.isDir ||
            !saved.writable || CcTempCandidateName(kept, sizeof kept) == nullptr) {
            finishRun();
            codes[i] = RemoveFile(path);
            continue;
        }
        run.emplace_back();
        Pending& p = run.back();
        p.index = i;
        p.undo.type = TRANSFS_MOVE_BACK;
        p.undo.saved = saved;
        p.commit.type = TRANSFS_REMOVE_FILE;
        if (p.undo.path.Assign(kept) != 0 || p.undo.path2.Assign(path) != 0 || p.commit.path.Assign(kept) != 0 ||
            p.undo.root.Assign(m_root.GetBuffer()) != 0 || p.commit.root.Assign(m_root.GetBuffer()) != 0) {
            run.pop_back();
            codes[i] = Fail(TRANSFS_NOMEM);
            continue;
        }
        if (run.size() == kRunLength)
            finishRun();
    }
    finishRun();
}
