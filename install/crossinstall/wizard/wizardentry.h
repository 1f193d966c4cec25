// wizardentry.h - the one function of qvxwizard.dll that setup calls: runs
// the install or the uninstall wizard until it closes.
#pragma once

class CmdLine;

// The exported name setup looks up.
#define QVX_WIZARD_ENTRY "QvxRunWizard"

extern "C" {
// uninstall: the uninstall wizard, else the install wizard. argc and argv
// are main's, for the application object.
using QvxRunWizardFunction = void (*)(int* argc, char** argv, CmdLine* cmdLine, int uninstall);
void QvxRunWizard(int* argc, char** argv, CmdLine* cmdLine, int uninstall);
}
