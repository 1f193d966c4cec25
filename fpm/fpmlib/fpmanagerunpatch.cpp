// FPManager::Unpatch: put back the files a patch replaced (from their
// backups) and remove the files it added, then undo the patch in the
// database entry. Stops at the first package that fails.
#include <cstring>

#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmanagercommit.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "fpmprogress.h"
#include "fpmregistry.h"
#include "fpmrecover.h"
#include "fpmstoreddatabase.h"
#include "installmap.h"
#include "markupnode.h"
#include "transfs.h"

namespace {

// Walks the entry's files that carry a "Backup": a filled one is moved back
// over the file, an empty one means the patch added the file, which goes.
// Both below the package's root, never through a link there.
int RestoreFiles(const FPMPackage& package, FPMRegistry& registry, Transfs& transfs, FPMResultList* results)
{
    CcString root;
    const int rooted = FPMInstallMap::ExpandRoot(package.GetNode(), registry, root);
    if (rooted != FPM_ERR_OK) {
        FPMAppendPackageRow(results, rooted, package, "");
        return rooted;
    }
    TransfsRootScope below(transfs, root.GetBuffer());
    const MarkupNode* files = fpmtree::Element(package.GetNode(), fpmhdr::kFiles);
    for (const MarkupNode* c = MarkupNode::GetFirstChild(files); c != nullptr; c = c->GetNextSibling()) {
        const MarkupNode* backup = fpmtree::Element(c, fpmhdr::kBackup);
        const char* path = fpmtree::ChildText(c, fpmhdr::kName);
        if (backup == nullptr || path == nullptr)
            continue;
        const char* kept = fpmtree::ChildText(backup, fpmhdr::kName);
        int rc;
        if (kept != nullptr && *kept != '\0')
            rc = transfs.MoveFile(kept, path, 1) == TRANSFS_OK ? FPM_ERR_OK : FPM_ERR_IO;
        else
            rc = FPManager::RemovePath(path, transfs);
        if (rc != FPM_ERR_OK) {
            FPMAppendPackageRow(results, rc, package, kept != nullptr ? kept : "");
            return rc;
        }
    }
    return FPM_ERR_OK;
}

} // namespace

int FPManager::Unpatch(const CcDynStringList* names, FPMResultList* results, CcProgress* progress)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (names == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMSetStages(progress, FPM_UNPATCH_STAGES, 1);
    FPMSetStageLength(progress, names->Count());
    Transfs transfs(FPMJournalPath().GetBuffer());
    int result = FPM_ERR_OK;
    for (int32_t i = 0; i < names->Count() && result == FPM_ERR_OK; ++i) {
        const char* name = names->GetAt(i);
        FPMPackage entry;
        result = m_database->FindPackage(name, entry);
        if (result != FPM_ERR_OK) {
            FPMAppendNameRow(results, result, name);
            break;
        }
        result = RestoreFiles(entry, *m_registry, transfs, results);
        // After a failure the rollback reloads the entry anyway, and undoing
        // it here would set modes on disk that no rollback puts back.
        if (result != FPM_ERR_OK)
            break;
        result = m_database->Unpatch(name);
        if (result != FPM_ERR_OK) {
            FPMAppendPackageRow(results, result, entry, "");
            break;
        }
        FPMAppendPackageRow(results, FPM_ERR_OK, entry, "");
        if (!FPMStepOrAbort(progress, results))
            result = FPM_ERR_ABORTED;
    }
    if (result != FPM_ERR_OK)
        result = FPMRollBackBoth(transfs, *m_database, nullptr, result);
    else
        result = FPMCommitBoth(transfs, *m_database, nullptr, result);
    FPMProgressDone(progress);
    return result;
}
