/*
 * Scans the options in command-line order, without regard to case, and lets the first match
 * decide, so later contradicting options have no effect.
 */
#include "runmode.h"

#include <QtCore/QByteArrayAlgorithms>

#include "cmdline.h"

int GetOperation(CmdLine* cmdLine)
{
    for (int i = 0; i < cmdLine->GetCount(); ++i) {
        const char* option = cmdLine->GetOption(i);
        if (qstricmp(option, "r") == 0)
            return OP_UNINSTALL;
        if (qstricmp(option, "h") == 0)
            return OP_HELP;
    }
    return OP_INSTALL;
}

int GetInterfaceMode(CmdLine* cmdLine)
{
    for (int i = 0; i < cmdLine->GetCount(); ++i) {
        const char* option = cmdLine->GetOption(i);
        if (qstricmp(option, "s") == 0)
            return IF_SILENT;
        if (qstricmp(option, "t") == 0)
            return IF_TEXT;
        if (qstricmp(option, "b") == 0)
            return IF_BUNDLE;
    }
    // Reached with no interface option at all, so a plain start shows the wizard.
    return IF_WIZARD;
}
