// The console dialogue: output in the layouts of the message keys, input
// lines, the yes/no questions, the licence pager, the install and uninstall
// runs and the questions the engine asks on its way.
#include "textinstallation.h"

#include <QtCore/QByteArrayAlgorithms>
#include <QtCore/QIODeviceBase>
#include <QtCore/QString>
#include <QtCore/QStringDecoder>
#include <QtCore/QTextStream>

#include <cstdio>
#include <cstring>

#include "cctextprogress.h"
#include "fpmapi.h"
#include "installassert.h"
#include "installini.h"
#include "platconsole.h"
#include "platfile.h"

namespace {

const char* const kUnknownStringId = "__unknown_string_id__";
constexpr size_t kLineBuffer = 2048;
constexpr int kLicensePiece = 100;  // fgets buffer: at most 99 bytes a piece
constexpr int kLicensePage = 21;    // pieces

// The line breaks before and after the text, by layout; any other layout
// is the text alone.
const char* const kBefore[] = {"", "\n", "\n\n", "\n", "\n\n", "\n", "\n\n", "", ""};
const char* const kAfter[] = {"", "", "", "\n", "\n", "\n\n", "\n\n", "\n", "\n\n"};

// The answer equals the word, case aside, compared as Latin-1 text. Text
// beyond Latin-1 would turn into '?' there, so that two different
// non-Latin words could match: such text is compared as it stands.
bool SameWord(const QString& answer, const QString& word)
{
    const QByteArray a = answer.toLatin1();
    const QByteArray w = word.toLatin1();
    if (QString::fromLatin1(a) != answer || QString::fromLatin1(w) != word)
        return answer.compare(word, Qt::CaseInsensitive) == 0;
    return qstricmp(a.constData(), w.constData()) == 0;
}

} // namespace

TextInstallation::TextInstallation(CmdLine* cmdLine)
    : Installation(cmdLine),
      m_out(new QTextStream(stdout, QIODeviceBase::WriteOnly)),
      m_textProgress(nullptr),
      m_inputEnded(false),
      m_lineOpen(false),
      m_lineEnded(true)
{
    m_out->setEncoding(QStringConverter::System);
}

TextInstallation::~TextInstallation()
{
    m_out->flush();
    // The engine only forgets the bars it was handed; they are freed here.
    for (CcTextProgress* bar : m_bars)
        delete bar;
    m_textProgress = nullptr;
    delete m_out;
}

void TextInstallation::Write(const QString& text)
{
    // A line left open by an answer read from a pipe (which is not echoed)
    // or by a progress bar is ended before other text goes on it.
    if (m_lineOpen && !text.isEmpty()) {
        m_lineOpen = false;
        if (!text.startsWith(QLatin1Char('\n')))
            *m_out << QLatin1Char('\n');
    }
    *m_out << text;
    if (!text.isEmpty())
        m_lineEnded = text.endsWith(QLatin1Char('\n'));
    m_out->flush();
    std::fflush(stdout);
}

QString TextInstallation::Text(const char* sid)
{
    CcString value;
    GetString(&value, sid, GetLocFilePath());
    INSTALL_ASSERT(qstricmp(value.GetBuffer(), kUnknownStringId) != 0, "!EQI(ccsValue.GetPointer(), INVALID_SID)");
    return QString::fromUtf8(value.GetBuffer());
}

void TextInstallation::NoteAnswerRead()
{
    // A terminal echoes the answer with its newline.
    m_lineOpen = !m_lineEnded && !plat::InputIsTerminal();
}

void TextInstallation::EndLine()
{
    if (m_lineOpen)
        Write(QStringLiteral("\n"));
}

void TextInstallation::WriteText(const char* sid)
{
    Write(Text(sid));
}

int TextInstallation::Print(const char* sid, int layout)
{
    const bool known = layout >= 0 && layout <= 8;
    Write(QString::fromLatin1(known ? kBefore[layout] : "") + Text(sid)
          + QString::fromLatin1(known ? kAfter[layout] : ""));
    return layout;
}

bool TextInstallation::ReadAnswer(QString& answer)
{
    answer.clear();
    Write(QString());
    if (m_inputEnded)
        return false;
    plat::DiscardTypedAhead();
    char line[kLineBuffer];
    size_t length = 0;
    int c = 0;
    // What does not fit the buffer is read and dropped.
    while ((c = std::getchar()) != EOF && c != '\n') {
        if (length < sizeof line - 1)
            line[length++] = static_cast<char>(c);
    }
    plat::DiscardTypedAhead();
    if (length > 0 || c == '\n')
        NoteAnswerRead();
    if (c == EOF) {
        m_inputEnded = true;
        // A last line without its newline is still an answer.
        if (length == 0)
            return false;
    }
    answer = QString::fromLocal8Bit(line, static_cast<qsizetype>(length));
    return true;
}

QString TextInstallation::ReadLine()
{
    QString answer;
    ReadAnswer(answer);
    return answer;
}

void TextInstallation::ReadOneCharacter()
{
    Write(QString());
    if (m_inputEnded)
        return;
    plat::DiscardTypedAhead();
    const int c = std::getchar();
    if (c == EOF)
        m_inputEnded = true;
    else
        NoteAnswerRead();
}

void TextInstallation::WaitForKey()
{
    Print("SID_ENTER_TO_CONTINUE", 3);
    ReadOneCharacter();
}

void TextInstallation::WriteChoice(const char* first, const char* second)
{
    Write(QStringLiteral(" "));
    WriteText("SID_OPAREN");
    WriteText(first);
    WriteText("SID_DIVIDER");
    WriteText(second);
    WriteText("SID_CPAREN");
    Write(QStringLiteral(" "));
}

void TextInstallation::WriteYesNoChoice()
{
    WriteChoice("SID_YES", "SID_NO");
}

int TextInstallation::ReadChoice(const char* oneWord, const char* zeroWord, const std::function<void()>& ask)
{
    const QString one = Text(oneWord);
    const QString zero = Text(zeroWord);
    for (;;) {
        ask();
        QString answer;
        if (!ReadAnswer(answer))
            return kNoAnswer;
        if (SameWord(answer, one))
            return 1;
        if (SameWord(answer, zero))
            return 0;
    }
}

int TextInstallation::AskYesNo(const char* sid, int layout)
{
    return ReadChoice("SID_YES", "SID_NO", [&] {
        Print(sid, layout);
        WriteYesNoChoice();
    });
}

int TextInstallation::IsNoAnswer(const QString& answer)
{
    return SameWord(answer, Text("SID_NO")) ? 1 : 0;
}

int TextInstallation::RunInstall(CmdLine* cmdLine)
{
    Print("SID_WELCOME", 7);
    Print("SID_COPYRIGHT", 8);
    if (ShowLicense())
        return Installation::RunInstall(cmdLine);
    Print("SID_NOT_CONTINUE", 8);
    SetResultMessage(kInstallFailAgreement);
    return kInstallFailAgreement;
}

int TextInstallation::ShowLicense()
{
    FILE* file = plat::FOpen(GetLicensePath(), "r");
    if (file == nullptr) {
        Log("Unable to open license agreement: %s;Install failure\n", GetLicensePath());
        return 0;
    }
    Print("SID_SHOW_LICENSE1", 7);
    Print("SID_SHOW_LICENSE2", 7);
    Print("SID_SHOW_LICENSE3", 8);
    WaitForKey();
    // One decoder for the whole text: a character cut at the end of a
    // piece is completed by the next one.
    QStringDecoder decoder(QStringConverter::Utf8);
    char piece[kLicensePiece];
    int pieces = 0;
    while (std::fgets(piece, sizeof piece, file) != nullptr) {
        const QString text = decoder.decode(QByteArrayView(piece, static_cast<qsizetype>(std::strlen(piece))));
        Write(text);
        if (++pieces % kLicensePage == 0)
            WaitForKey();
    }
    std::fclose(file);
    return AskYesNo("SID_ACCEPT_LICENSE", 2) == 1 ? 1 : 0;
}

int TextInstallation::ShowSummary()
{
    // The readme is named in the program group.
    SetReadmePath();
    Print("SID_INSTALL_SUMMARY", 3);
    const auto line = [this](const char* label, const QString& value) {
        Write(QStringLiteral("\n\t") + Text(label) + value + QStringLiteral("\n"));
    };
    line("SID_COMPUTER_NAME", QString::fromLocal8Bit(GetMachineName()));
    line("SID_PORT_NUMBER", QString::number(GetPort()));
    line("SID_INSTALL_DIR", QString::fromLocal8Bit(GetTargetDirectory()));
    return QueryContinue(kInstallSuccess);
}

int TextInstallation::QueryContinue(int code)
{
    const char* question = code == kInstallSuccess ? "SID_CONTINUE_OR_CANCEL_INSTALL"
                           : code == kUninstallSuccess ? "SID_CONTINUE_OR_CANCEL_UNINSTALL"
                                         : nullptr;
    const int answer = ReadChoice("SID_YES", "SID_NO", [&] {
        if (question != nullptr)
            Print(question, 2);
        WriteYesNoChoice();
    });
    if (answer == 1)
        return code == kInstallSuccess ? kInstallSuccess : kUninstallSuccess;
    return code == kInstallSuccess ? kInstallUserCancel : kUninstallUserCancel;
}

int TextInstallation::QueryUpgrade(CmdLine* /*cmdLine*/)
{
    const int answer = ReadChoice("SID_YES", "SID_NO", [this] {
        Write(QStringLiteral("\n") + Text("SID_UPGRADE_CHOICE") + QStringLiteral("\n"));
        WriteText("SID_VERIFY_USE_PREVIOUS");
        WriteYesNoChoice();
    });
    // Without an answer the settings stay.
    return answer == 0 ? 0 : 1;
}

int TextInstallation::QueryBackup()
{
    // Without an answer the backup is made: it changes nothing in place.
    if (AskYesNo("SID_BACKUP_CHOICE", 1) == 0)
        return 0;
    Print("SID_BACKUP_UP", 5);
    SetProgress(NewProgress());
    return 1;
}

int TextInstallation::ConfirmDependencyRemoval(CcDynStringList* packages, CmdLine* /*cmdLine*/)
{
    const bool uninstall = IsUninstallRun() != 0;
    if (uninstall) {
        Print("SID_FPM_ERR_DEPENDENCY", 4);
        Print("SID_UNINSTALL_HANDLING_DEPENDENCY", 7);
        Print("SID_COMPLETE_UNINSTALL_WARNING2", 8);
    } else {
        Print("SID_THE_FOLLOWING_MUST_BE_REMOVED", 5);
    }
    for (int32_t i = 0; packages != nullptr && i < packages->Count(); ++i)
        Write(QStringLiteral("\t") + QString::fromUtf8(packages->GetAt(i)) + QStringLiteral("\n"));
    Print("SID_WARNING_REMOVAL", 3);
    Print("SID_WARNING_REMOVAL_NOTE", 7);
    if (AskYesNo(uninstall ? "SID_CONTINUE_OR_CANCEL_UNINSTALL" : "SID_VERIFY_REMOVE", 1) != 1)
        return 0;
    Print("SID_GUI_INSTALL_REMOVING_PACKAGES", 4);
    return 1;
}

CcTextProgress* TextInstallation::NewProgress()
{
    Write(QString());
    m_textProgress = new CcTextProgress(stdout);
    m_bars.push_back(m_textProgress);
    // The bar ends its line only when it is done.
    m_lineOpen = true;
    return m_textProgress;
}

void TextInstallation::WriteHeading(const char* sid, const char* displayName)
{
    if (displayName != nullptr && std::strcmp(displayName, installini::kNoName) != 0)
        Write(QStringLiteral("\n\n") + Text(sid) + QString::fromUtf8(displayName) + QStringLiteral("\n\n"));
}

int TextInstallation::InstallPackage(CcDynStringList* files, int reserved, FPMResultList* results,
                                     CcProgress* /*progress*/, const char* displayName)
{
    WriteHeading("SID_INSTALLING", displayName);
    return Installation::InstallPackage(files, reserved, results, NewProgress(), displayName);
}

int TextInstallation::SmartRemove(const char* name, FPMResultList* results, CcProgress* /*progress*/,
                                  const char* displayName)
{
    WriteHeading("SID_UNINSTALLING", displayName);
    return Installation::SmartRemove(name, results, NewProgress(), displayName);
}

int TextInstallation::ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* /*progress*/,
                                        const char* displayName)
{
    WriteHeading("SID_UNINSTALLING", displayName);
    return Installation::ForcedSmartRemove(name, results, NewProgress(), displayName);
}

int TextInstallation::RunUninstall(CmdLine* cmdLine)
{
    Print("SID_UNINSTALL_WELCOME", 7);
    Print("SID_COPYRIGHT", 8);
    if (AskYesNo("SID_VERIFY_UNINSTALL", 0) == 1) {
        Print("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6);
        return Installation::RunUninstall(cmdLine);
    }
    SetResultMessage(kUninstallUserCancel);
    return kUninstallUserCancel;
}

int TextInstallation::QueryUninstallType(CmdLine* cmdLine)
{
    INSTALL_ASSERT(FindInCmdLine(cmdLine, "r") >= 0, "FindInCmdLine(ptrC, \"r\") >= 0");
    Print("SID_UNINSTALL_CHOICES", 5);
    // A blank between each label and its description: the texts do not
    // end in one.
    Write(QStringLiteral("\t") + Text("SID_STANDARD_LABEL") + QStringLiteral(" "));
    Print("SID_STANDARD_UNINSTALL_DESC", 8);
    Write(QStringLiteral("\t") + Text("SID_COMPLETE_LABEL") + QStringLiteral(" "));
    Print("SID_COMPLETE_UNINSTALL_DESC", 8);
    const int complete = ReadChoice("SID_COMPLETE", "SID_STANDARD", [this] {
        WriteText("SID_QMARK");
        WriteChoice("SID_COMPLETE", "SID_STANDARD");
    });
    if (complete == 1)
        return 0;
    // Without an answer the uninstall is the standard one.
    Print("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6);
    return 1;
}

int TextInstallation::CompleteUninstallWarning()
{
    // The complete uninstall removes what lands in the plug-in list.
    FPMResultList* plugins = GetPluginList();
    FPM::QuerySelectables(plugins);
    if (plugins->Count() == 0)
        return kUninstallSuccess;
    Print("SID_COMPLETE_UNINSTALL_WARNING1", 3);
    Print("SID_COMPLETE_UNINSTALL_WARNING2", 7);
    Print("SID_COMPLETE_UNINSTALL_WARNING3", 8);
    for (int32_t i = 0; i < plugins->Count(); ++i) {
        const FPMResult* row = plugins->GetAt(i);
        if (row != nullptr)
            Write(QStringLiteral("\t") + QString::fromUtf8(row->description.GetBuffer()) + QStringLiteral("\n"));
    }
    return QueryContinue(kUninstallSuccess);
}

int TextInstallation::ShowFlaggedTargetDir()
{
    Print("SID_FLAGGED_TARGET_DIR1", 3);
    Print("SID_FLAGGED_TARGET_DIR2", 3);
    // The packages are gone either way: "no" keeps the directory.
    return QueryContinue(kUninstallSuccess) == kUninstallSuccess ? kUninstallSuccess
                                                                  : kUninstallUnableToRemoveTargetDir;
}

void TextInstallation::OfferReboot(CmdLine* /*cmdLine*/)
{
    Print("SID_REBOOT_NOW1", 3);
    if (AskYesNo("SID_REBOOT_NOW2", 0) != 1)
        return;
    if (Reboot())
        return;
    Print("SID_UNINSTALL_UNABLE_TO_REBOOT_DETAIL", 3);
    Print("SID_ENTER_TO_FINISH", 3);
    ReadOneCharacter();
}
