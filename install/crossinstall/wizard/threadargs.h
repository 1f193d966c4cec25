// The argument records of the wizards' workers. The controller that starts a
// worker fills the record on the GUI thread, owns it, and deletes it only
// after joining the worker; until then the GUI thread leaves the record and
// the engine's lists it names alone. A worker never reads or changes a
// widget: the status label's text goes to the GUI thread (workerlabel.h).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <atomic>

#include "ccstringlist.h"
#include "fpmresult.h"

class GuiProgressProxy;

// The install worker's record.
struct InstallThreadArgs {
    GuiProgressProxy* progress = nullptr;  // not owned: the proxy on pbarInstall
    FPMResultList results;                 // rows the package manager appends
    QPointer<QLabel> statusLabel;          // lblInstalling
    // The label's text when the record was made: a worker does not read it.
    QString statusPrefix;
    // The engine's lists, one entry per package: the ";"-joined required
    // files, the package keys (their count drives the loop), the display
    // names.
    CcDynStringList* fileLists = nullptr;
    CcDynStringList* packages = nullptr;
    CcDynStringList* packageNames = nullptr;
};

// The removal worker's record (the previous version's removal, the uninstall).
struct RemoveThreadArgs {
    GuiProgressProxy* progress = nullptr;  // not owned
    FPMResultList results;                 // rows of the removals
    QPointer<QLabel> statusLabel;
    QString statusPrefix;                  // as for the install worker
    CcDynStringList names;                 // packages to remove, in order
    std::atomic<int>* doneFlag = nullptr;  // set to 1 as the worker's last act
    int bSmart = 0;                        // 1 smart removal, 0 forced
    int remaining = 0;
    int removed = 0;                       // names removed with success
};
