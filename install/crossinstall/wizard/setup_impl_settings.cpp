// The pages of the setup wizard that the controller fills and checks: the
// settings page with its four checks and the directory chooser, the summary,
// the licence, the README viewer and the result page.
#include "setup_impl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ccpath.h"
#include "ccstring.h"
#include "ccstringcollection.h"
#include "driveroot.h"
#include "fpmapi.h"
#include "multipurposedisplay_impl.h"
#include "pathfieldstart.h"
#include "platfile.h"
#include "qvxmbox.h"
#include "resultheaders.h"
#include "samedirectory.h"
#include "targetdirectorydialog.h"
#include "textreflow.h"

namespace {

const char kShellFoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const int kDefaultPort = 8000;

// The port text as a number: 0 for a text that is not digits alone ("8081abc"
// is no port, nor is 8081 of it), -1 when it does not fit.
long ParsePort(const QByteArray& text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.constData(), &end, 10);
    if (end == text.constData() || *end != '\0')
        return 0;
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return -1;
    return value;
}

}  // namespace

int Setup_Impl::InitSettingsPage(CmdLine* cmd)
{
    SetMachineNameFromCmdLine(cmd);
    SetPortFromCmdLine(cmd);
    SetTargetDirectory(cmd);
    leMachineName->setText(FromLocal(GetMachineName()));
    lePortNumber->setText(QString::number(GetPort()));
    // The drive and the start of the path stay in view.
    PathFieldStart::Attach(leTargetDir);
    leTargetDir->setText(FromLocal(GetTargetDirectory()));
    FillProgramGroups();
    m_flags.bMachineNameValid = m_flags.bPortValid = m_flags.bTargetDirValid = m_flags.bProgramGroupValid = true;
    return kInstallSuccess;
}

void Setup_Impl::FillProgramGroups()
{
    cbProgramGroups->setEditable(true);
    cbProgramGroups->clear();
    cbProgramGroups->addItem(FromLocal(GetProgramGroupName()));
    CcStringCollection groups;
    ListProgramGroups(&groups);
    for (int32_t i = 0; i < groups.Count(); ++i)
        cbProgramGroups->addItem(FromLocal(groups.GetAt(i)));
}

int Setup_Impl::ValidateMachineName()
{
    const QString text = leMachineName->text();
    if (text.isEmpty()) {
        leMachineName->setText(FromLocal(GetMachineName()));
        return 0;
    }
    const QByteArray name = ToLocal(text);
    if (!SetMachineName(name.constData())) {
        // The reason in the box's body: a caption that long would be cut.
        ShowTitledBox(QMessageBox::Information, FieldCaption("SID_COMPUTER_NAME"),
                      QStringLiteral("%1\n%2").arg(Text("SID_INVALID_COMP_NAME"), Text("SID_USING_DEFAULT_COMP_NAME")),
                      "SID_GUI_OK");
        leMachineName->setText(FromLocal(GetMachineName()));
        return 0;
    }
    return 1;
}

int Setup_Impl::ReportNoFreePort()
{
    ShowBox(QMessageBox::Information, "SID_NO_PORT_TITLE", Text("SID_ALL_PORTS_IN_USE"), "SID_GUI_OK");
    return kInstallFailAllPortsInUseErr;
}

int Setup_Impl::ValidatePortNumber()
{
    const QString text = lePortNumber->text();
    if (text.isEmpty()) {
        lePortNumber->setText(QString::number(kDefaultPort));
        return 0;
    }
    // A number too long for the type counts as out of range, like 0.
    const long port = ParsePort(ToLocal(text));
    if (port <= 0 || port > 65535) {
        // What is wrong: a text that is no number, or a number outside the range.
        const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        ShowBox(QMessageBox::Warning, "SID_GUI_INSTALL_BAD_PORT_NUM",
                Text(digits ? "SID_PORT_OUT_OF_RANGE" : "SID_INSTALL_FAIL_PORT_NUMBER"), "SID_GUI_OK");
        status = kPortOutOfRange;
    } else {
        const int wanted = static_cast<int>(port);
        const int known = m_flags.bPreviousInstall ? GetPreviousPort() : GetPort();
        if (wanted == known) {
            if (m_flags.bPreviousInstall)
                SetPort(wanted);
        } else if (!CheckPort(wanted)) {
            status = ReportNoFreePort();
        }
    }
    if (PortChanged()) {
        // The next free port goes into the field and the page stays, as with
        // the other checks: the user sees it and goes on with it or another.
        lePortNumber->setText(QString::number(GetPort()));
        ShowBox(QMessageBox::Warning, "SID_PORT_IN_USE_TITLE", Text("SID_PORT_IN_USE"), "SID_GUI_OK");
        return 0;
    }
    if (IsWellKnownPort())
        return ShowBox(QMessageBox::Information, "SID_PORT_WELL_KNOWN_TITLE", Text("SID_PORT_WELL_KNOWN"),
                       "SID_GUI_YES", "SID_GUI_NO", 1)
                       == 0
                   ? 1
                   : 0;
    if (status == kPortOutOfRange) {
        status = kInstallSuccess;
        return 0;
    }
    return status == kInstallSuccess ? 1 : 0;
}

int Setup_Impl::DirectoryExists(const char* path)
{
    // A drive root ("C:\", "/") exists whenever its drive does.
    if (IsDriveRoot(path))
        return 1;
    CcString dir(path);
    const char* text = dir.GetBuffer();
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] != '\\' && text[length - 1] != '/')
        dir.Append("\\");
    return CcPath(dir.GetBuffer()).Exists() ? 1 : 0;
}

int Setup_Impl::ValidateTargetDirectory()
{
    const QString text = leTargetDir->text();
    if (text.isEmpty()) {
        leTargetDir->setText(FromLocal(GetTargetDirectory()));
        return 0;
    }
    const QByteArray path = ToLocal(text);
    // A drive the machine does not have is a typing slip like any other:
    // the page stays for another directory.
    if (CheckTargetDrive(path.constData()) != kInstallSuccess) {
        ShowBox(QMessageBox::Warning, "SID_INVALID_TARGET_DRIVE_TITLE", Text("SID_INVALID_TARGET_DRIVE"),
                "SID_GUI_OK");
        return 0;
    }
    // As every run refuses one: a directory that is not a full path (a
    // host path or a rooted one typed into the field) or a drive's root.
    // The page stays, as with the other checks.
    if (!TargetIsUsable(path.constData())) {
        ShowBox(QMessageBox::Warning, "SID_GUI_WARNING_TITLE", Text("SID_INSTALL_FAIL_TARGETDIR"), "SID_GUI_OK");
        return 0;
    }
    CcPath dir(path.constData());
    // A directory that cannot be made keeps the page, rather than failing
    // later in the install.
    const auto made = [&] {
        // The levels missing now are the wizard's own, to remove again if
        // the run ends before it changed anything.
        CcStringCollection levels;
        dir.GetAncestors(levels);
        QStringList missing;
        for (int32_t i = 0; i < levels.Count() && !CcPath(levels.GetAt(i)).Exists(); ++i)
            missing << FromLocal(levels.GetAt(i));
        if (dir.MakeDirs()) {
            m_madeDirs << missing;
            return true;
        }
        ShowBox(QMessageBox::Warning, "SID_GUI_WARNING_TITLE", Text("SID_INSTALL_MAKE_DIR"), "SID_GUI_OK");
        return false;
    };
    if (DirectoryExists(path.constData())) {
        if (SameDirectory(path.constData(), GetPreviousTargetDirectory()) || IsDirectoryEmpty(&dir))
            return 1;
        // Enter keeps the page: installing into other files is the risky answer.
        if (ShowBox(QMessageBox::Warning, "SID_DIR_NOT_EMPTY_TITLE", Text("SID_DIR_NOT_EMPTY"), "SID_GUI_YES",
                    "SID_GUI_NO", 1, 1)
            != 0)
            return 0;
        if (!made())
            return 0;
        SetTargetDirFlag(1);
        return 1;
    }
    if (ShowBox(QMessageBox::Information, "SID_DIR_NOT_EXIST_TITLE", Text("SID_NEW_DIRECTORY"), "SID_GUI_YES",
                "SID_GUI_NO", 1)
            != 0
        || status != kInstallSuccess)
        return 0;
    return made() ? 1 : 0;
}

void Setup_Impl::RemoveMadeDirectories()
{
    // Deepest first, and only while empty: whatever came into one since
    // keeps it.
    std::sort(m_madeDirs.begin(), m_madeDirs.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& dir : m_madeDirs)
        plat::RemoveDir(ToLocal(dir).constData());
    m_madeDirs.clear();
}

int Setup_Impl::ValidateProgramGroup()
{
    const QString text = cbProgramGroups->currentText();
    if (text.isEmpty()) {
        cbProgramGroups->setCurrentIndex(0);
        return 0;
    }
    const QByteArray group = ToLocal(text);
    char programs[2048];
    ReadRegistryString(plat::RegRoot::LocalMachine, kShellFoldersKey, "Common Programs", programs, sizeof programs);
    CcPath folder(programs);
    folder.Append(group.constData());
    if (!DirectoryExists(folder.FullPath()) || m_flags.bGroupConfirmed) {
        SetProgramGroupName(group.constData());
        return 1;
    }
    if (ShowBox(QMessageBox::Information, "SID_GUI_INSTALL_GROUP_EXISTS", Text("SID_GUI_INSTALL_USE_GROUP_ANYWAY"),
                "SID_GUI_YES", "SID_GUI_NO", 1)
        != 0)
        return 0;
    SetProgramGroupName(group.constData());
    m_flags.bGroupConfirmed = true;
    return 1;
}

void Setup_Impl::FillInstallSummary()
{
    ShowSummary();
    mleSummary->clear();
    QString text;
    const auto line = [&](const char* sid, const QString& value) {
        text += QStringLiteral("\t%1 %2\n\n").arg(Text(sid), value);
    };
    line("SID_COMPUTER_NAME", FromLocal(GetMachineName()));
    line("SID_PORT_NUMBER", QString::number(GetPort()));
    line("SID_INSTALL_DIR", FromLocal(GetTargetDirectory()));
    line("SID_PROGRAM_GROUP", FromLocal(GetProgramGroupName()));
    mleSummary->insertPlainText(text);
    mleSummary->moveCursor(QTextCursor::Start);
    mleSummary->setReadOnly(true);
}

bool Setup_Impl::ReadTextInto(const char* path, QPlainTextEdit* box)
{
    FILE* file = plat::FOpen(path, "rb");
    if (file == nullptr)
        return false;
    std::string bytes;
    char buffer[2048];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    // Decoded whole: a character split between two reads stays whole. The
    // file's short lines are joined into paragraphs, which the viewer wraps
    // once at its own width.
    box->insertPlainText(ReflowParagraphs(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    return true;
}

int Setup_Impl::LoadLicense()
{
    CcString fallback(GetSourceDirectory());
    fallback.Append("license_en.txt");
    if (!ReadTextInto(GetLicensePath(), mleLicense) && !ReadTextInto(fallback.GetBuffer(), mleLicense)) {
        logFile = GetLogFile();
        Log("Unable to open license agreement: %s;Install failure\n", GetLicensePath());
        return kInstallFailReadLicenseFile;
    }
    mleLicense->moveCursor(QTextCursor::Start);
    mleLicense->setReadOnly(true);
    return kInstallSuccess;
}

void Setup_Impl::LoadReadMe()
{
    readmeDialog->setWindowTitle(Text("SID_GUI_INSTALL_README"));
    readmeDialog->pbOk->setText(Text("SID_GUI_OK"));
    readmeDialog->pbCancel->hide();
    readmeDialog->lblPreBox->hide();
    readmeDialog->lblPostBox->hide();
    readmeDialog->mleMultiPurpose->clear();
    CcString fallback(GetSourceDirectory());
    fallback.Append("readme_en.txt");
    const char* path = GetReadmePath();
    const bool read = path != nullptr && *path != '\0'
                      && (ReadTextInto(path, readmeDialog->mleMultiPurpose)
                          || ReadTextInto(fallback.GetBuffer(), readmeDialog->mleMultiPurpose));
    if (!read) {
        logFile = GetLogFile();
        Log("Unable to open README file: %s\n", path != nullptr ? path : "");
        readmeDialog->mleMultiPurpose->appendPlainText(Text("SID_GUI_INSTALL_ERROR_OPEN_README"));
    }
    // Its paragraphs wrap at the viewer's width, which is no wider than
    // the wizard it belongs to.
    readmeDialog->mleMultiPurpose->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    readmeDialog->setMaximumWidth(width());
    readmeDialog->mleMultiPurpose->moveCursor(QTextCursor::Start);
    connect(readmeDialog->pbOk, &QPushButton::clicked, readmeDialog, &QDialog::accept, Qt::UniqueConnection);
}

void Setup_Impl::slotShowReadMe()
{
    readmeDialog->exec();
}

QString Setup_Impl::FieldCaption(const char* labelSid)
{
    QString caption = Text(labelSid).trimmed();
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.trimmed();
}

void Setup_Impl::LocalizeDirectoryChooser(TargetDirectoryDialog* chooser)
{
    // Every text is the run's own: the caption is the settings page's name
    // of the field it fills.
    chooser->setWindowTitle(FieldCaption("SID_INSTALL_DIR"));
    chooser->SetLabelText(TargetDirectoryDialog::LookIn, Text("SID_LOOK_IN"));
    chooser->SetLabelText(TargetDirectoryDialog::DirectoryName, Text("SID_DIRECTORY_NAME"));
    chooser->SetLabelText(TargetDirectoryDialog::FileType, Text("SID_FILE_TYPE"));
    const struct {
        const char* name;
        const char* tip;
        bool disable;
    } tools[] = {{"toParentButton", "SID_TT_DIR_UP", false},  {"backButton", "SID_TT_BACK", false},
                 {"newFolderButton", "SID_TT_NEWFOLDER", false}, {"listModeButton", "SID_TT_LISTVIEW", true},
                 {"detailModeButton", "SID_TT_DETAILVIEW", true}};
    for (const auto& tool : tools) {
        if (auto* button = chooser->findChild<QToolButton*>(QString::fromLatin1(tool.name))) {
            button->setToolTip(Text(tool.tip));
            if (tool.disable)
                button->setEnabled(false);
        }
    }
    chooser->SetLabelText(TargetDirectoryDialog::Accept, Text("SID_GUI_OPEN"));
    chooser->SetLabelText(TargetDirectoryDialog::Reject, Text("SID_GUI_CANCEL"));
    if (auto* box = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Open))
            connect(ok, &QPushButton::clicked, this, &Setup_Impl::slotMakeDirNameChanges);
    }
    chooser->fileListBox = chooser->findChild<QWidget*>(QStringLiteral("listView"));
    chooser->SetMissingDriveNotice([this] {
        ShowBox(QMessageBox::Warning, "SID_INVALID_TARGET_DRIVE_TITLE", Text("SID_INVALID_TARGET_DRIVE"),
                "SID_GUI_OK");
    });
}

void Setup_Impl::slotGetTargetDirectory()
{
    m_flags.bBrowsing = true;
    directoryChooser->SetDirectory(leTargetDir->text());
    if (directoryChooser->exec() == QDialog::Accepted)
        slotMakeDirNameChanges();
    m_flags.bBrowsing = false;
}

void Setup_Impl::slotMakeDirNameChanges()
{
    // Only a directory the user accepted from the settings page counts.
    if (!m_flags.bBrowsing || directoryChooser->result() != QDialog::Accepted)
        return;
    const QString chosen = directoryChooser->SelectedDirectory();
    if (!chosen.isEmpty())
        leTargetDir->setText(chosen);
}

QString Setup_Impl::PackagesNow()
{
    // What an upgrade that ended early leaves: each package at the version
    // it reached, as the package manager has it now.
    FPMResultList rows;
    if (FPM::Query(nullptr, &rows, nullptr) != FPM_ERR_OK)
        return QString();
    QString text = Text("SID_GUI_UPGRADE_NOT_RESTORED");
    for (int32_t i = 0; i < rows.Count(); ++i)
        text += QStringLiteral("\n\t%1 %2").arg(QString::fromUtf8(rows.GetAt(i)->name.GetBuffer()),
                                                QString::fromUtf8(rows.GetAt(i)->version.GetBuffer()));
    return text + QStringLiteral("\n\n");
}

void Setup_Impl::ShowResults()
{
    // The please-wait box blocks every other window: it never outlasts the run.
    if (waitBox != nullptr)
        waitBox->hide();
    // The package manager's word only where one of its calls failed.
    if (exitCode != 0)
        SetFPMErrorMessage(exitCode);
    SetResultMessage(status);
    lblInstallComplete->setText(Text(InstallResultHeader(status)));
    const QString result = QString::fromUtf8(GetResultMessage() != nullptr ? GetResultMessage() : "");
    const QString fpm = QString::fromUtf8(GetFPMErrorMessage() != nullptr ? GetFPMErrorMessage() : "");
    mleInstallComplete->clear();
    QFont font = QApplication::font(mleInstallComplete);
    font.setPointSize(9);
    mleInstallComplete->setFont(font);
    QString text;
    if (status == kInstallSuccess) {
        text = QStringLiteral("%1\n\n%2\n\n\t%3")
                   .arg(result, Text("SID_GUI_INSTALL_WHERETOSTART"), QString::fromLocal8Bit(GetUrl()));
    } else {
        text = result + QStringLiteral("\n\n");
        if (RollBackKeptPackages())
            text += PackagesNow();
        if (status == kInstallFailCmdline || status == kInstallNoFilesErr || status == kInstallFailPermissions
            || status == kInstallErrRegistryDamaged)
            text += QStringLiteral("%1\n\n\t%2").arg(Text("SID_GUI_SEE_LOG_FILE"), QString::fromLocal8Bit(GetLogPath()));
        if (exitCode != 0)
            text += fpm;
    }
    mleInstallComplete->insertPlainText(text);
    mleInstallComplete->moveCursor(QTextCursor::Start);
}
