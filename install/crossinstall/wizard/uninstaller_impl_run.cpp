// The uninstall wizard's run: the removal worker and its timer, the
// conflicts of a standard removal, the clean-up after a complete one and the
// final steps.
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include "choicebox.h"
#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "listdialog.h"
#include "multipurposedisplay_impl.h"
#include "packagenames.h"
#include "qvxmbox.h"
#include "removeworker.h"
#include "uninstaller_impl.h"
#include "waitcursor.h"
#include "workerthread.h"

// Builds a fresh record for RemoveWorker, starts the thread and only then the polling timer. It
// serves both the first start and the restart after resolved conflicts, so the Welcome page need
// not be current.
int Uninstaller_Impl::StartUninstallThread()
{
    removeArgs = new RemoveThreadArgs;
    removeArgs->doneFlag = &uninstallDone;
    removeArgs->remaining = 0;
    removeArgs->results = workerResults;
    removeArgs->statusLabel = lblUninstalling;
    // The label's present text becomes the prefix, so a caller that changed the label has to reset
    // it before starting a worker.
    removeArgs->statusPrefix = lblUninstalling->text();
    removeArgs->progress = progress;
    removeArgs->bSmart = m_flags.bStandard;
    // Without the install.ini value its default is looked for and skipped.
    removeArgs->names.Split(uninstallPackages.GetBuffer(), ";");
    // The plug-ins go with a complete uninstall only.
    if (!m_flags.bStandard) {
        for (int32_t i = 0; i < selectables.Count(); ++i)
            AppendNewNames(removeArgs->names, selectables.GetAt(i)->name.GetBuffer());
    }
    if (!StartWorker(workerThread, RemoveWorker, removeArgs)) {
        Log("The uninstall worker could not be started.\n");
        return kInstallErrFpm;
    }
    uninstallTimer->start();
    // advance() turns the page directly, while next() is the override that acts on leaving one. On
    // a restart the progress page is already up and just repainted.
    if (currentPage() == UninstallWelcome) {
        setNextEnabled(UninstallWelcome, true);
        advance();
    } else if (currentPage() == UninstallProgress) {
        UninstallProgress->repaint();
    }
    return kUninstallSuccess;
}

// Runs on each timer tick: returns until the worker has set its flag, then joins the thread and
// hands its exit code to HandleWorkerEnd.
void Uninstaller_Impl::slotUninstallThreadComplete()
{
    // A modal box of the end's handling runs an event loop of its own.
    if (m_flags.bHandlingEnd || removeArgs == nullptr)
        return;
    // Set before events are processed, since a tick delivered in there would otherwise enter this
    // slot again.
    m_flags.bHandlingEnd = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    if (pbarUninstall->value() >= 2 && m_flags.bWaitBoxShown) {
        waitBox->hide();
        m_flags.bWaitBoxShown = false;
    }
    if (!uninstallDone.load()) {
        // Cleared here too, or later ticks would return at the top and the worker's end would
        // never be noticed.
        m_flags.bHandlingEnd = false;
        return;
    }
    uninstallTimer->stop();
    uint32_t code = 0;
    CcJoinThread(&code, workerThread);
    workerThread = nullptr;
    exitCode = static_cast<int>(code);
    // Added rather than assigned, because a standard uninstall can take several workers with
    // conflict removals in between.
    removedCount += removeArgs->removed;
    // Also when nothing was removed and the bar never moved.
    waitBox->hide();
    m_flags.bWaitBoxShown = false;
    HandleWorkerEnd();
    m_flags.bHandlingEnd = false;
    // A worker started again keeps the wait cursor.
    if (workerThread == nullptr)
        RestoreCursor();
}

// Chooses by mode and exit code. Only a standard run tries to resolve a dependency error and start
// again; in a complete one it becomes kInstallErrFpm like any other failure.
void Uninstaller_Impl::HandleWorkerEnd()
{
    if (m_flags.bStandard && exitCode == FPM_ERR_OK) {
        FinalUninstallSteps();
        next();
        return;
    }
    if (m_flags.bStandard && exitCode == FPM_ERR_DEPENDENCY) {
        status = ResolveUninstallConflicts(&removeArgs->results);
        if (status != kInstallErrFpmConflict && status != kInstallErrFpmConflictUserCancel) {
            // Cleared before the new worker starts: a flag left set would make the first tick join
            // a worker that is still running.
            uninstallDone.store(0);
            progress->Reset();
            lblUninstalling->setText(Text("SID_UNINSTALLING"));
            delete removeArgs;
            removeArgs = nullptr;
            m_flags.bWaitBoxShown = true;
            waitBox->ShowNow();
            status = StartUninstallThread();
            if (removeArgs != nullptr)
                return;
            waitBox->hide();
            m_flags.bWaitBoxShown = false;
        } else {
            status = kInstallErrFpm;
        }
        next();
        return;
    }
    if (!m_flags.bStandard && exitCode == FPM_ERR_OK) {
        CompleteCleanUp();
        // While a package stays, so do its uninstall entry, group and setup.
        if (status != kCompleteUninstallFailed)
            FinalUninstallSteps();
        next();
        return;
    }
    status = kInstallErrFpm;
    next();
}

// Stops while a package is still installed, before the product's files are touched. Otherwise
// status takes the outcome of RemoveInstalledFiles, and the directory goes only if that succeeded,
// a flagged directory was confirmed and nothing is left in it.
void Uninstaller_Impl::CompleteCleanUp()
{
    if (!NoPackagesLeft()) {
        status = kCompleteUninstallFailed;
        m_flags.bCleanupFailed = true;
        return;
    }
    lblUninstalling->setText(Text("SID_GUI_UNINSTALL_MARK_FINAL_CLEANUP"));
    status = RemoveInstalledFiles();
    if (IsTargetDirFlagged()) {
        Log("The installation directory contained items before\n");
        Log("KV Quorvane was installed.  Removing the directory\n");
        Log("will result in the removal of everything within it.\n");
        RestoreCursor();
        if (!AskChoice(this, QMessageBox::Warning, Text("SID_GUI_WARNING_TITLE"),
                       Text("SID_FLAGGED_TARGET_DIR1") + QStringLiteral("\n") + Text("SID_FLAGGED_TARGET_DIR2")
                           + QStringLiteral("\n"),
                       Text("SID_GUI_CONTINUE"), Text("SID_GUI_CANCEL")))
            status = kUninstallUnableToRemoveTargetDir;  // the packages are gone; the directory stays
        ShowWaitCursor();
    }
    if (status == kUninstallSuccess)
        RemoveDirectoryIfEmpty(targetDir.GetBuffer());
}

// Clearing the flag at the end makes a second call do nothing.
void Uninstaller_Impl::RestoreServiceOfProduct()
{
    // A product that stays keeps its service, whatever else went.
    if (!m_flags.bServiceStopped || status == kUninstallSuccess)
        return;
    CcPath target(targetDir);
    RestoreService(&target);
    m_flags.bServiceStopped = false;
}

int Uninstaller_Impl::ResolveUninstallConflicts(FPMResultList* results)
{
    CcDynStringList tried;
    return ResolveConflictRound(results, &tried);
}

// Asks for and removes one set of blocking packages, and calls itself when that removal is blocked
// in turn. The shared tried list ends the recursion: if round one names A and round two names B, a
// third round naming only A and B has nothing fresh and returns kInstallErrFpmConflict.
int Uninstaller_Impl::ResolveConflictRound(FPMResultList* results, CcDynStringList* tried)
{
    CcDynStringList names;
    CollectConflictNames(*this, *results, names);
    // Only what is installed can be named and removed; a round that names
    // nothing new would go round for ever.
    CcDynStringList installed;
    int fresh = 0;
    for (int32_t i = 0; i < names.Count(); ++i) {
        if (!IsPackageInstalled(names.GetAt(i)))
            continue;
        installed.Append(names.GetAt(i));
        if (tried->Find(names.GetAt(i)) < 0)
            fresh = 1;
    }
    if (installed.Count() == 0 || !fresh)
        return kInstallErrFpmConflict;
    if (!ShowDependencyDialog(&installed))
        return kInstallErrFpmConflictUserCancel;
    for (int32_t i = 0; i < installed.Count(); ++i)
        AppendNewNames(*tried, installed.GetAt(i));

    progress->Reset();
    lblUninstalling->setText(Text("SID_GUI_INSTALL_REMOVING_PACKAGES"));
    // The removal below runs on this thread, not on a worker, so the label's new text has to be
    // drawn first.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    FPMResultList again;
    const int code = FPM::Remove(&installed, &again, progress);
    Log("Removing necessary files.\n");
    int result = kUninstallSuccess;
    if (code == FPM_ERR_OK) {
        removedCount += installed.Count();
    } else if (code == FPM_ERR_DEPENDENCY) {
        result = ResolveConflictRound(&again, tried);
    } else {
        // Replaces the worker's dependency error with the code that ended this removal.
        exitCode = code;
        Log("Unable to resolve conflicts during upgrade.  Install aborting\n");
        result = kInstallErrFpmConflict;
    }
    Log(result == kInstallErrFpmConflict ? "Unable to remove files.\n" : "Files successfully removed.\n");
    return result;
}

// Lists descriptions, not package names; IsPackageInstalled supplies them and filters out what is
// no longer there.
int Uninstaller_Impl::ShowDependencyDialog(CcDynStringList* names)
{
    QString list = QStringLiteral("\n");
    for (int32_t i = 0; i < names->Count(); ++i) {
        CcString description;
        if (IsPackageInstalled(names->GetAt(i), &description))
            list += QString::fromUtf8(description.GetBuffer()) + QStringLiteral("\n");
    }
    FillListDialog(dependencyDialog, Text("SID_GUI_WARNING_TITLE"),
                   Text("SID_UNINSTALL_HANDLING_DEPENDENCY") + QStringLiteral("\n")
                       + Text("SID_COMPLETE_UNINSTALL_WARNING2") + QStringLiteral("\n"),
                   Text("SID_CONTINUE_OR_CANCEL_UNINSTALL"), Text("SID_GUI_CONTINUE"), Text("SID_GUI_CANCEL"), list);
    // The user needs the normal pointer to answer; the wait cursor returns afterwards, whatever
    // the answer.
    RestoreCursor();
    m_flags.bDependencyContinue = ExecListDialog(dependencyDialog);
    ShowWaitCursor();
    return m_flags.bDependencyContinue;
}
