// The uninstall wizard's start-up, texts, page flow, result page and the
// restart offer. The run itself (worker, timer, conflicts, clean-up) is in
// uninstaller_impl_run.cpp.
#include "uninstaller_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "choicebox.h"
#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "installini.h"
#include "listdialog.h"
#include "multipurposedisplay_impl.h"
#include "qvxmbox.h"
#include "removeworker.h"
#include "resultheaders.h"
#include "waitcursor.h"
#include "wizardflags.h"

// Runs the start checks before the wizard is shown. When they fail, the constructor returns early:
// the progress page is gone, the dialogs and the timer are not made, and next() leads from the
// welcome page straight to the result.
Uninstaller_Impl::Uninstaller_Impl(CmdLine* cmdLine, QWidget* parent, const char* name, bool modal,
                                   Qt::WindowFlags flags)
    : Uninstaller(parent, name, modal, flags), Installation(cmdLine)
{
    progress = new GuiProgressProxy(pbarUninstall, QCoreApplication::instance());
    SetTexts();
    helpButton()->hide();
    setFinishEnabled(UninstallComplete, true);
    setBackEnabled(UninstallComplete, false);

    // The uninstall's checks, with this wizard's two more: the product's
    // service executable (else it is not found) and the rights.
    UninstallStartRules rules;
    rules.notDetected = kUninstallNotFound;
    rules.serviceExecutableRequired = true;
    rules.rightsRequired = true;
    status = CheckUninstallStart(rules, targetDir);
    // From here on bError decides the page flow, and status keeps the reason for the result page.
    m_flags.bError = status != kUninstallSuccess;
    // The engine's target is the directory without a trailing separator.
    if (!m_flags.bError)
        CheckTargetDrive(targetDir.GetBuffer());
    if (m_flags.bError) {
        removePage(UninstallProgress);
        return;
    }
    warningDialog = new MultiPurposeDisplay_Impl(this, nullptr, true, kWizardDialogFlags);
    dependencyDialog = new MultiPurposeDisplay_Impl(this, nullptr, true, kWizardDialogFlags);
    // Despite the slots' names, OK records that the run goes on and Cancel that it does not.
    connect(dependencyDialog->pbOk, &QPushButton::clicked, this, &Uninstaller_Impl::slotSetDependencyCancelTrue);
    connect(dependencyDialog->pbCancel, &QPushButton::clicked, this,
            &Uninstaller_Impl::slotSetDependencyCancelFalse);
    uninstallTimer = new QTimer(this);
    // Sets the polling interval of two seconds; this does not start the timer.
    uninstallTimer->setInterval(2000);
    connect(rbComplete, &QRadioButton::clicked, this, &Uninstaller_Impl::slotCheckNext);
    connect(rbStandard, &QRadioButton::clicked, this, &Uninstaller_Impl::slotCheckNext);
    connect(uninstallTimer, &QTimer::timeout, this, &Uninstaller_Impl::slotUninstallThreadComplete);
    // The box goes as the bar starts moving, not at the timer's next poll,
    // when the bar may stand at its end already.
    connect(pbarUninstall, &QProgressBar::valueChanged, this, [this](int value) {
        if (value >= 2 && m_flags.bWaitBoxShown && !waitBox.isNull()) {
            waitBox->hide();
            m_flags.bWaitBoxShown = false;
        }
    });
    // With the connection to reject() left in place, one click on Cancel would reach
    // slotUserCancel twice, once through reject().
    disconnect(cancelButton(), SIGNAL(clicked()), this, SLOT(reject()));
    connect(cancelButton(), &QPushButton::clicked, this, &Uninstaller_Impl::slotUserCancel);
    // The offer comes before the wizard closes.
    disconnect(finishButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(finishButton(), &QPushButton::clicked, this, [this] {
        slotOfferReboot();
        accept();
    });
}

Uninstaller_Impl::~Uninstaller_Impl()
{
    // The wizard cannot close while a worker runs; should one still run,
    // its record and proxy stay until it has ended.
    if (workerThread != nullptr) {
        uint32_t code = 0;
        // Blocks until the worker has ended; only then may the record and the proxy it works with
        // be deleted.
        CcJoinThread(&code, workerThread);
    }
    delete removeArgs;
    // The bar the proxy was built on still exists here, since Qt deletes the wizard's child
    // widgets after this body.
    delete progress;
}

QString Uninstaller_Impl::Text(const char* sid)
{
    CcString text;
    GetString(&text, sid, GetLocFilePath());
    // The engine's text is UTF-8. The result is a copy, so it stays valid after the local buffer
    // is gone.
    return QString::fromUtf8(text.GetBuffer());
}

// Fills in the texts that are known at the start. The header of the last page is provisional:
// ShowResults replaces it once status is final.
void Uninstaller_Impl::SetTexts()
{
    setWindowTitle(Text("SID_GUI_UNINSTALL_TITLE"));
    cancelButton()->setText(Text("SID_GUI_CANCEL"));
    backButton()->setText(Text("SID_GUI_BACK"));
    nextButton()->setText(Text("SID_GUI_NEXT"));
    finishButton()->setText(Text("SID_GUI_FINISH"));

    setTitle(UninstallWelcome, Text("SID_GUI_UNINSTALL_STEP_1_3"));
    lblUninstall->setText(Text("SID_UNINSTALL_WELCOME"));
    lblUninstallChoice->setText(Text("SID_UNINSTALL_CHOICES"));
    const QString open = Text("SID_OPAREN");
    const QString close = Text("SID_CPAREN");
    lblStandardDesc->setText(open + Text("SID_STANDARD_UNINSTALL_DESC") + close);
    lblCompleteDesc->setText(open + Text("SID_COMPLETE_UNINSTALL_DESC") + close);
    rbStandard->setText(Text("SID_GUI_UNINSTALL_STANDARD"));
    rbComplete->setText(Text("SID_GUI_UNINSTALL_COMPLETE"));

    setTitle(UninstallProgress, Text("SID_GUI_UNINSTALL_STEP_2_3"));
    lblUninstallProgress->setText(Text("SID_GUI_UNINSTALL_PROGRESS"));
    lblUninstalling->setText(Text("SID_UNINSTALLING"));
    pbarUninstall->setAlignment(Qt::AlignCenter);
    pbarUninstall->setTextVisible(true);

    setTitle(UninstallComplete, Text("SID_GUI_UNINSTALL_STEP_3_3"));
    lblUninstallComplete->setText(Text("SID_GUI_UNINSTALL_COMPLETE_HEADER"));
    lblUninstallStatus->setText(Text("SID_GUI_UNINSTALL_STATUS"));
}

void Uninstaller_Impl::slotCheckNext()
{
    // The choice counts on the welcome page only. StartUninstall reads the button again, so the
    // run does not depend on this slot having been called.
    if (currentPage() != UninstallWelcome)
        return;
    if (rbComplete->isChecked())
        m_flags.bStandard = false;
    else if (rbStandard->isChecked())
        m_flags.bStandard = true;
}

void Uninstaller_Impl::back()
{
    Uninstaller::back();
}

// The result page follows a failed start or the progress page, and the welcome page otherwise
// starts the run. Calling next() on the progress page is thus how a run is brought to its result.
void Uninstaller_Impl::next()
{
    QWidget* page = currentPage();
    if ((page == UninstallWelcome && m_flags.bError) || page == UninstallProgress)
        ShowResultPage();
    else if (page == UninstallWelcome)
        StartUninstall();
    else
        advance();
}

// Asks for confirmation where needed, stops the service, gathers the packages and starts the
// worker. When a worker was started it returns at once with bBusy still set and Next disabled; the
// run goes on in the background.
void Uninstaller_Impl::StartUninstall()
{
    // Set before events are processed below: a click on Cancel handled there gets the notice that
    // the run cannot be cancelled, and the disabled Next cannot start a second run.
    m_flags.bBusy = true;
    setNextEnabled(UninstallWelcome, false);
    setNextEnabled(UninstallProgress, false);
    setBackEnabled(UninstallProgress, false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
    ShowWaitCursor();
    // The box is made at the first press and used again after a cancelled warning.
    if (waitBox.isNull()) {
        waitBox = new QVXMBox(this, nullptr, true, kWizardDialogFlags);
        waitBox->setWindowTitle(Text("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_TITLE"));
        waitBox->lblBody->setText(Text("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL"));
    }
    waitBox->ShowNow();

    // The warning counts for this press only: no complete uninstall runs
    // unconfirmed, and a Cancel there does not block a later standard run.
    m_flags.bWarningCancelled = false;
    if (rbComplete->isChecked()) {
        ShowCompleteUninstallWarning();
        // The wait cursor and the box give way while the user has a question to answer, and come
        // back afterwards.
        RestoreCursor();
        waitBox->hide();
        // This has the last word over the slots tied to the warning's buttons: Continue returns 1
        // and clears the flag, Cancel returns 0 and sets it.
        m_flags.bWarningCancelled = !ExecCompleteUninstallWarning();
        ShowWaitCursor();
        waitBox->ShowNow();
        m_flags.bStandard = false;
    } else {
        m_flags.bStandard = true;
    }
    if (m_flags.bWarningCancelled) {
        waitBox->hide();
        RestoreCursor();
        show();
        // Enables Next again, so the user can choose afresh. The service has not been touched at
        // this point.
        slotSetCompleteCancelTrue();
        m_flags.bBusy = false;
        return;
    }

    // Only a confirmed run stops and unregisters the service.
    SetStandardUninstall(m_flags.bStandard);
    CcPath target(targetDir);
    // Stopped first, then unregistered.
    ServiceCommand("-stop", &target);
    ServiceCommand("-remove", &target);
    m_flags.bServiceStopped = true;

    CcPath sourceIni(GetSourceDirectory());
    sourceIni.Append(installini::kFileName);
    SetInstallIniPath(sourceIni.FullPath());
    uninstallPackages = ListedUninstallPackages();
    status = StartUninstallThread();
    // A missing record is the sign that no worker was started; status then holds what
    // StartUninstallThread returned, and the result page shows it.
    if (removeArgs == nullptr) {
        // No worker: nothing was removed.
        waitBox->hide();
        m_flags.bWaitBoxShown = false;
        RestoreCursor();
        ShowResultPage();
    }
}

void Uninstaller_Impl::ShowCompleteUninstallWarning()
{
    // The dialog is filled once only. Filling it at each press would also connect its buttons
    // again, and the slots would run several times per click.
    if (!m_flags.bBuildWarning)
        return;
    m_flags.bBuildWarning = false;
    selectables.RemoveAll();
    FPM::QuerySelectables(&selectables);
    QString list;
    // Each description stands between two line breaks, so A and B come out with an empty line
    // between them.
    for (int32_t i = 0; i < selectables.Count(); ++i)
        list += QStringLiteral("\n") + QString::fromUtf8(selectables.GetAt(i)->description.GetBuffer())
            + QStringLiteral("\n");
    if (selectables.Count() == 0)
        m_flags.bHasSelectables = false;
    FillListDialog(warningDialog, Text("SID_GUI_WARNING_TITLE"),
                   Text("SID_COMPLETE_UNINSTALL_WARNING1") + QStringLiteral("  ") + Text("SID_COMPLETE_UNINSTALL_WARNING2")
                       + QStringLiteral("  ") + Text("SID_COMPLETE_UNINSTALL_WARNING3"),
                   Text("SID_GUI_CONTINUE_OR_CANCEL"), Text("SID_GUI_CONTINUE"), Text("SID_GUI_CANCEL"), list);
    connect(warningDialog->pbOk, &QPushButton::clicked, this, &Uninstaller_Impl::slotSetCompleteCancelFalse);
    connect(warningDialog->pbCancel, &QPushButton::clicked, this, &Uninstaller_Impl::slotSetCompleteCancelTrue);
}

int Uninstaller_Impl::ExecCompleteUninstallWarning()
{
    return ExecListDialog(warningDialog) ? 1 : 0;
}

// Serves the warning's Cancel button and is also called by StartUninstall after the dialog has
// closed; running twice changes nothing more.
void Uninstaller_Impl::slotSetCompleteCancelTrue()
{
    m_flags.bWarningCancelled = true;
    setNextEnabled(UninstallWelcome, true);
    cancelButton()->show();
}

void Uninstaller_Impl::slotSetCompleteCancelFalse()
{
    m_flags.bWarningCancelled = false;
}

// Tied to the dialog's OK button: true means that the run continues.
void Uninstaller_Impl::slotSetDependencyCancelTrue()
{
    m_flags.bDependencyContinue = true;
}

void Uninstaller_Impl::slotSetDependencyCancelFalse()
{
    m_flags.bDependencyContinue = false;
}

// Does nothing on the result page, refuses while a run is busy, and otherwise asks. The busy flag
// and the page are tested again after the question, because events are handled while it is open
// and either may have changed.
void Uninstaller_Impl::slotUserCancel()
{
    if (currentPage() == UninstallComplete)
        return;
    if (m_flags.bBusy) {
        ShowNotice(this, QMessageBox::Critical, Text("SID_GUI_WARNING_TITLE"), Text("SID_UNINSTALL_NO_CANCEL"),
                   Text("SID_GUI_OK"));
        return;
    }
    // The same question as the install wizard's, No the default.
    if (!AskChoice(this, QMessageBox::Question, Text("SID_GUI_WARNING_TITLE"), Text("SID_ARE_YOU_SURE_CANCEL"),
                   Text("SID_GUI_YES"), Text("SID_GUI_NO"), true)
        || m_flags.bBusy || currentPage() == UninstallComplete)
        return;
    // Set first, since ShowResults takes both the header and the message from it. The progress
    // page is skipped.
    status = kUninstallUserCancel;
    backButton()->hide();
    cancelButton()->hide();
    ShowResults();
    showPage(UninstallComplete);
}

// The common end of a failed start, a run without a worker and a finished run. bBusy is cleared
// last, when the result page is up and slotUserCancel already returns because of it.
void Uninstaller_Impl::ShowResultPage()
{
    RestoreServiceOfProduct();
    backButton()->hide();
    cancelButton()->hide();
    ShowResults();
    setNextEnabled(UninstallProgress, true);
    showPage(UninstallComplete);
    m_flags.bBusy = false;
}

void Uninstaller_Impl::ShowResults()
{
    // The two setters prepare the messages that the getters below return, so they have to come
    // first.
    SetFPMErrorMessage(exitCode);
    SetResultMessage(status);
    lblUninstallComplete->setText(Text(UninstallResultHeader(status)));
    const char* result = GetResultMessage();
    const char* fpmText = GetFPMErrorMessage();
    QFont font = QApplication::font(mleUninstallComplete);
    font.setPointSize(9);
    mleUninstallComplete->setFont(font);
    // A missing message counts as empty, and the details follow after an empty line.
    QString text = QString::fromUtf8(result != nullptr ? result : "") + QStringLiteral("\n\n");
    if (status == kUninstallSuccess && !rbComplete->isChecked()) {
        // A standard uninstall keeps the plug-ins, the shared packages,
        // httpd.ini and the icon files: its result says so rather than that
        // everything went.
        text += QStringLiteral("%1: %2\n\n%3")
                    .arg(Text("SID_GUI_UNINSTALL_STANDARD"), Text("SID_STANDARD_UNINSTALL_DESC"),
                         Text("SID_GUI_UNINSTALL_STANDARD_KEPT"));
    } else if (status == kUninstallSuccess) {
        text += Text("SID_GUI_UNINSTALL_MARK_FINAL_UNINSTALL_VERBOSE");
    } else {
        // These three failures point to the log. The package manager's message is added
        // independently, so a rights failure with exit code 0 shows the log hint alone.
        if (status == kInstallFailCmdline || status == kInstallFailPermissions
            || status == kInstallErrRegistryDamaged)
            text += Text("SID_GUI_SEE_LOG_FILE");
        if (exitCode != 0)
            text += QString::fromUtf8(fpmText != nullptr ? fpmText : "");
    }
    mleUninstallComplete->moveCursor(QTextCursor::End);
    // Inserts at the end and keeps what the box holds; moving the cursor back to the start brings
    // the first line into view.
    mleUninstallComplete->insertPlainText(text);
    mleUninstallComplete->moveCursor(QTextCursor::Start);
}

// Reached from Finish and from closing the result page. Only a successful uninstall leads to the
// offer, and only once.
void Uninstaller_Impl::slotOfferReboot()
{
    if (status != kUninstallSuccess || m_flags.bRebootOffered)
        return;
    // Set before the question opens, so that another close while it is showing does not ask again.
    m_flags.bRebootOffered = true;
    const bool now = AskChoice(this, QMessageBox::Information, Text("SID_GUI_UNINSTALL_REBOOT_REQUIRED"),
                               m_flags.bStandard ? Text("SID_GUI_UNINSTALL_COMPLETE_HEADER") : Text("SID_REBOOT_NOW1"),
                               Text("SID_GUI_UNINSTALL_REBOOT_NOW"), Text("SID_GUI_UNINSTALL_REBOOT_LATER"));
    // Later leaves the machine alone; a restart that was asked for but could not be started is
    // reported.
    if (now && !Reboot())
        ShowNotice(this, QMessageBox::Information, Text("SID_GUI_UNINSTALL_UNABLE_TO_REBOOT"),
                   Text("SID_UNINSTALL_UNABLE_TO_REBOOT_DETAIL"), Text("SID_GUI_OK"));
}

void Uninstaller_Impl::closeEvent(QCloseEvent* event)
{
    // The close box is Escape; reject() ends the run when it may end.
    event->ignore();
    reject();
}

// What closing means depends on the state. After a failed start the first Escape shows the result
// page and the next one closes the wizard; in a working wizard it counts as Cancel.
void Uninstaller_Impl::reject()
{
    if (currentPage() == UninstallComplete) {
        // As Finish: the restart is offered before the wizard goes.
        slotOfferReboot();
        Uninstaller::reject();
        return;
    }
    if (m_flags.bError) {
        // The run has failed already: its result page follows.
        next();
        return;
    }
    slotUserCancel();
}
