// The argument records of the wizards' workers. The controller that starts a
// worker owns its record and deletes it only after joining the worker.
#pragma once

#include <atomic>

#include "ccstringlist.h"
#include "fpmresult.h"

class GuiProgressProxy;
class QLabel;

// The install worker's record.
struct InstallThreadArgs {
    GuiProgressProxy* progress = nullptr;   // not owned: the proxy on pbarInstall
    FPMResultList results;                  // rows the package manager appends
    QLabel* statusLabel = nullptr;          // not owned: lblInstalling
    CcDynStringList* fileLists = nullptr;   // the engine's: one ";"-list of files a package
    CcDynStringList* packages = nullptr;    // the engine's package keys
    CcDynStringList* packageNames = nullptr;  // the engine's display names
};

// The removal worker's record (the previous version's removal, the uninstall).
struct RemoveThreadArgs {
    GuiProgressProxy* progress = nullptr;   // not owned
    FPMResultList results;
    QLabel* statusLabel = nullptr;          // not owned
    CcDynStringList names;                  // packages to remove, in order
    std::atomic<int>* doneFlag = nullptr;   // set to 1 as the worker's last act
    int bSmart = 0;                         // 1 smart removal, 0 forced
    int remaining = 0;
};
