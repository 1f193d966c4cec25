// The removal worker: the package removals of an uninstall, or of the
// previous version before an install, on a thread of their own. The record
// is filled on the GUI thread; the GUI thread leaves it alone until it has
// seen the done flag and joined the worker.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>

#include "ccstringlist.h"
#include "fpmresult.h"

class GuiProgressProxy;

struct RemoveThreadArgs {
    GuiProgressProxy* progress = nullptr;  // not owned
    FPMResultList results;                 // rows of the removals
    QPointer<QLabel> statusLabel;
    // The label's text when the record was made: a worker does not read it.
    QString statusPrefix;
    CcDynStringList names;                 // in removal order
    std::atomic<int>* doneFlag = nullptr;  // set to 1 as the worker's last act
    int bSmart = 0;                        // 1 smart removal, 0 forced
    int remaining = 0;
    int removed = 0;                       // names removed with success
};

// Removes each name the package manager finds, in order, until one fails.
// The exit code is the last removal's code, 0 when nothing was removed.
uint32_t RemoveWorker(void* record);
