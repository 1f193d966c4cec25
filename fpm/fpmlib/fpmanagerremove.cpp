// FPManager::Remove: take the packages out of the database, check what
// still depends on them, run their PreRemove steps, remove their files, then
// commit or roll back both. It cannot be cancelled, and every pass reports
// all of its failures before the next pass is skipped.
#include <memory>
#include <vector>

#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmanagercommit.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmpackage.h"
#include "fpmprogress.h"
#include "fpmrecover.h"
#include "fpmstoreddatabase.h"
#include "transfs.h"

int FPManager::Remove(const CcDynStringList* names, FPMResultList* results, CcProgress* progress)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (names == nullptr || results == nullptr || names->Count() < 1)
        return FPM_ERR_ARGUMENT;
    FPMSetStageLength(progress, 3);
    const int32_t count = names->Count();
    // One object per name, at the same index. They outlive the database entries taken out below,
    // and the PreRemove steps, the file removal and the final rows all work from them.
    std::vector<std::unique_ptr<FPMPackage>> packages;
    for (int32_t i = 0; i < count; ++i)
        packages.emplace_back(new FPMPackage());
    FPMStep(progress);
    int result = FPM_ERR_OK;
    for (int32_t i = 0; i < count; ++i) {
        const int rc = m_database->Take(names->GetAt(i), *packages[i]);
        if (rc != FPM_ERR_OK) {
            FPMAppendNameRow(results, rc, names->GetAt(i));
            result = rc;
        }
    }
    FPMStep(progress);
    // The check runs only after every name has been taken out, so packages removed together do not
    // block each other: if B needs A and both are named, neither is left to complain.
    if (result == FPM_ERR_OK) {
        const int rc = m_database->CheckAllDependencies(*results);
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    FPMStep(progress);
    FPMNextStage(progress);
    FPMSetStageLength(progress, count);
    if (result == FPM_ERR_OK) {
        for (const auto& package : packages) {
            FPMStep(progress);
            const int rc = RunStep(*package, "PreRemove", results);
            // A failed PreRemove command does not stop the removal: RunStep has already appended
            // its row, and the code is kept out of the result. Other failures skip the file pass
            // and lead to the rollback.
            if (rc != FPM_ERR_OK && rc != FPM_ERR_SCRIPTFAILED) {
                FPMAppendPackageRow(results, rc, *package, "");
                result = rc;
            }
        }
    }
    // Created even when an earlier pass failed, since the rollback below needs a transaction too.
    Transfs transfs(FPMJournalPath().GetBuffer());
    FPMNextStage(progress);
    FPMSetStageLength(progress, count);
    if (result == FPM_ERR_OK) {
        for (const auto& package : packages) {
            const int rc = RemovePackageFiles(*package, transfs, results);
            if (rc != FPM_ERR_OK)
                result = rc;
            FPMStep(progress);
        }
    }
    FPMNextStage(progress);
    FPMSetStageLength(progress, 2);
    // The rollback also reloads the database, which brings back the entries taken out at the
    // start.
    if (result != FPM_ERR_OK)
        result = FPMRollBackBoth(transfs, *m_database, progress, result);
    else
        result = FPMCommitBoth(transfs, *m_database, progress, result);
    FPMStep(progress);
    // Success rows wait for the commit, so a package is not reported as removed when its files and
    // entry were put back.
    if (result == FPM_ERR_OK)
        for (const auto& package : packages)
            FPMAppendPackageRow(results, FPM_ERR_OK, *package, "");
    return result;
}
