// Uninstaller_Impl: the controller of the uninstall wizard. Its constructor
// finds the installation through the package manager's QVXROOT and checks
// the rights; Next on the Welcome page runs the standard (smart removal of
// the listed packages) or the complete uninstall (forced removal, plug-ins
// too, then the product's files and its emptied directory) on the removal
// worker, polled by a 2000 ms timer; the result page ends with the offer to
// restart. Cancel, Escape and the close box ask before they end the run on
// the Welcome page, say that the uninstall cannot be cancelled while it
// runs, and close the result page after the restart offer, as Finish does.
#pragma once

#include <QPointer>
#include <atomic>

#include "ccstring.h"
#include "ccthread.h"
#include "fpmresult.h"
#include "installation.h"
#include "uninstaller.h"

class CmdLine;
class GuiProgressProxy;
class MultiPurposeDisplay_Impl;
class QCloseEvent;
class QTimer;
class QVXMBox;
struct RemoveThreadArgs;

class Uninstaller_Impl : public Uninstaller, public Installation {
    Q_OBJECT
public:
    Uninstaller_Impl(CmdLine* cmdLine, QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = Qt::WindowFlags());
    ~Uninstaller_Impl() override;

    // Fills the record and starts the worker and its timer:
    // kUninstallSuccess, or kInstallErrFpm when no thread could be made.
    int StartUninstallThread();
    // Fills the complete-uninstall warning the first time it is called.
    void ShowCompleteUninstallWarning();
    // Shows the warning modally: 1 when it was answered with Continue.
    int ExecCompleteUninstallWarning();
    // Removes the packages that block a standard removal: kUninstallSuccess,
    // kInstallErrFpmConflict (they could not be removed, or none can be
    // named) or kInstallErrFpmConflictUserCancel (declined).
    int ResolveUninstallConflicts(FPMResultList* results);
    // Lists the installed ones of names: 1 when the user chose Continue.
    int ShowDependencyDialog(CcDynStringList* names);
    void ShowResults();

    int GetStatus() const { return status; }
    int GetExitCode() const { return exitCode; }

public slots:
    void next() override;
    void back() override;
    void slotCheckNext();
    void slotUserCancel();
    void slotUninstallThreadComplete();
    void slotSetCompleteCancelTrue();
    void slotSetCompleteCancelFalse();
    void slotOfferReboot();
    void slotSetDependencyCancelTrue();
    void slotSetDependencyCancelFalse();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString Text(const char* sid);
    void SetTexts();
    void StartUninstall();
    void HandleWorkerEnd();
    void CompleteCleanUp();
    // The result page, once the run has ended.
    void ShowResultPage();
    // A product that stays after the run keeps its service.
    void RestoreServiceOfProduct();
    int ResolveConflictRound(FPMResultList* results, CcDynStringList* tried);

    int bError = 0;
    int bWarningCancelled = 0;
    int bHasSelectables = 1;
    int bStandard = 1;
    std::atomic<int> uninstallDone{0};
    int bCleanupFailed = 0;
    int bWaitBoxShown = 1;
    int bBuildWarning = 1;
    int bDependencyContinue = 1;
    QTimer* uninstallTimer = nullptr;
    QPointer<QVXMBox> waitBox;
    CcThreadHandle workerThread = nullptr;
    CcString targetDir;
    CcString uninstallPackages;
    int exitCode = 0;
    FPMResultList workerResults;
    FPMResultList selectables;
    int status = kUninstallSuccess;
    GuiProgressProxy* progress = nullptr;
    RemoveThreadArgs* removeArgs = nullptr;
    MultiPurposeDisplay_Impl* warningDialog = nullptr;
    MultiPurposeDisplay_Impl* dependencyDialog = nullptr;

    // From the start of the uninstall until the result shows.
    int bBusy = 0;
    // The worker's end is being handled (its modal boxes run event loops).
    int bHandlingEnd = 0;
    // The restart has been offered (Finish, Escape or the close box).
    int bRebootOffered = 0;
    int bServiceStopped = 0;
    int removedCount = 0;
};
