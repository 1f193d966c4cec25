/*
 * Drives the selection for an install: CheckInstall offers the given files, selects each of them
 * and then has SelectDependencies fill the gaps. All files are offered before the first is
 * selected, so one that cannot be added stops the run with nothing selected. SelectDependencies
 * works in rounds of marking obsolete packages, checking the target set and selecting what is
 * missing, until nothing is missing, a selection fails or a round can bring nothing new. Rows
 * gathered on the way tell the caller what failed.
 */
#include <cstring>

#include "fpmanager.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmpackage.h"
#include "fpmprogress.h"
#include "fpmresult.h"
#include "fpmselect.h"
#include "fpmselecthistory.h"

namespace {

void AppendRow(FPMResultList& results, const FPMResult& row)
{
    results.Append(&row);
}

// The entry AddFromFile made for the file: the only one named after it.
// Null for none or several (a bundle, or a file offered twice): those are
// read from the file again.
MarkupNode* OfferedEntry(FPMDatabase& available, const char* file)
{
    MarkupNode* found = nullptr;
    FPMDatabaseIterator it(available);
    FPMPackage entry(static_cast<MarkupNode*>(nullptr));
    while (it.Next(entry) != 0) {
        const char* name = entry.GetFilename();
        if (name == nullptr || std::strcmp(name, file) != 0)
            continue;
        if (found != nullptr)
            return nullptr;
        found = entry.GetNode();
    }
    return found;
}

} // namespace

int FPMSelector::CheckInstall(const CcStringCollection& files, const CcStringCollection* reinstallCheck,
                              FPMResultList& results, FPManager* manager, CcProgress* progress)
{
    FPM_LOG("CheckInstall()...\n");
    FPMSelectorState& s = *m_state;
    // A selection against a database that did not load would plan every
    // installed package anew.
    int result = s.loadStatus;
    if (result == FPM_ERR_OK) {
        for (int32_t i = 0; i < files.Count(); ++i) {
            const char* file = files.GetAt(i);
            const int rc = s.available.AddFromFile(file);
            if (rc != FPM_ERR_OK) {
                AppendRow(results, FPM_RESULT(rc, "", "", file, "", 0));
                result = rc;
            }
        }
    }
    // By now every file has been tried, so each bad one has its row, but nothing is selected from
    // an incomplete offer.
    if (result != FPM_ERR_OK) {
        FPM_LOG("CheckInstall() Done %d\n", result);
        return result;
    }
    for (int32_t i = 0; i < files.Count(); ++i) {
        const char* file = files.GetAt(i);
        FPMPackage package;
        MarkupNode* offered = OfferedEntry(s.available, file);
        if (offered != nullptr)
            package.SetNode(offered);
        else
            package.LoadHeader(file);
        if (!package.IsOk()) {
            AppendRow(results, FPM_RESULT(package.Get(), "", "", file, "", 0));
            result = package.Get();
            continue;
        }
        const char* name = package.GetName();
        const char* version = package.GetVersion();
        // Without a name there is no installed copy to verify (a null name
        // would verify every package). No progress: its steps are counted here.
        const int forced =
            manager != nullptr && name != nullptr && manager->Verify(name, &results, nullptr, 0) == FPM_ERR_OK ? 0 : 1;
        if (!FPMStepOrAbort(progress, &results)) {
            result = FPM_ERR_ABORTED;
            break;
        }
        // With 1.0 installed and verified, a full 1.0 comes back as FPM_ERR_ALREADYINSTALLED; if
        // Verify fails, forced is 1 and the same 1.0 is selected again. Without a manager each
        // package is forced.
        const int rc = Select(name, version, forced);
        if (reinstallCheck != nullptr && name != nullptr && reinstallCheck->Find(name) >= 0 &&
            rc == FPM_ERR_OK && !package.IsPatch()) {
            AppendRow(results, FPM_RESULT(FPM_ERR_REINSTALL, name, version, file, package.GetDescription(nullptr), 0));
            // Ends the run at the first such package: later files are not selected and
            // dependencies are not resolved.
            result = FPM_ERR_REINSTALL;
            break;
        }
        if (rc != FPM_ERR_OK && rc != FPM_ERR_ALREADYINSTALLED) {
            AppendRow(results, FPM_RESULT(rc, name, version, file, package.GetDescription(nullptr), 0));
            // A downgrade is only reported; the other files and the dependencies still go ahead.
            // Another failure lets the loop go on but keeps SelectDependencies from running.
            if (rc != FPM_ERR_DOWNGRADE)
                result = rc;
        }
    }
    if (result == FPM_ERR_OK)
        result = SelectDependencies(results, nullptr);
    FPM_LOG("CheckInstall() Done %d\n", result);
    return result;
}

// Newly selected packages bring needs of their own, hence the rounds. If A needs B and B needs C,
// the first round selects B, the second C, and the third finds nothing missing and ends with
// FPM_ERR_OK.
int FPMSelector::SelectDependencies(FPMResultList& results, int* selected)
{
    FPM_LOG("SelectDependencies()...\n");
    if (selected != nullptr)
        *selected = 0;
    FPMSelectorState& s = *m_state;
    FPMSelectionHistory history;
    TargetCache targets;
    int result = FPM_ERR_OK;
    for (;;) {
        // Comes first in each round, since the packages selected in the round before may make
        // others obsolete and so change the target set checked next.
        result = MarkObsoletes(targets);
        if (result != FPM_ERR_OK)
            break;
        int rc = CurrentTarget(targets);
        if (rc != FPM_ERR_OK)
            return rc;
        FPMResultList missing;
        rc = targets.set->CheckAllDependencies(missing);
        if (rc == FPM_ERR_OK)
            break;
        if (rc != FPM_ERR_DEPENDENCY)
            return rc;
        // Back in a state seen before: selecting the same rows again would
        // change nothing, so what is missing stays missing.
        if (history.Repeats(s.selected, s.obsolete)) {
            for (int32_t i = 0; i < missing.Count(); ++i)
                if (missing.GetAt(i)->code == FPM_ERR_DEPENDENCY)
                    results.Append(missing.GetAt(i));
            result = FPM_ERR_DEPENDENCY;
            break;
        }
        bool failed = false;
        // A row that cannot be selected does not end this loop, so the caller gets all of them; a
        // conflict does.
        for (int32_t i = 0; i < missing.Count() && result != FPM_ERR_CONFLICT; ++i) {
            const FPMResult* row = missing.GetAt(i);
            if (row->code != FPM_ERR_DEPENDENCY)
                return row->code;
            bool changed = false;
            // FPM_ERR_OK may come back with nothing changed, for instance for a skipped patch. The
            // history test then ends a later round, where the loop would otherwise go on forever.
            rc = SelectChanging(row->name.GetBuffer(), row->version.GetBuffer(), 0, &changed);
            if (rc == FPM_ERR_CONFLICT) {
                AppendRow(results, FPM_RESULT(FPM_ERR_CONFLICT, row->name.GetBuffer(), row->version.GetBuffer(),
                                              row->file.GetBuffer(), row->description.GetBuffer(), row->extra));
                result = FPM_ERR_CONFLICT;
                failed = true;
            } else if (rc != FPM_ERR_OK) {
                results.Append(row);
                result = FPM_ERR_DEPENDENCY;
                failed = true;
            } else if (changed && selected != nullptr) {
                *selected = 1;
            }
        }
        if (failed)
            break;
    }
    FPM_LOG("SelectDependencies() Done.\n");
    return result;
}
