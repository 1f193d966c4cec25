// FPManager::SmartRemove: works out which packages go with the named one.
// A removal pass marks it, its slaves and what marked packages need (forced:
// also what depends on a marked package); a keep pass unmarks what an
// unmarked package still needs; what stays marked is removed at once.
#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmpackage.h"
#include "fpmpackageset.h"
#include "fpmprogress.h"
#include "fpmrecords.h"
#include "fpmstoreddatabase.h"

namespace {

// Marked with m: for m = 1 carrying a mark, for m = 0 carrying none.
bool HasMark(const FPMPackageSet& set, const char* name, int mark)
{
    return (set.IsMarked(name) == 1) == (mark == 1);
}

// P's "Dependencies", then a slave dependency per "Languages" entry.
int CollectDependencies(const FPMPackage& package, FPMDependencyList& deps)
{
    const int rc = package.GetDependencies(deps);
    return rc != FPM_ERR_OK ? rc : package.GetLanguageDependencies(deps);
}

} // namespace

int FPManager::SmartRemove(const char* name, FPMResultList* results, CcProgress* progress, int forced)
{
    if (Status() != FPM_ERR_OK)
        return Status();
    if (name == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMSetStages(progress, FPM_SMARTREMOVE_STAGES, 8);
    FPMSetStageLength(progress, 1);
    CcDynStringList marked;
    {
        // The set views database entries, which the remove below takes out.
        FPMPackageSet set(*m_database);
        set.ClearMarks();
        int rc = set.SetMark(name, 1);
        if (rc != FPM_ERR_OK) {
            FPMAppendNameRow(results, rc, name);
            return rc;
        }
        FPMStep(progress);
        FPMNextStage(progress);
        rc = MarkPass(set, 1, results, progress, name, forced);
        if (rc != FPM_ERR_OK)
            return rc;
        FPMNextStage(progress);
        rc = MarkPass(set, 0, results, progress, name, 0);
        if (rc != FPM_ERR_OK)
            return rc;
        FPMNextStage(progress);
        FPMSetStageLength(progress, 1);
        FPMPackageSetIterator it(set, FPM_SET_MARKED);
        FPMPackage package;
        while (it.Next(package) == 1)
            if (marked.Append(package.GetName()) != 0)
                return FPM_ERR_MEMORY;
    }
    FPMStep(progress);
    FPMNextStage(progress);
    const int rc = Remove(&marked, results, progress);
    FPMProgressDone(progress);
    return rc;
}

int FPManager::MarkPass(FPMPackageSet& set, int mark, FPMResultList* results, CcProgress* progress,
                        const char* name, int forced)
{
    FPMSetStageLength(progress, 5);
    // Forced: the packages that go because they depend on one that goes.
    CcDynStringList removal;
    if (forced != 0 && removal.Append(name) != 0)
        return FPM_ERR_MEMORY;
    const int on = mark == 1 ? 1 : 0;
    bool changed = true;
    while (changed) {
        changed = false;
        FPMStep(progress);
        FPMPackageSetIterator it(set, FPM_SET_ALL);
        FPMPackage package;
        while (it.Next(package) == 1) {
            FPMDependencyList deps;
            int rc = CollectDependencies(package, deps);
            if (rc != FPM_ERR_OK) {
                FPMAppendPackageRow(results, rc, package, "");
                return rc;
            }
            const char* pname = package.GetName();
            for (int32_t i = 0; i < deps.Count(); ++i) {
                const FPMDependency* dep = deps.GetAt(i);
                const char* dname = dep->name.GetBuffer();
                if (dep->slave != 0 || (forced != 0 && removal.Find(dname) >= 0)) {
                    // P goes with D.
                    if (!HasMark(set, dname, mark) || HasMark(set, pname, mark))
                        continue;
                    if ((rc = set.SetMark(pname, on)) != FPM_ERR_OK)
                        return rc;
                    changed = true;
                    if (forced != 0 && removal.Append(pname) != 0)
                        return FPM_ERR_MEMORY;
                    continue;
                }
                // P needs D.
                if (!HasMark(set, pname, mark) || HasMark(set, dname, mark))
                    continue;
                if (dep->name.CompareNoCase(name) == 0) {
                    const FPMResult row = FPM_RESULT(FPM_ERR_DEPENDENCY, dname, dep->version.GetBuffer(),
                                                     pname, package.GetDescription(nullptr), 0);
                    results->Append(&row);
                    return FPM_ERR_DEPENDENCY;
                }
                if ((rc = set.SetMark(dname, on)) != FPM_ERR_OK)
                    return rc;
                changed = true;
            }
        }
    }
    return FPM_ERR_OK;
}
