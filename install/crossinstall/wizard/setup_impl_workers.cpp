// The long work of the install wizard: the backup of the previous
// installation and its cancel (on the GUI thread), the removal of the
// previous version and the install (each on a worker thread polled every
// 2000 ms), and the removal of the packages that block the install.
#include <QtCore/QByteArrayAlgorithms>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "installassert.h"
#include "installworker.h"
#include "listdialog.h"
#include "multipurposedisplay_impl.h"
#include "packagenames.h"
#include "platfile.h"
#include "qvxmbox.h"
#include "removeworker.h"
#include "setup_impl.h"
#include "workerthread.h"

namespace {

const char* const kSafetyDir = "safety";

// The previous installation's "safety\" folder.
CcPath SafetyDirectory(const char* previousDir)
{
    CcPath dest(previousDir);
    dest.Append(kSafetyDir);
    dest.Append("");
    return dest;
}

} // namespace

// Runs on the GUI thread and returns while the install worker is still at work;
// slotProgressTimeout and HandleInstallEnd finish the run. PrepareInstall comes first because it
// notes the state before anything changes, and the service goes before any package is touched.
void Setup_Impl::StartInstall()
{
    cancelButton()->setEnabled(true);
    setNextEnabled(InstallProgress, false);
    setBackEnabled(InstallProgress, false);
    status = PrepareInstall();
    if (status != kInstallSuccess) {
        RestoreCursor();
        m_flags.bAbort = true;
        EndBeforeInstall(status);
        return;
    }
    CcPath previous(GetPreviousTargetDirectory());
    if (ServiceExecutableExists(previous.FullPath())) {
        StopService(&previous);
        ServiceCommand("-remove", &previous);
    }
    if (m_flags.bPreviousInstall && m_flags.bKeepSettings)
        ApplyKeptSettingsRules();
    // A proxy is tied to one bar, so whatever an earlier step left is replaced by one for
    // pbarInstall. Deleting a null pointer does nothing.
    delete progress;
    progress = new GuiProgressProxy(pbarInstall, QCoreApplication::instance());
    progress->SetFlag(true);
    // A rollback leaves the files that were there before the first call.
    NoteFirstPackageCall();
    NoteInstalledOffer();
    // When the worker does not start, EndBeforeInstall has already rolled back and set status; the
    // returned code is that same kInstallErrFpm, so the assignment does not lose it.
    status = StartInstallThread();
}

// Returns the first code that must stop the install. If the state cannot be noted it leaves before
// NoteChange and before the wait box appears; a later failure leaves the box up, and
// EndBeforeInstall takes it down.
int Setup_Impl::PrepareInstall()
{
    const int noted = NoteStateBeforeChanges();
    if (noted != kInstallSuccess)
        return noted;
    NoteChange();
    WritePortNumber();
    SetWaitCursor();
    if (waitBox != nullptr)
        waitBox->show();
    int result = kInstallSuccess;
    // The registry values are written for a new install that need not use the FPM root, for a
    // previous install that is no FPM upgrade, and for an FPM upgrade that drops its settings. An
    // FPM upgrade of a previous install that keeps its settings meets none of the three and leaves
    // the values as they are.
    if ((!m_flags.bPreviousInstall && !MustUseFPMRoot()) || (m_flags.bPreviousInstall && !m_flags.bFPMUpgrade)
        || (m_flags.bFPMUpgrade && !m_flags.bKeepSettings)) {
        // A failure here is only logged, while one for QVXROOT below ends the install. That one
        // also goes into exitCode, which makes ShowResults add the package manager's message.
        if (SetCommonFilesValue() != FPM_ERR_OK)
            LogLine("Falied to set MSVCRTROOT in fpm registry.");
        CcString target(GetTargetDirectory());
        const int code = FPM::SetRegistryValue("QVXROOT", &target);
        if (code != FPM_ERR_OK) {
            exitCode = code;
            result = kInstallErrFpmSetreg;
        }
    }
    return result;
}

// Called for the first attempt and again by HandleInstallEnd after conflicts were removed. It
// allocates new arguments each time, so a caller that retries deletes the old ones first.
int Setup_Impl::StartInstallThread()
{
    installArgs = new InstallThreadArgs;
    installArgs->packages = GetPackages();
    installArgs->packageNames = GetPackageNames();
    installArgs->fileLists = GetFilesList();
    installArgs->statusLabel = lblInstalling;
    // The prefix is whatever the label shows at this moment, so the label must have its proper
    // text before the call; HandleInstallEnd resets it before a retry for this reason.
    installArgs->statusPrefix = lblInstalling->text();
    installArgs->results = workerResults;
    installArgs->progress = progress;
    if (!StartWorker(workerThread, InstallWorker, installArgs)) {
        LogLine("The install worker could not be started.\n");
        EndBeforeInstall(kInstallErrFpm);
        return kInstallErrFpm;
    }
    progressTimer->start();
    // A first attempt comes from one of the earlier pages and moves on to the progress page; a
    // retry is already there and only repaints it.
    QWidget* page = currentPage();
    if (page == InstallSummary || page == Backup || page == BackupProgress || page == RemoveSettings)
        showPage(InstallProgress);
    else if (page == InstallProgress)
        InstallProgress->repaint();
    return kInstallSuccess;
}

// Ends a run while no worker is active: it deletes the progress proxy, to which a worker's
// arguments point, so a started worker must have been joined first. The status is set before the
// result page is shown, since ShowResults chooses its texts by it.
void Setup_Impl::EndBeforeInstall(int code)
{
    status = code;
    RollBack(code);
    if (waitBox != nullptr)
        waitBox->hide();
    m_flags.bWaitBoxShown = false;
    RestoreCursor();
    delete progress;
    progress = nullptr;
    ShowResultPage();
}

void Setup_Impl::slotProgressTimeout()
{
    if (bHandlingEnd || installArgs == nullptr || workerThread == nullptr)
        return;
    // processEvents below and the conflict dialog in HandleInstallEnd both let events in, so
    // another tick could arrive in the middle of this one. The flag makes it return at once.
    bHandlingEnd = 1;
    const int value = pbarInstall->value();
    if (value >= 1 && m_flags.bWaitBoxShown) {
        waitBox->hide();
        cancelButton()->setEnabled(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
        m_flags.bWaitBoxShown = false;
    }
    if (value == kInstallSuccess)
        HandleInstallEnd();
    bHandlingEnd = 0;
}

// Joins the worker and goes one of three ways: finish the install, resolve conflicts and start
// again, or roll back. Both the first and the last end in next(); only a retry stays on the page,
// and it may come back here with further conflicts.
void Setup_Impl::HandleInstallEnd()
{
    progressTimer->stop();
    uint32_t code = 0;
    CcJoinThread(&code, workerThread);
    workerThread = nullptr;
    exitCode = static_cast<int>(code);
    // A cancel confirmed as the worker met a conflict is not lost either.
    if (exitCode == FPM_ERR_DEPENDENCY && progress != nullptr && progress->IsCancelled())
        exitCode = FPM_ERR_ABORTED;
    if (exitCode == FPM_ERR_OK) {
        if (installArgs != nullptr && installArgs->fileLists != nullptr)
            NotePackagesInPlace(*installArgs->fileLists, installArgs->results);
        status = FinishInstall();
        // Packages that went in are rolled back too when the finishing steps fail. exitCode is
        // still FPM_ERR_OK then, so the package manager is not blamed for it.
        if (status != kInstallSuccess) {
            RollBack(status);
            pbReadMe->hide();
        }
        next();
        return;
    }
    if (exitCode == FPM_ERR_DEPENDENCY) {
        status = ResolveInstallConflicts(&installArgs->results);
        // Apart from these two codes ResolveInstallConflicts returns only kInstallSuccess, so this
        // branch means the conflicting packages are gone and the install can be tried again.
        if (status != kInstallErrFpmConflict && status != kInstallErrFpmConflictUserCancel) {
            progress->Reset();
            lblInstalling->setText(Text("SID_INSTALLING"));
            delete installArgs;
            installArgs = nullptr;
            // The flag goes with the box: slotProgressTimeout hides the box only while it is set,
            // once the bar has reached 1.
            m_flags.bWaitBoxShown = true;
            waitBox->show();
            status = StartInstallThread();
            return;
        }
    } else {
        status = exitCode == FPM_ERR_ABORTED ? kInstallUserCancel : kInstallErrFpm;
    }
    RollBack(status);
    pbReadMe->hide();
    next();
}

void Setup_Impl::NoteInstalledOffer()
{
    CcDynStringList files;
    CcDynStringList* lists = GetFilesList();
    // One entry may hold several files: "a;b" and "c" give the three files a, b and c.
    for (int32_t i = 0; i < lists->Count(); ++i)
        files.Split(lists->GetAt(i), ";");
    NoteOfferedPackages(&files);
}

// Returns kInstallSuccess once the blocking packages are removed, kInstallErrFpmConflictUserCancel
// when the user declines, and kInstallErrFpmConflict when nothing can be removed or the removal
// fails.
int Setup_Impl::ResolveInstallConflicts(FPMResultList* results)
{
    CcDynStringList conflicts;
    CollectConflictNames(*this, *results, conflicts);
    // Only an installed package that this install does not bring can be
    // removed for it.
    CcDynStringList names;
    // With conflicts A, which this install offers, B, installed but not offered, and C, not
    // installed, only B is put to the user. If none is left, there is nothing to ask and the
    // conflict stands.
    for (int32_t i = 0; i < conflicts.Count(); ++i) {
        const char* name = conflicts.GetAt(i);
        if (GetOfferedPackages()->Find(name) < 0 && IsPackageInstalled(name))
            names.Append(name);
    }
    if (names.Count() == 0)
        return kInstallErrFpmConflict;
    if (!ShowDependencyDialog(&names))
        return kInstallErrFpmConflictUserCancel;

    progress->Reset();
    lblInstalling->setText(Text("SID_GUI_INSTALL_REMOVING_PACKAGES"));
    // FPM::Remove runs on this thread, not on a worker, so pending events are handled first to let
    // the new label text appear.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    FPMResultList removal;
    const int code = FPM::Remove(&names, &removal, progress);
    LogLine("Removing necessary files.\n");
    int result = kInstallSuccess;
    if (code != FPM_ERR_OK) {
        // Replaces the dependency code of the install, so that the result page explains why the
        // removal failed.
        exitCode = code;
        LogLine("Unable to resolve conflicts during upgrade.  Install aborting\n");
        result = kInstallErrFpmConflict;
    }
    LogLine(result == kInstallErrFpmConflict ? "Unable to remove files.\n" : "Files successfully removed.\n");
    return result;
}

int Setup_Impl::ShowDependencyDialog(CcDynStringList* names)
{
    QString list = QStringLiteral("\n");
    for (int32_t i = 0; i < names->Count(); ++i)
        list += QString::fromUtf8(names->GetAt(i)) + QStringLiteral("\n");
    FillListDialog(dependencyDialog, Text("SID_GUI_WARNING_TITLE"), Text("SID_THE_FOLLOWING_MUST_BE_REMOVED"),
                   Text("SID_CONTINUE_OR_CANCEL_INSTALL"), Text("SID_GUI_CONTINUE"), Text("SID_GUI_CANCEL"), list);
    // The same dialog serves every retry; the unique connection keeps a slot from being connected
    // once more each time.
    connect(dependencyDialog->pbOk, &QPushButton::clicked, this, &Setup_Impl::slotSetDependencyCancelTrue,
            Qt::UniqueConnection);
    connect(dependencyDialog->pbCancel, &QPushButton::clicked, this, &Setup_Impl::slotSetDependencyCancelFalse,
            Qt::UniqueConnection);
    RestoreCursor();
    // The dialog's return value is stored last and so overrides what the two slots set while it
    // was open.
    m_flags.bDependencyContinue = ExecListDialog(dependencyDialog);
    SetWaitCursor();
    return m_flags.bDependencyContinue;
}

// Runs for the Cancel button. The flag means "continue", so it is cleared here and set by the slot
// of the OK button, whatever the slot names suggest.
void Setup_Impl::slotSetDependencyCancelFalse()
{
    m_flags.bDependencyContinue = false;
}

void Setup_Impl::slotSetDependencyCancelTrue()
{
    m_flags.bDependencyContinue = true;
}

// Does the whole step in one call, without removing packages. Where packages go too,
// slotRemoveTimeout calls ApplyPreviousRules itself after the worker has ended.
void Setup_Impl::RemovePreviousInstall()
{
    StopPreviousService();
    ApplyPreviousRules();
    RestoreCursor();
}

void Setup_Impl::StopPreviousService()
{
    SetWaitCursor();
    CcPath previous(GetPreviousTargetDirectory());
    // The service is unregistered through its own executable, so this must happen before the
    // remove rules run on that directory.
    if (ServiceExecutableExists(previous.FullPath())) {
        StopService(&previous);
        ServiceCommand("-remove", &previous);
    }
    NoteChange();
}

// The settings rules run before the remove rules, and the directory comes last because it is
// removed only if it is empty by then.
void Setup_Impl::ApplyPreviousRules()
{
    CcPath previous(GetPreviousTargetDirectory());
    ApplySettingsRules(&previous);
    ApplyRemoveRules(&previous);
    RemovePreviousDirectory();
}

void Setup_Impl::RemovePreviousDirectory()
{
    const char* previous = GetPreviousTargetDirectory();
    // Upgrading in place must keep the directory. The comparison ignores case, so "C:\Qvx" and
    // "c:\qvx" count as the same one.
    if (previous != nullptr && *previous != '\0' && qstricmp(previous, GetTargetDirectory()) != 0)
        RemoveDirectoryIfEmpty(previous);
}

int Setup_Impl::StartRemoveThread()
{
    removeArgs = new RemoveThreadArgs;
    // The worker reports its end through this member, which slotRemoveTimeout polls, so the wizard
    // must outlive the worker.
    removeArgs->doneFlag = &removeDone;
    removeArgs->remaining = 0;
    removeArgs->results = workerResults;
    removeArgs->statusLabel = lblRemoving;
    removeArgs->statusPrefix = lblRemoving->text();
    removeArgs->progress = progress;
    // The packages and the removal of the silent and text runs: the same
    // machine whichever interface upgrades.
    removeArgs->bSmart = 1;
    removeArgs->names.RemoveAll();
    AppendNewNames(removeArgs->names, ListedUninstallPackages().GetBuffer());
    if (!StartWorker(workerThread, RemoveWorker, removeArgs)) {
        LogLine("The removal worker could not be started.\n");
        EndBeforeInstall(kInstallErrFpm);
        return kInstallErrFpm;
    }
    removeTimer->start();
    if (currentPage() == RemoveSettings)
        RemoveSettings->repaint();
    return kInstallSuccess;
}

void Setup_Impl::slotRemoveTimeout()
{
    if (bHandlingEnd || removeArgs == nullptr || workerThread == nullptr)
        return;
    bHandlingEnd = 1;
    if (pbarRemove->value() >= 1 && m_flags.bWaitBoxShown) {
        waitBox->hide();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
        m_flags.bWaitBoxShown = false;
    }
    // The end is read from the flag and not from the bar. The guard is released on this way out as
    // well, or every later tick would be ignored.
    if (!removeDone.load()) {
        bHandlingEnd = 0;
        return;
    }
    setNextEnabled(RemoveSettings, true);
    removeTimer->stop();
    uint32_t code = 0;
    // The flag only tells that the work is over; the result comes from the join, after which
    // nothing else uses the progress proxy.
    CcJoinThread(&code, workerThread);
    workerThread = nullptr;
    exitCode = static_cast<int>(code);
    // Also when nothing was there to remove and the bar never moved.
    if (waitBox != nullptr)
        waitBox->hide();
    bHandlingEnd = 0;
    if (exitCode != FPM_ERR_OK) {
        // Without the previous version's packages gone, no install follows.
        EndBeforeInstall(kInstallErrFpm);
        return;
    }
    ApplyPreviousRules();
    delete progress;
    progress = nullptr;
    // Set although the box is hidden just now: PrepareInstall shows it again, and
    // slotProgressTimeout takes it down only while this flag is set.
    m_flags.bWaitBoxShown = true;
    next();
}

// Runs once; a call during or after a backup returns kInstallSuccess at once. If the copy fails
// and the user continues, the wizard moves on but the copy's error code is still returned.
int Setup_Impl::BackupWithProgress()
{
    if (bBackupDone || bBackupRunning)
        return kInstallSuccess;
    bBackupRunning = 1;
    bBackupCancelled = 0;
    SetWaitCursor();
    showPage(BackupProgress);
    setNextEnabled(BackupProgress, false);
    setBackEnabled(BackupProgress, false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);

    int result = kInstallSuccess;
    // A cancel may have been confirmed while the events above were handled; then no older backup
    // is touched.
    if (!bBackupCancelled) {
        const CcPath dest = SafetyDirectory(GetPreviousTargetDirectory());
        const bool cleared = RemoveBackup(dest);
        INSTALL_ASSERT(!cleared || !dest.Exists(), "!ccpDest.Exists()");
        delete progress;
        progress = new GuiProgressProxy(pbarBackup, QCoreApplication::instance());
        // Set before the copy starts, so that a cancel halfway removes the partial copy. If the
        // older backup could not be cleared, nothing is copied and CancelBackup leaves it alone.
        bBackupCopied = cleared ? 1 : 0;
        // The copy runs here in pieces, the window answering between them:
        // a cancel confirmed meanwhile stops it at the next piece.
        progress->SetAnswering(true);
        bBackupCopying = 1;
        result = cleared ? CopyTree(GetPreviousTargetDirectory(), dest.FullPath(), progress) : kInstallMakeDir;
        bBackupCopying = 0;
        progress->SetAnswering(false);
        // Asked before the result, so that a copy stopped by the user is not also reported as a
        // failed backup.
        if (progress->IsCancelled()) {
            CancelBackup();
        } else if (result != kInstallSuccess) {
            // The previous version is removed next: without the backup
            // asked for, only the user may let that happen.
            RestoreCursor();
            // The answer is the button's position: 0 continues without a complete backup, 1
            // cancels.
            if (ShowBox(QMessageBox::Information, "SID_GUI_BACKUP_FAILED_TITLE", Text("SID_GUI_BACKUP_FAILED"),
                        "SID_GUI_CONTINUE", "SID_GUI_CANCEL", 1)
                == 1)
                CancelBackup();
            else
                SetWaitCursor();
        }
    }
    bBackupRunning = 0;
    bBackupDone = 1;
    if (bBackupCancelled) {
        // The cancel handling has shown the result.
        if (currentPage() != InstallComplete)
            ShowResultPage();
        return kInstallUserCancel;
    }
    if (pbarBackup->value() != 100)
        pbarBackup->setValue(100);
    RestoreCursor();
    delete progress;
    progress = nullptr;
    setNextEnabled(BackupProgress, true);
    next();
    return result;
}

// Called here only after CopyTree has returned, because it deletes the proxy the copy reports to.
// It leaves the running flag and the result page to BackupWithProgress, which must not use
// progress afterwards.
void Setup_Impl::CancelBackup()
{
    bBackupCancelled = 1;
    status = kInstallUserCancel;
    if (waitBox != nullptr)
        waitBox->show();
    delete progress;
    progress = nullptr;
    // Only what this run copied goes; an older backup stays until a copy
    // replaces it.
    if (bBackupCopied) {
        RemoveBackup(SafetyDirectory(GetPreviousTargetDirectory()));
    }
    if (waitBox != nullptr)
        waitBox->hide();
    RestoreCursor();
}
