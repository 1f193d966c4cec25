// Which operation and which interface a command line asks for.
#pragma once

class CmdLine;

enum { OP_INSTALL = 0, OP_UNINSTALL = 1, OP_HELP = 2 };
enum { IF_SILENT = 0, IF_TEXT = 1, IF_BUNDLE = 2, IF_WIZARD = 3 };

// The library beside setup.exe that holds the wizards: loaded only for the
// wizard interface, and copied into the target with setup.exe.
constexpr const char* kWizardLibrary = "qvxwizard.dll";

// 1 at the first "r", 2 at the first "h", whichever comes first; else 0.
int GetOperation(CmdLine* cmdLine);
// 0 at the first "s", 1 at the first "t", 2 at the first "b"; else 3.
int GetInterfaceMode(CmdLine* cmdLine);
