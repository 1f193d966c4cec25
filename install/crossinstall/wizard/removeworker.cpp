/*
 * Removes packages by name, one after another, and reports through the record it shares with the
 * starter: label text, progress, results and counts.
 */
#include "removeworker.h"

#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "workerlabel.h"

uint32_t RemoveWorker(void* record)
{
    auto* args = static_cast<RemoveThreadArgs*>(record);
    FPMResultList query;
    int code = FPM_ERR_OK;
    // Holds how many names follow the current one: with three names removed in turn it goes 2, 1,
    // 0, and the loop ends at 0.
    args->remaining = args->names.Count() - 1;
    for (int32_t i = 0; i < args->names.Count(); ++i) {
        const char* name = args->names.GetAt(i);
        // An empty name would query, and so remove, the installed packages.
        if (name == nullptr || *name == '\0')
            continue;
        query.RemoveAll();
        if (FPM::Query(name, &query, nullptr) != FPM_ERR_OK)
            continue;
        if (query.Count() > 0)
            SetLabelText(args->statusLabel,
                         PackageLabelText(args->statusPrefix, query.GetAt(0)->description.GetBuffer()));
        if (args->progress != nullptr)
            args->progress->Reset();
        code = args->bSmart ? FPM::SmartRemove(name, &args->results, args->progress)
                            : FPM::ForcedSmartRemove(name, &args->results, args->progress);
        if (args->progress != nullptr)
            args->progress->Finish();
        if (code == FPM_ERR_OK)
            ++args->removed;
        if (code != FPM_ERR_OK || args->remaining <= 0)
            break;
        --args->remaining;
    }
    // Stored after the last write to the record, so a thread that reads 1 here also sees the final
    // counts and results.
    if (args->doneFlag != nullptr)
        args->doneFlag->store(1);
    return static_cast<uint32_t>(code);
}
