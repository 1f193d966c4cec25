/*
 * Drives the install wizard: start-up checks decide which pages stay, and leaving a page checks
 * its answers, retitles or skips later pages, or starts the long work. One status field carries
 * the outcome of checks, questions and cancels to the result page, while a set of flags records
 * the kind of run. Start has to come first, because it creates the dialogs and timers and connects
 * the signals that the other methods rely on. Message boxes run event loops of their own, so a
 * confirmed cancel counts only while the page it was asked on still shows.
 */
#include "setup_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "ccstring.h"
#include "fpmapi.h"
#include "guiprogressproxy.h"
#include "multipurposedisplay_impl.h"
#include "platdir.h"
#include "qvxmbox.h"
#include "resultheaders.h"
#include "targetdirectorydialog.h"
#include "threadargs.h"

namespace {

// The window flags of the wizard's dialogs and boxes: a title bar without a
// close button.
const Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Both timers use this interval, so a tick may come up to about two seconds after a worker has
// ended.
const int kPollMs = 2000;

}  // namespace

// The dialogs, timers and wait box stay null until later: Start makes the first two, and leaving
// Welcome makes the box.
Setup_Impl::Setup_Impl(CmdLine* cmd, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : Setup(parent, name, modal, flags), Installation(cmd), cmdLine(cmd)
{
}

Setup_Impl::~Setup_Impl()
{
    // The override cursor belongs to the application, not to this window, and would stay on after
    // the wizard is gone.
    RestoreCursor();
    // These three are held by plain pointers and have no Qt parent to delete them. Deleting null
    // does nothing, so a run that never started a worker passes through here too.
    delete progress;
    delete installArgs;
    delete removeArgs;
}

QString Setup_Impl::Text(const char* sid)
{
    CcString text;
    GetString(&text, sid, GetLocFilePath());
    return QString::fromUtf8(text.GetBuffer());
}

QString Setup_Impl::FromLocal(const char* text)
{
    return QString::fromLocal8Bit(text != nullptr ? text : "");
}

QByteArray Setup_Impl::ToLocal(const QString& text)
{
    return text.toLocal8Bit();
}

void Setup_Impl::LogLine(const char* line)
{
    // The engine reopens its log when it moves it into the target, so the
    // handle is taken afresh each time.
    logFile = GetLogFile();
    // The line is passed as an argument, not as the format, so a percent sign in a path or message
    // is written as it stands.
    Log("%s", line);
}

int Setup_Impl::ShowBox(QMessageBox::Icon icon, const char* captionSid, const QString& text, const char* button0Sid,
                        const char* button1Sid, int escape, int defaultButton)
{
    return ShowTitledBox(icon, Text(captionSid), text, button0Sid, button1Sid, escape, defaultButton);
}

// Turns the clicked button into an index. The box lives on the stack while exec() runs a nested
// event loop, in which timers still fire and pages can change; its entry in m_boxes lets showPage
// end it from inside that loop.
int Setup_Impl::ShowTitledBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                              const char* button0Sid, const char* button1Sid, int escape, int defaultButton)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, this, kDialogFlags);
    // A button of the reject role would become the Escape answer by itself:
    // only the named one gets it.
    QPushButton* buttons[2] = {nullptr, nullptr};
    const char* sids[2] = {button0Sid, button1Sid};
    // Stops at the first null key, so a box with one button leaves the second slot null; the lines
    // below test for that before they use it.
    for (int i = 0; i < 2 && sids[i] != nullptr; ++i)
        buttons[i] = box.addButton(Text(sids[i]), i == escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // A default of 1 without a second button falls back to button 0.
    box.setDefaultButton(buttons[defaultButton == 1 && buttons[1] != nullptr ? 1 : 0]);
    if (escape >= 0 && escape < 2 && buttons[escape] != nullptr)
        box.setEscapeButton(buttons[escape]);
    m_boxes.append({&box, currentPage()});
    box.exec();
    // Matched by address, because a nested box may have been added after this one. Walking
    // backwards keeps the indexes still to be visited valid when an entry goes.
    for (int i = m_boxes.size() - 1; i >= 0; --i) {
        if (m_boxes[i].box == &box)
            m_boxes.removeAt(i);
    }
    // A box ended by done(-1) in showPage has no clicked button, so callers must expect -1 beside
    // 0 and 1.
    if (box.clickedButton() == nullptr)
        return -1;
    return box.clickedButton() == buttons[1] && buttons[1] != nullptr ? 1 : 0;
}

void Setup_Impl::showPage(QWidget* page)
{
    // A question belongs to the page that asked it: once another page
    // shows, it has no answer left to give.
    for (const OpenBox& open : m_boxes) {
        // done() only ends the box's event loop. The entry is removed later, when exec() returns
        // in ShowTitledBox, so the list does not change while this loop walks it.
        if (open.page != page && open.box != nullptr)
            open.box->done(-1);
    }
    Setup::showPage(page);
}

void Setup_Impl::SetWaitCursor()
{
    // Qt keeps override cursors on a stack, with one restore for each set. Changing the top entry
    // instead of adding another keeps the depth at one, so a single RestoreCursor is enough after
    // repeated calls.
    if (m_waitCursor) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

void Setup_Impl::RestoreCursor()
{
    // Without this test a second call could take away an override that other code had set.
    if (!m_waitCursor)
        return;
    QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

void Setup_Impl::Start(CmdLine* cmd)
{
    cmdLine = cmd;
    progress = nullptr;
    exitCode = 0;
    status = kInstallSuccess;
    // The reset does not mean all false: bKeepSettings, bDependencyContinue and bWaitBoxShown
    // start as true.
    m_flags = Flags();
    logFile = GetLogFile();
    // Package files in install.ini are named relative to the distribution.
    plat::SetCurrentDir(GetSourceDirectory());
    InitControls();

    // The checks of every install: a refusal stops the run before the first
    // page asks anything.
    status = CheckInstallStart();
    // Each further check runs only while the status is still success, so the first refusal is the
    // one that the result page reports.
    if (status == kInstallSuccess)
        status = LoadLicense();
    int previous = 0;
    if (status == kInstallSuccess)
        status = CheckPreviousInstall(cmd, previous);
    m_flags.bPreviousInstall = previous > 0;
    m_flags.bFPMUpgrade = GetFPMUpgrade() != 0;
    // A refused run returns before the page texts are set and the signals connected. It keeps only
    // Welcome and InstallComplete, and next() leads from the one to the other.
    if (status != kInstallSuccess) {
        m_flags.bAbort = true;
        ShowRefusalPages();
        return;
    }
    // The upgrade pages are still in the wizard here, so they can be given titles before a new
    // install drops them below.
    SetPageTexts();

    // A new install has nothing to keep, back up or remove. With these pages gone, next() goes
    // from the summary straight to StartInstall.
    if (!m_flags.bPreviousInstall) {
        removePage(Previous);
        removePage(Backup);
        removePage(BackupProgress);
        removePage(RemoveSettings);
    }
    setBackEnabled(InstallSettings, true);
    InitSettingsPage(cmd);
    ConnectPages();
}

void Setup_Impl::InitControls()
{
    setWindowTitle(Text("SID_PROGRAM_SETUP"));
    cancelButton()->setText(Text("SID_GUI_CANCEL"));
    backButton()->setText(Text("SID_GUI_BACK"));
    nextButton()->setText(Text("SID_GUI_NEXT"));
    finishButton()->setText(Text("SID_GUI_FINISH"));
    helpButton()->hide();
    // Next on the licence page stays off until slotCheckNext finds Yes checked.
    setNextEnabled(License, false);
    setFinishEnabled(InstallComplete, true);
    setBackEnabled(InstallComplete, false);

    readmeDialog = new MultiPurposeDisplay_Impl(this, nullptr, true, kDialogFlags);
    dependencyDialog = new MultiPurposeDisplay_Impl(this, nullptr, true, kDialogFlags);
    directoryChooser = new TargetDirectoryDialog(this, nullptr, true);
    LocalizeDirectoryChooser(directoryChooser);
    // The timers are only prepared here, not started; ConnectPages gives them their slots.
    progressTimer = new QTimer(this);
    removeTimer = new QTimer(this);
    progressTimer->setInterval(kPollMs);
    removeTimer->setInterval(kPollMs);
}

void Setup_Impl::ShowRefusalPages()
{
    // The casts give the braced list a single element type, which the loop needs if the form
    // declares its pages with different classes.
    for (QWidget* page : {static_cast<QWidget*>(License), static_cast<QWidget*>(Previous),
                          static_cast<QWidget*>(InstallSettings), static_cast<QWidget*>(InstallSummary),
                          static_cast<QWidget*>(Backup), static_cast<QWidget*>(BackupProgress),
                          static_cast<QWidget*>(RemoveSettings), static_cast<QWidget*>(InstallProgress)})
        removePage(page);
    backButton()->hide();
    cancelButton()->hide();
    // The two pages left speak the run's language, not the form's.
    lblWelcome->setText(Text("SID_WELCOME"));
    lblAction->setText(Text("SID_GUI_INSTALL_DESCRIPTION"));
    // status already holds the refusal, so the header is the cancelled or the failed one:
    // kInstallFailAgreement, for example, gives the cancelled header.
    lblInstallComplete->setText(Text(InstallResultHeader(status)));
    setTitle(InstallComplete, Text("SID_NEW_STEP_5_5"));
    lblInstallationStatus->setText(Text("SID_GUI_INSTALL_STATUS"));
    pbReadMe->hide();
}

void Setup_Impl::ConnectPages()
{
    connect(rbLicenseNo, &QRadioButton::clicked, this, &Setup_Impl::slotCheckNext);
    connect(rbLicenseYes, &QRadioButton::clicked, this, &Setup_Impl::slotCheckNext);
    connect(pbBrowse, &QPushButton::clicked, this, &Setup_Impl::slotGetTargetDirectory);
    connect(progressTimer, &QTimer::timeout, this, &Setup_Impl::slotProgressTimeout);
    connect(removeTimer, &QTimer::timeout, this, &Setup_Impl::slotRemoveTimeout);
    connect(pbReadMe, &QPushButton::clicked, this, &Setup_Impl::slotShowReadMe);
    // The please-wait box covers the page and its Cancel: it goes as soon as
    // the work shows progress, not at the next poll.
    for (QProgressBar* bar : {pbarInstall, pbarRemove}) {
        // The first value of 1 or more that finds the box visible hides it and clears the flag;
        // later values return at once until the flag is set again. Cancel is enabled for the
        // install bar only, and the removal bar leaves it as it is.
        connect(bar, &QProgressBar::valueChanged, this, [this, bar](int value) {
            if (value < 1 || !m_flags.bWaitBoxShown || waitBox == nullptr || !waitBox->isVisible())
                return;
            waitBox->hide();
            if (bar == pbarInstall)
                cancelButton()->setEnabled(true);
            m_flags.bWaitBoxShown = false;
        });
    }
    // With both connections in place one click could ask twice, since reject() also reaches
    // slotUserCancel, by way of MayClose.
    disconnect(cancelButton(), SIGNAL(clicked()), this, SLOT(reject()));
    connect(cancelButton(), &QPushButton::clicked, this, &Setup_Impl::slotUserCancel);
}

void Setup_Impl::SetPageTexts()
{
    // True for an upgrade of an installation that the package manager did not make; such a run
    // takes its own set of title keys.
    const bool older = m_flags.bPreviousInstall && !m_flags.bFPMUpgrade;
    // The order is License, Previous, InstallSummary, InstallProgress, InstallComplete. The
    // settings, backup and removal pages take fixed keys instead, so an index here is not a page
    // number.
    const char* const steps[5] = {
        older ? "SID_6XUP_STEP_1_6" : "SID_NEW_STEP_1_5", older ? "SID_6XUP_STEP_2_6" : "SID_UPGRADE_STEP_2_5",
        older ? "SID_6XUP_STEP_3_6" : "SID_NEW_STEP_3_5", older ? "SID_6XUP_STEP_5_6" : "SID_NEW_STEP_4_5",
        older ? "SID_6XUP_STEP_6_6" : "SID_NEW_STEP_5_5"};

    lblWelcome->setText(Text("SID_WELCOME"));
    lblAction->setText(Text("SID_GUI_INSTALL_DESCRIPTION"));

    setTitle(License, Text(steps[0]));
    lblLicense->setText(Text("SID_GUI_INSTALL_LICENSE"));
    lblAccept->setText(Text("SID_ACCEPT_LICENSE"));
    rbLicenseYes->setText(Text("SID_GUI_YES"));
    rbLicenseNo->setText(Text("SID_GUI_NO"));

    setTitle(Previous, Text(steps[1]));
    lblPrevious->setText(Text("SID_GUI_UPGRADE"));
    lblUpgradeChoice->setText(Text("SID_UPGRADE_CHOICE"));
    // The arg() call with several arguments fills the markers in one pass, so a percent sequence
    // inside a translated text is not taken for a marker.
    const QString choice = QStringLiteral("%1  %2%3%4");
    rbKeep->setText(choice.arg(Text("SID_GUI_UPGRADE_RBKEEP"), Text("SID_OPAREN"),
                               Text("SID_GUI_UPGRADE_RBKEEP_DESC"), Text("SID_CPAREN")));
    rbNew->setText(choice.arg(Text("SID_GUI_UPGRADE_RBNEW"), Text("SID_OPAREN"), Text("SID_GUI_UPGRADE_RBNEW_DESC"),
                              Text("SID_CPAREN")));

    setTitle(InstallSettings, Text("SID_NEW_STEP_2_5"));
    lblSettings->setText(Text("SID_GUI_INSTALL_SETTINGS"));
    lblMachineName->setText(Text("SID_COMPUTER_NAME"));
    lblPortNumber->setText(Text("SID_PORT_NUMBER"));
    lblTargetDir->setText(Text("SID_INSTALL_DIR"));
    lblProgramGroup->setText(Text("SID_PROGRAM_GROUP"));
    pbBrowse->setText(Text("SID_GUI_INSTALL_BROWSE"));

    setTitle(InstallSummary, Text(steps[2]));
    lblSummary->setText(Text("SID_INSTALL_SUMMARY"));
    lblSatisfied->setText(Text("SID_GUI_INSTALL_SATISFIED"));

    setTitle(Backup, Text("SID_6XUP_STEP_4_6"));
    lblBackup->setText(Text("SID_GUI_BACKUP"));
    lblBackupChoice->setText(Text("SID_BACKUP_CHOICE"));
    rbBackupYes->setText(Text("SID_GUI_YES"));
    rbBackupNo->setText(Text("SID_GUI_NO"));

    setTitle(BackupProgress, Text("SID_6XUP_STEP_4_6"));
    lblBackupProgress->setText(Text("SID_GUI_BACKUP_PROGRESS"));
    lblBackingUp->setText(Text("SID_BACKUP_UP"));

    if (m_flags.bPreviousInstall) {
        setTitle(RemoveSettings, Text("SID_6XUP_STEP_5_6"));
        lblRemoveProgress->setText(Text("SID_GUI_INSTALL_PROGRESS"));
        QString removing = Text("SID_REMOVING_PREVIOUS_INSTALL");
        // The version is named only when the engine's list contains it. Find gives an index, so 0
        // is a hit as well.
        if (GetPreFPMVersions()->Find(GetPreviousVersion()) >= 0)
            removing = QStringLiteral("%1%2 %3").arg(removing, Text("SID_PRODUCT_NAME"),
                                                     FromLocal(GetPreviousVersion()));
        lblRemoving->setText(removing);
    }

    setTitle(InstallProgress, Text(steps[3]));
    lblInstallationProgress->setText(Text("SID_GUI_INSTALL_PROGRESS"));
    lblInstalling->setText(Text("SID_INSTALLING"));

    setTitle(InstallComplete, Text(steps[4]));
    lblInstallComplete->setText(Text("SID_GUI_INSTALL_COMPLETE"));
    lblInstallationStatus->setText(Text("SID_GUI_INSTALL_STATUS"));
    pbReadMe->setText(Text("SID_GUI_INSTALL_VIEW_README"));

    for (QProgressBar* bar : {pbarBackup, pbarRemove, pbarInstall}) {
        bar->setAlignment(Qt::AlignCenter);
        bar->setTextVisible(true);
    }
}

// Mode 1 goes with the choice of new settings, mode 0 with keeping the old ones. The user can come
// back and choose again, so for a package manager upgrade mode 0 sets the titles anew, except on
// the pages which that path skips.
void Setup_Impl::SetStepTitles(int mode)
{
    if (mode == 1) {
        setTitle(License, Text("SID_56UP_STEP_1_7"));
        setTitle(Previous, Text("SID_56UP_STEP_2_7"));
        setTitle(InstallSettings, Text("SID_56UP_STEP_3_7"));
        setTitle(InstallSummary, Text("SID_56UP_STEP_4_7"));
        setTitle(Backup, Text("SID_56UP_STEP_5_7"));
        setTitle(BackupProgress, Text("SID_56UP_STEP_5_7"));
        setTitle(RemoveSettings, Text("SID_56UP_STEP_6_7"));
        setTitle(InstallProgress, Text("SID_56UP_STEP_6_7"));
        setTitle(InstallComplete, Text("SID_56UP_STEP_7_7"));
    } else if (m_flags.bFPMUpgrade) {
        setTitle(License, Text("SID_NEW_STEP_1_5"));
        setTitle(Previous, Text("SID_UPGRADE_STEP_2_5"));
        setTitle(InstallSummary, Text("SID_NEW_STEP_3_5"));
        setTitle(InstallProgress, Text("SID_NEW_STEP_4_5"));
        setTitle(InstallComplete, Text("SID_NEW_STEP_5_5"));
    }
}

void Setup_Impl::SetSettingsFieldsEnabled(bool machine, bool port, bool target, bool group)
{
    lblMachineName->setEnabled(machine);
    leMachineName->setEnabled(machine);
    lblPortNumber->setEnabled(port);
    lePortNumber->setEnabled(port);
    lblTargetDir->setEnabled(target);
    leTargetDir->setEnabled(target);
    pbBrowse->setEnabled(target);
    cbProgramGroups->setEnabled(group);
}

// Chooses the step by the page being left. The Previous and InstallSettings branches may return
// with the page unchanged, when a question is declined or a check fails.
void Setup_Impl::next()
{
    QWidget* page = currentPage();
    // The pages between are gone after a refusal, so advance() lands on InstallComplete, and the
    // results must be filled in before it.
    if (page == Welcome && m_flags.bAbort) {
        cancelButton()->hide();
        ShowResults();
        advance();
    } else if (page == Welcome) {
        // Going back to Welcome and on again keeps the one box.
        if (waitBox == nullptr) {
            // The box is built here but not shown; the steps that make the user wait show it
            // later.
            waitBox = new QVXMBox(this, nullptr, true, kDialogFlags);
            waitBox->setWindowTitle(Text("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_TITLE"));
            waitBox->lblBody->setText(Text("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL"));
        }
        advance();
    } else if (page == License) {
        if (MustUseFPMRoot())
            SetSettingsFieldsEnabled(false, false, false, true);
        advance();
    } else if (page == Previous) {
        // The order matters: NextOnPrevious sets port 8000 when new settings are chosen, and
        // retrieving the old port after that could overwrite it.
        RetrievePreviousPort();
        NextOnPrevious();
    } else if (page == InstallSettings) {
        NextOnInstallSettings();
    } else if (page == InstallSummary) {
        // A package manager upgrade that keeps its settings installs from here, as does a new
        // install. An older installation still goes on to Backup, even when its settings are kept.
        if (m_flags.bPreviousInstall && !(m_flags.bFPMUpgrade && m_flags.bKeepSettings))
            advance();
        else
            StartInstall();
    } else if (page == Backup) {
        if (rbBackupYes->isChecked()) {
            BackupWithProgress();
        } else {
            // Marked as not appropriate so that paging passes over it when no backup is wanted.
            setAppropriate(BackupProgress, false);
            AfterBackup();
        }
    } else if (page == BackupProgress) {
        AfterBackup();
    } else if (page == RemoveSettings) {
        cancelButton()->show();
        RestoreCursor();
        StartInstall();
    } else if (page == InstallProgress) {
        if (status == kInstallSuccess)
            LoadReadMe();
        backButton()->hide();
        cancelButton()->hide();
        ShowResults();
        // The pointer is cleared as well, because slotUserCancel tests it and the destructor
        // deletes it again.
        delete progress;
        progress = nullptr;
        RestoreCursor();
        setNextEnabled(InstallProgress, true);
        advance();
    } else {
        advance();
    }
}

void Setup_Impl::NextOnPrevious()
{
    if (rbNew->isChecked()) {
        setAppropriate(InstallSettings, true);
        // Continue is answer 0. Cancel and Escape give 1 and an unanswered box gives -1, so each
        // of these stays on the page.
        if (ShowBox(QMessageBox::Warning, "SID_GUI_WARNING_TITLE", Text("SID_SETTINGS_WARNING"), "SID_GUI_CONTINUE",
                    "SID_GUI_CANCEL", 1)
            != 0) {
            // Only the page stays: the run goes on when the user continues.
            status = kInstallSuccess;
            return;
        }
        SetPort(8000);
        SetSettingsFieldsEnabled(true, true, true, true);
        SetStepTitles(1);
        if (m_flags.bFPMUpgrade) {
            setAppropriate(Backup, true);
            setAppropriate(BackupProgress, true);
            setAppropriate(RemoveSettings, true);
        }
        m_flags.bKeepSettings = false;
    } else {
        SetStepTitles(0);
        setAppropriate(RemoveSettings, false);
        // Keeping the settings of a package manager upgrade leaves nothing to ask, so the settings
        // and backup pages are skipped. The summary is filled here because NextOnInstallSettings,
        // which fills it otherwise, does not run on this path.
        if (m_flags.bFPMUpgrade) {
            setAppropriate(Backup, false);
            setAppropriate(BackupProgress, false);
            setAppropriate(InstallSettings, false);
            FillInstallSummary();
        } else {
            setAppropriate(InstallSettings, true);
            // An older installation keeps its machine name, port and program group; only the
            // target directory can still be edited.
            SetSettingsFieldsEnabled(false, false, true, false);
        }
    }
    if (status == kInstallSuccess)
        advance();
}

void Setup_Impl::NextOnInstallSettings()
{
    // Each Next judges the port by its own search.
    ForgetPortSearch();
    // One question at a time: the first check that keeps the page (or ends
    // the run) ends this Next; the next Next starts again from the first.
    m_flags.bMachineNameValid = m_flags.bPortValid = m_flags.bTargetDirValid = m_flags.bProgramGroupValid = false;
    // Stores a check's result in its flag and says whether to go on. A check may also end the run
    // by changing status; then the result page is shown, and false stops the chain even if the
    // check itself returned 1.
    const auto passes = [this](bool& valid, int result) {
        valid = result != 0;
        if (status != kInstallSuccess) {
            ShowEarlyResult();
            return false;
        }
        return valid;
    };
    // Evaluation stops at the first failure, and the flags behind it stay false. With a port that
    // is refused, the machine name's flag is true, the port's is false, and the directory and
    // group are not checked.
    if (!passes(m_flags.bMachineNameValid, ValidateMachineName()) || !passes(m_flags.bPortValid, ValidatePortNumber())
        || !passes(m_flags.bTargetDirValid, ValidateTargetDirectory())
        || !passes(m_flags.bProgramGroupValid, ValidateProgramGroup()))
        return;
    FillInstallSummary();
    advance();
}

void Setup_Impl::ShowEarlyResult()
{
    for (QWidget* page : {static_cast<QWidget*>(InstallSummary), static_cast<QWidget*>(InstallProgress),
                          static_cast<QWidget*>(Backup), static_cast<QWidget*>(BackupProgress),
                          static_cast<QWidget*>(RemoveSettings)})
        removePage(page);
    backButton()->hide();
    cancelButton()->hide();
    lblInstallationStatus->setText(Text("SID_GUI_INSTALL_STATUS"));
    pbReadMe->hide();
    ShowResults();
    // Jumps to the result instead of advancing, so it does not matter which page the run ended on.
    showPage(InstallComplete);
}

// There are three ways on. Kept settings go straight to the install; new settings over a package
// manager installation remove its packages on a worker thread; with new settings over an older
// installation the removal is a direct call, and the install follows it.
void Setup_Impl::AfterBackup()
{
    if (m_flags.bKeepSettings) {
        StartInstall();
    } else if (m_flags.bFPMUpgrade) {
        setAppropriate(RemoveSettings, true);
        // Next and Back stay off while the removal runs, so the page cannot be left by hand under
        // a working thread.
        setNextEnabled(RemoveSettings, false);
        setBackEnabled(RemoveSettings, false);
        SetWaitCursor();
        advance();
        if (waitBox != nullptr)
            waitBox->show();
        // In the order of the other interfaces: the service stopped, the
        // packages removed, then the upgrade rules once they are gone.
        StopPreviousService();
        // A proxy from an earlier stage may still be held. It is replaced before the thread
        // starts, so that the removal reports to its own bar.
        delete progress;
        progress = new GuiProgressProxy(pbarRemove, QCoreApplication::instance());
        StartRemoveThread();
    } else {
        setAppropriate(RemoveSettings, false);
        advance();
        if (waitBox != nullptr)
            waitBox->show();
        RemovePreviousInstall();
        // The removal may have ended the run on the result page; starting the install then would
        // carry on a finished run.
        if (currentPage() != InstallComplete)
            StartInstall();
    }
}

void Setup_Impl::back()
{
    retreat();
}

void Setup_Impl::slotCheckNext()
{
    if (currentPage() != License)
        return;
    // With neither button checked Next keeps its state, which InitControls has set to off.
    if (rbLicenseNo->isChecked())
        setNextEnabled(License, false);
    else if (rbLicenseYes->isChecked())
        setNextEnabled(License, true);
}

bool Setup_Impl::ConfirmCancel(const char* leadSid)
{
    // Noted before the box opens: its event loop keeps the timers running, so the page may be
    // another one by the time Yes is pressed.
    QWidget* page = currentPage();
    const QString text = leadSid == nullptr
                             ? Text("SID_ARE_YOU_SURE_CANCEL")
                             : QStringLiteral("%1\n%2").arg(Text(leadSid), Text("SID_ARE_YOU_SURE_CANCEL"));
    const int answer = ShowBox(leadSid == nullptr ? QMessageBox::Question : QMessageBox::Critical,
                               "SID_GUI_WARNING_TITLE", text, "SID_GUI_YES", "SID_GUI_NO", 1, 1);
    return answer == 0 && currentPage() == page;
}

bool Setup_Impl::MayClose()
{
    if (currentPage() == InstallComplete)
        return true;
    if (m_flags.bAbort) {
        // The run has failed already: its result page follows.
        next();
        return false;
    }
    // Closing the window is Cancel: asked first, as Cancel is.
    slotUserCancel();
    // False even after a Yes, because the cancel leads to the result page first; the window closes
    // from there.
    return false;
}

void Setup_Impl::closeEvent(QCloseEvent* event)
{
    if (!MayClose()) {
        event->ignore();
        return;
    }
    // The dialog's own handling calls reject(), which must not ask again.
    m_closing = true;
    Setup::closeEvent(event);
    m_closing = false;
}

void Setup_Impl::reject()
{
    // Escape arrives with m_closing false, so MayClose decides. From closeEvent that decision has
    // already been made.
    if (m_closing || MayClose())
        Setup::reject();
}

// What a cancel does depends on the page. While the install or the backup copy runs, it only marks
// the progress proxy as cancelled, and the end of that work shows the result; elsewhere a
// confirmed cancel shows the result from here.
void Setup_Impl::slotUserCancel()
{
    QWidget* page = currentPage();
    if (page == InstallComplete)
        return;
    // A removal under way is not cancelled: the box has OK alone, and the wait cursor returns
    // after it.
    if (page == RemoveSettings) {
        RestoreCursor();
        ShowBox(QMessageBox::Critical, "SID_GUI_WARNING_TITLE", Text("SID_REMOVE_CANCEL"), "SID_GUI_OK");
        SetWaitCursor();
        return;
    }
    if (page == InstallProgress) {
        RestoreCursor();
        // The install may have ended while the box was up: then there is
        // nothing left to cancel.
        if (!ConfirmCancel("SID_INSTALL_CANCEL")) {
            // On any other page the wait is over, and setting the cursor again would leave it on
            // with nothing running.
            if (currentPage() == page)
                SetWaitCursor();
            return;
        }
        if (progress != nullptr)
            progress->SetCancelled(true);
        // The worker ends with the cancel and its timer shows the result.
        return;
    }
    if (page == BackupProgress) {
        RestoreCursor();
        if (!ConfirmCancel("SID_BACKUP_CANCEL")) {
            // The copy may have ended behind the question, so the flag is read again here and once
            // more after a Yes.
            if (bBackupCopying)
                SetWaitCursor();
            return;
        }
        if (bBackupCopying) {
            // The copy stops at its next piece; its end removes what it
            // copied and shows the result.
            progress->SetCancelled(true);
            return;
        }
        // No copy is running that could take up the cancel, so it is carried out here, and the
        // common ending below shows the result.
        CancelBackup();
    } else {
        if (!ConfirmCancel())
            return;
        // Leaving on the licence page counts as declining it. Both codes get the cancelled header,
        // not the failed one.
        status = page == License ? kInstallFailAgreement : kInstallUserCancel;
    }
    ShowResultPage();
}

void Setup_Impl::ShowResultPage()
{
    // A run that ends before it changed anything leaves no directory it
    // made for the settings page behind.
    if (!HasChanged())
        RemoveMadeDirectories();
    ShowResults();
    pbReadMe->hide();
    cancelButton()->hide();
    backButton()->hide();
    // Goes through the showPage override, so a question still open on the page being left closes
    // unanswered.
    showPage(InstallComplete);
}
