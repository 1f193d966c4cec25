// The install worker: the package manager's install calls of the install
// wizard on a thread of their own. The record is filled on the GUI thread,
// which leaves it and the engine's lists alone until it has joined the
// worker; the bar's 100, which only the proxy's Finish shows, tells it the
// worker has ended.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "ccstringlist.h"
#include "fpmresult.h"

class GuiProgressProxy;

struct InstallThreadArgs {
    GuiProgressProxy* progress = nullptr;  // not owned
    FPMResultList results;                 // rows of the install calls
    QPointer<QLabel> statusLabel;
    // The label's text when the record was made: a worker does not read it.
    QString statusPrefix;
    // The engine's lists, one entry per package: the ";"-joined required
    // files, the package keys (their count drives the loop), the display
    // names.
    CcDynStringList* fileLists = nullptr;
    CcDynStringList* packages = nullptr;
    CcDynStringList* packageNames = nullptr;
};

// Installs the packages in order; each call names the required files of
// every package so far. The exit code is the last call's code (0 when every
// package went in), or FPM_ERR_ABORTED when the user's cancel came between
// two calls.
uint32_t InstallWorker(void* record);
