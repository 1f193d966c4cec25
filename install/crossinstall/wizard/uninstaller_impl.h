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

    // What the start-up checks found, what the user answered and how far
    // the run has come.
    struct Flags {
        bool bError = false;             // a start-up check failed
        bool bWarningCancelled = false;  // the complete-uninstall warning was answered with Cancel
        bool bHasSelectables = true;     // the complete-uninstall warning has packages to list
        bool bStandard = true;           // standard, else complete
        bool bCleanupFailed = false;     // packages were still installed after a complete removal
        bool bWaitBoxShown = true;       // the please-wait box still has to be taken down
        bool bBuildWarning = true;       // the complete-uninstall warning still has to be filled
        bool bDependencyContinue = true; // the dependency dialog's answer
        // From the start of the uninstall until the result shows.
        bool bBusy = false;
        // The worker's end is being handled (its modal boxes run event loops).
        bool bHandlingEnd = false;
        // The restart has been offered (Finish, Escape or the close box).
        bool bRebootOffered = false;
        bool bServiceStopped = false;
    };
    Flags m_flags;
    std::atomic<int> uninstallDone{0};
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

    int removedCount = 0;
};
