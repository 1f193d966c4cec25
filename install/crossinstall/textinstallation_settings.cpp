// The settings dialogue of the console: machine name, port and the target
// directory with its checks.
#include "textinstallation.h"

#include <QtCore/QByteArrayAlgorithms>
#include <QtCore/QString>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cmdline.h"
#include "samedirectory.h"

namespace {

constexpr int kDefaultPort = 8000;
constexpr int kLastWellKnownPort = 1024;

// The leading decimal integer of text as atoi reads it, 0 without one;
// values beyond int stay beyond the port range.
int LeadingInteger(const QByteArray& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.constData(), &end, 10);
    if (end == text.constData())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int TextInstallation::EnterSettings(CmdLine* cmdLine)
{
    Print("SID_ENTER_SETTINGS", 7);
    int result = kInstallSuccess;
    // The name and the port are asked for whenever the previous ones are
    // not kept.
    if (!IsUpgrade() || !KeepSettings()) {
        SetMachineNameFromCmdLine(cmdLine);
        // The command line's port is offered first.
        const int port = FindInCmdLine(cmdLine, "p");
        if (port >= 0) {
            m_hasCmdLinePort = true;
            m_cmdLinePort = LeadingInteger(QByteArray(cmdLine->GetArg(port)));
        }
        PromptMachineName();
        do
            result = PromptPortNumber();
        while (result == kPortOutOfRange || result == kPortInUse);
    }
    if (result == kInstallSuccess)
        result = SetTargetDirectory(cmdLine);
    if (result == kInstallSuccess)
        result = CheckInstallDirectory();
    return result;
}

void TextInstallation::PromptMachineName()
{
    Write(QStringLiteral("\n") + Text("SID_COMPUTER_NAME") + QStringLiteral("(")
          + QString::fromLocal8Bit(GetMachineName()) + QStringLiteral(")"));
    QString answer;
    // Without an answer, or with an empty one, the name shown stays.
    if (!ReadAnswer(answer) || answer.isEmpty())
        return;
    if (SetMachineName(answer.toLocal8Bit().constData()))
        return;
    // Two sentences: a blank between them.
    Write(Text("SID_INVALID_COMP_NAME") + QStringLiteral(" ") + Text("SID_USING_DEFAULT_COMP_NAME")
          + QStringLiteral("\n"));
}

int TextInstallation::PromptPortNumber()
{
    const int expected = IsUpgrade() ? GetPreviousPort() : GetPort();
    // The command line's port is shown once; taken, it is tested as if it
    // had been typed.
    const bool fromCmdLine = m_hasCmdLinePort;
    m_hasCmdLinePort = false;
    const int shown = fromCmdLine ? m_cmdLinePort : expected == -1 ? kDefaultPort : expected;
    Write(QStringLiteral("\n") + Text("SID_PORT_NUMBER") + QStringLiteral("(") + QString::number(shown)
          + QStringLiteral(")"));
    const QString answer = ReadLine();
    if (answer.isEmpty() && !fromCmdLine)
        return kInstallSuccess;
    const int number = answer.isEmpty() ? shown : LeadingInteger(answer.toLocal8Bit());
    if (number < 1 || number > 65535) {
        Print("SID_PORT_OUT_OF_RANGE", 7);
        return kPortOutOfRange;
    }
    // The port the installation has (or had) is taken as it is.
    if (number == expected) {
        SetPort(number);
        Print("SID_VALID_PORT_NUMBER", 8);
        return kInstallSuccess;
    }
    if (!CheckPort(number)) {
        Print("SID_ALL_PORTS_IN_USE", 7);
        Print("SID_NOT_CONTINUE", 8);
        return kInstallFailAllPortsInUseErr;
    }
    if (GetPort() != number) {
        Write(QStringLiteral("\n") + Text("SID_PORT_IN_USE") + QStringLiteral("\n"));
        CheckPort(kDefaultPort);
        return kPortInUse;
    }
    // Only a well-known port is asked about, whatever was asked before.
    if (IsWellKnownPort() && number <= kLastWellKnownPort) {
        Write(QStringLiteral("\n") + Text("SID_PORT_WELL_KNOWN_TITLE") + QStringLiteral("\n")
              + Text("SID_PORT_WELL_KNOWN"));
        WriteYesNoChoice();
        // One answer: only the no word refuses the port.
        if (IsNoAnswer(ReadLine())) {
            CheckPort(kDefaultPort);
            return kPortOutOfRange;
        }
    }
    return kInstallSuccess;
}

int TextInstallation::ApplyPortDefaults(CmdLine* cmdLine)
{
    return SetPortFromCmdLine(cmdLine);
}

int TextInstallation::PromptInstallDirectory()
{
    for (;;) {
        // The target already is the previous directory on an upgrade, unless
        // the command line named another.
        const char* shown = GetTargetDirectory();
        Write(QStringLiteral("\n") + Text("SID_INSTALL_DIR") + QStringLiteral("(") + QString::fromLocal8Bit(shown)
              + QStringLiteral(")"));
        const QString answer = ReadLine();
        if (answer.isEmpty())
            return kInstallSuccess;
        if (CheckTargetDrive(answer.toLocal8Bit().constData()) == kInstallSuccess)
            return kInstallSuccess;
        Print("SID_INVALID_TARGET_DRIVE", 7);
    }
}

int TextInstallation::PromptTargetDirectory(CmdLine* /*cmdLine*/)
{
    return PromptInstallDirectory();
}

int TextInstallation::CheckInstallDirectory()
{
    for (;;) {
        PromptInstallDirectory();
        const char* dir = GetTargetDirectory();
        if (!TargetIsUsable(dir))
            break;
        CcPath target(dir);
        if (target.Exists()) {
            if (SameDirectory(GetTargetDirectory(), GetPreviousTargetDirectory()) || IsDirectoryEmpty(&target))
                return kInstallSuccess;
            const int answer = ConfirmNonEmptyDirectory();
            if (answer == 1)
                return kInstallSuccess;
            if (answer == 0)
                continue;
            // No answer: the directory is not used.
            break;
        }
        if (ConfirmNewDirectory() == 1) {
            NoteChange();
            if (target.MakeDirs())
                return kInstallSuccess;
        }
        break;
    }
    Print("SID_NOT_CONTINUE", 3);
    return kInstallFailTargetdir;
}

int TextInstallation::ConfirmNonEmptyDirectory()
{
    const int answer = AskYesNo("SID_DIR_NOT_EMPTY", 1);
    if (answer == 1)
        SetTargetDirFlag(1);
    return answer;
}

int TextInstallation::ConfirmNewDirectory()
{
    return AskYesNo("SID_NEW_DIRECTORY", 1) == 1 ? 1 : 0;
}
