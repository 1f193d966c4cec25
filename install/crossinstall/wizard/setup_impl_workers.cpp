// The backup, the previous version's removal and the install of the setup
// wizard. Until the workers are built, each step the page flow calls logs
// that it is missing and ends the run on the result page with 104; nothing
// is changed on the machine.
#include "setup_impl.h"

#include "threadargs.h"

namespace {

const int kNotAvailable = 104;

}  // namespace

// Once the run has ended on the result page, a later stand-in adds nothing.
#define KVQ_WORKER_STAND_IN(name)                                   \
    do {                                                            \
        if (currentPage() == InstallComplete && status != 100)      \
            break;                                                  \
        Log("%s is not available yet;Failure\n", name);             \
        status = kNotAvailable;                                     \
        bAbort = 1;                                                 \
        ShowResultPage();                                           \
    } while (0)

void Setup_Impl::StartInstall()
{
    KVQ_WORKER_STAND_IN("StartInstall");
}

int Setup_Impl::PrepareInstall()
{
    KVQ_WORKER_STAND_IN("PrepareInstall");
    return status;
}

int Setup_Impl::StartInstallThread()
{
    KVQ_WORKER_STAND_IN("StartInstallThread");
    return status;
}

uint32_t Setup_Impl::InstallWorker(void*)
{
    return 31;  // FPM_ERR_INTERNAL: never started
}

int Setup_Impl::ResolveInstallConflicts(FPMResultList*)
{
    KVQ_WORKER_STAND_IN("ResolveInstallConflicts");
    return 126;
}

int Setup_Impl::ShowDependencyDialog(CcDynStringList*)
{
    KVQ_WORKER_STAND_IN("ShowDependencyDialog");
    return 0;
}

void Setup_Impl::RemovePreviousInstall()
{
    KVQ_WORKER_STAND_IN("RemovePreviousInstall");
}

int Setup_Impl::StartRemoveThread()
{
    KVQ_WORKER_STAND_IN("StartRemoveThread");
    return status;
}

uint32_t Setup_Impl::RemoveWorker(void*)
{
    return 31;
}

int Setup_Impl::BackupWithProgress()
{
    KVQ_WORKER_STAND_IN("BackupWithProgress");
    return status;
}

void Setup_Impl::CancelBackup()
{
    KVQ_WORKER_STAND_IN("CancelBackup");
}

void Setup_Impl::slotProgressTimeout()
{
}

void Setup_Impl::slotRemoveTimeout()
{
}

void Setup_Impl::slotSetDependencyCancelFalse()
{
    bDependencyContinue = 0;
}

void Setup_Impl::slotSetDependencyCancelTrue()
{
    bDependencyContinue = 1;
}
