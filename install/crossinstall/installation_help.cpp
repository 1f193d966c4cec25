// The help text and the wait for Enter of the help and text runs.
#include "installation.h"

#include <QtCore/QString>
#include <QtCore/QTextStream>

#include <cstdio>

#include "cmdline.h"
#include "platconsole.h"

namespace {

const int kHelpLines = 26;

// Texts of the string file are UTF-8.
void WriteUtf8(const char* text)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << QString::fromUtf8(text);
    out.flush();
}

}  // namespace

void Installation::PrintHelp(CmdLine* cmdLine)
{
    int selfx = FindInCmdLine(cmdLine, "selfx");
    const char* programName = selfx >= 0 ? cmdLine->GetArg(selfx) : nullptr;

    CcString help;
    for (int i = 1; i <= kHelpLines; ++i) {
        CcString sid;
        sid.Format("SID_CMD_HELP%d", i);
        CcString line;
        GetString(&line, sid.GetBuffer(), GetLocFilePath());
        int at = line.Find("setup");
        if (i == 1 && programName && at >= 0) {
            // Only the first "setup" of the first line names the program.
            CcString named = line.Left(static_cast<uint32_t>(at));
            named.Append(programName);
            named.Append(line.GetBuffer() + at + 5);
            line = named;
        }
        help.Append(line.GetBuffer());
        help.Append("\n");
    }
    help.Append("\n");
    WriteUtf8(help.GetBuffer());
}

void Installation::WaitForEnter()
{
    CcString text;
    GetString(&text, "SID_PRESS_ENTER_TO_FINISH", GetLocFilePath());
    CcString prompt("\n\n");
    prompt.Append(text.GetBuffer());
    prompt.Append("\n");
    WriteUtf8(prompt.GetBuffer());
    std::fflush(stdout);

    plat::DiscardTypedAhead();
    // One character, or the end of input, ends the wait.
    std::getchar();
}
