#include "installworker.h"

#include <QtCore/QByteArrayAlgorithms>

#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "installini.h"
#include "workerlabel.h"

namespace {

// Reset clears the proxy's cancel, and a cancel confirmed while a call was
// returning (or its step commands ran) would be lost: it is taken here.
bool CancelledBetweenCalls(GuiProgressProxy* progress)
{
    return progress != nullptr && progress->IsCancelled();
}

} // namespace

uint32_t InstallWorker(void* record)
{
    auto* args = static_cast<InstallThreadArgs*>(record);
    GuiProgressProxy* progress = args->progress;
    CcDynStringList files;
    int code = FPM_ERR_OK;
    const int32_t count = args->packages != nullptr ? args->packages->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && CancelledBetweenCalls(progress)) {
            code = FPM_ERR_ABORTED;
            break;
        }
        if (progress != nullptr)
            progress->Reset();
        const char* name = args->packageNames != nullptr ? args->packageNames->GetAt(i) : nullptr;
        if (name != nullptr && qstricmp(name, installini::kNoName) != 0)
            SetLabelText(args->statusLabel, PackageLabelText(args->statusPrefix, name));
        // The list grows: the n-th call names the files of packages 1 to n.
        const char* entry = args->fileLists != nullptr ? args->fileLists->GetAt(i) : nullptr;
        if (entry != nullptr)
            files.Split(entry, ";");
        code = FPM::Install(&files, nullptr, &args->results, progress);
        if (code != FPM_ERR_OK)
            break;
    }
    if (code == FPM_ERR_OK && count > 0 && CancelledBetweenCalls(progress))
        code = FPM_ERR_ABORTED;
    if (progress != nullptr)
        progress->Finish();
    return static_cast<uint32_t>(code);
}
