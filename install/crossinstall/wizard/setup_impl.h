// Setup_Impl: the controller of the install wizard. It drives the engine's
// steps one by one from the pages of the Setup form and overrides none of the
// engine's hooks. Start runs the start-up checks and lays out the pages for
// the kind of run (a new install, an upgrade of an older installation, an
// upgrade of one the package manager made); next() and back() decide what
// leaving each page means. The long work (backup, removal of the previous
// version, the install) runs in setup_impl_workers.cpp.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "ccthread.h"
#include "fpmresult.h"
#include "installation.h"
#include "setup.h"

class CmdLine;
class GuiProgressProxy;
class MultiPurposeDisplay_Impl;
class QCloseEvent;
class QTimer;
class QVXMBox;
class TargetDirectoryDialog;
struct InstallThreadArgs;
struct RemoveThreadArgs;

class Setup_Impl : public Setup, public Installation {
    Q_OBJECT
public:
    Setup_Impl(CmdLine* cmdLine, QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
               Qt::WindowFlags flags = Qt::WindowFlags());
    ~Setup_Impl() override;

    // The start-up checks and the page set; called once before the wizard
    // is shown.
    void Start(CmdLine* cmdLine);

    int GetStatus() const { return status; }
    int GetExitCode() const { return exitCode; }
    int IsAborted() const { return m_flags.bAbort; }
    QVXMBox* GetWaitBox() const { return waitBox; }
    MultiPurposeDisplay_Impl* GetReadmeDialog() const { return readmeDialog; }
    TargetDirectoryDialog* GetDirectoryChooser() const { return directoryChooser; }

    // The settings page, summary, licence, README and result page.
    int InitSettingsPage(CmdLine* cmdLine);
    void FillProgramGroups();
    // 1 valid, 0 stay on the page.
    int ValidateMachineName();
    int ValidatePortNumber();
    int ValidateTargetDirectory();
    int ValidateProgramGroup();
    int ReportNoFreePort();
    int DirectoryExists(const char* path);
    void FillInstallSummary();
    int LoadLicense();
    void LoadReadMe();
    void ShowResults();
    // The result's note of the packages left as they are now, with the
    // sentence that the previous installation was not put back.
    QString PackagesNow();
    void LocalizeDirectoryChooser(TargetDirectoryDialog* chooser);

    // The backup, the previous version's removal and the install
    // (setup_impl_workers.cpp).
    void StartInstall();
    int PrepareInstall();
    int StartInstallThread();
    int ResolveInstallConflicts(FPMResultList* results);
    int ShowDependencyDialog(CcDynStringList* names);
    void RemovePreviousInstall();
    int StartRemoveThread();
    int BackupWithProgress();
    void CancelBackup();

    void showPage(QWidget* page) override;

public slots:
    void next() override;
    void back() override;
    void slotCheckNext();
    void slotUserCancel();
    void slotProgressTimeout();
    void slotRemoveTimeout();
    void slotGetTargetDirectory();
    void slotShowReadMe();
    void slotSetDependencyCancelFalse();
    void slotSetDependencyCancelTrue();
    void slotMakeDirNameChanges();
    // Escape follows the rules of closing the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

    // A catalog text, decoded from UTF-8.
    QString Text(const char* sid);
    // A system value (machine name, port, path, group) to and from the
    // system's 8-bit text.
    static QString FromLocal(const char* text);
    static QByteArray ToLocal(const QString& text);
    // The log line goes to the install log current at the time of writing.
    void LogLine(const char* line);

    // A message box with a caption key, a text and one or two buttons (keys);
    // the button named by defaultButton is the default. escape names the
    // button that Escape and the window's close answer with, -1 for none.
    // Returns the index of the button pressed, -1 when the box went with its
    // page unanswered.
    int ShowBox(QMessageBox::Icon icon, const char* captionSid, const QString& text, const char* button0Sid,
                const char* button1Sid = nullptr, int escape = 0, int defaultButton = 0);
    // The same with the caption's text itself.
    int ShowTitledBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const char* button0Sid,
                      const char* button1Sid = nullptr, int escape = 0, int defaultButton = 0);
    // A settings field's name as a caption: its label's text without the
    // colon and the space after it.
    QString FieldCaption(const char* labelSid);
    // The one question before a cancel, on every page and whichever way it
    // is asked for (Cancel, Escape, the close box): No is the default and
    // Escape's answer. leadSid, when given, says what is not finished. True
    // for Yes while the page it was asked on still shows.
    bool ConfirmCancel(const char* leadSid = nullptr);

    // The wait cursor, at most one override at a time.
    void SetWaitCursor();
    void RestoreCursor();

    void SetPageTexts();
    // Start's parts: the buttons' texts, the dialogs and the timers; the two
    // pages a refused run keeps; the pages' signals.
    void InitControls();
    void ShowRefusalPages();
    void ConnectPages();
    void SetStepTitles(int mode);
    void SetSettingsFieldsEnabled(bool machine, bool port, bool target, bool group);
    // The steps after the backup, from the Backup page or from
    // BackupProgress.
    void AfterBackup();
    void NextOnPrevious();
    void NextOnInstallSettings();
    // The result page with every later page removed (a run that ends on the
    // settings page or at start-up).
    void ShowEarlyResult();
    // The cancel handling's ending: the result, then InstallComplete.
    void ShowResultPage();
    // What closing the window (or Escape) on the current page does: true
    // when the window may close.
    bool MayClose();
    // The text file into box: the whole file decoded at once; false when it
    // cannot be read.
    bool ReadTextInto(const char* path, class QPlainTextEdit* box);

    FILE* logFile = nullptr;
    MultiPurposeDisplay_Impl* readmeDialog = nullptr;
    MultiPurposeDisplay_Impl* dependencyDialog = nullptr;
    TargetDirectoryDialog* directoryChooser = nullptr;
    QTimer* progressTimer = nullptr;
    QTimer* removeTimer = nullptr;
    QVXMBox* waitBox = nullptr;
    CmdLine* cmdLine = nullptr;
    GuiProgressProxy* progress = nullptr;
    InstallThreadArgs* installArgs = nullptr;
    RemoveThreadArgs* removeArgs = nullptr;
    FPMResultList workerResults;
    int exitCode = 0;
    int status = kInstallSuccess;
    CcThreadHandle workerThread = nullptr;
    std::atomic<int> removeDone{0};

private:
    // What the start-up checks found and what the pages answered; Start
    // sets them all anew.
    struct Flags {
        bool bBrowsing = false;  // the directory chooser was opened from pbBrowse
        bool bAbort = false;     // a start-up check failed
        bool bPreviousInstall = false;
        bool bFPMUpgrade = false;  // the engine's, as detection left it
        bool bDependencyContinue = true;  // the dependency dialog's answer
        bool bKeepSettings = true;  // false once new settings were confirmed
        // The settings page's four checks, as the last Next left them.
        bool bMachineNameValid = false;
        bool bPortValid = false;
        bool bTargetDirValid = false;
        bool bProgramGroupValid = false;
        // An existing program group was accepted once: no second question.
        bool bGroupConfirmed = false;
        // The please-wait box is up and the timers still have to take it
        // down.
        bool bWaitBoxShown = true;
    };
    Flags m_flags;
    struct OpenBox {
        QPointer<QMessageBox> box;
        QWidget* page;
    };
    // The question boxes up now, each with the page it was asked on.
    QList<OpenBox> m_boxes;
    bool m_closing = false;
    // The directories the settings page made, each missing level of them.
    QStringList m_madeDirs;
    void RemoveMadeDirectories();
    bool m_waitCursor = false;

    // The long work (setup_impl_workers.cpp).
    // The run ends on the result page before or without the install.
    void EndBeforeInstall(int code);
    // The end of the install worker handled by slotProgressTimeout.
    void HandleInstallEnd();
    // The previous directory goes when it is empty, no root and not the target.
    void RemovePreviousDirectory();
    // The two halves of the previous version's removal: its service stopped
    // and unregistered before its packages go, the upgrade rules and the
    // emptied directory after.
    void StopPreviousService();
    void ApplyPreviousRules();
    // The packages that the install offers: a conflict never removes them.
    void NoteInstalledOffer();
    // A worker's end is being handled (its boxes run event loops of their own).
    int bHandlingEnd = 0;
    // The backup runs once; a cancel while it runs is taken at its next step.
    int bBackupRunning = 0;
    int bBackupDone = 0;
    int bBackupCopied = 0;
    // The copy itself runs (its window answering between pieces).
    int bBackupCopying = 0;
    int bBackupCancelled = 0;
};
