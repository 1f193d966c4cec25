// One wizard of a test with what it runs on: the library and the network
// layer started for it and its command line. At the end the wizard goes,
// then its install log, which the engine leaves open, then the layers; the
// workers start on real threads again.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "cclib.h"
#include "ccnetinit.h"
#include "cmdline.h"
#include "workerthread.h"

template <class Wizard>
struct WizardRun {
    WizardRun()
    {
        libStarted = CcLibInit() == 1;
        EXPECT_TRUE(libStarted);
        netStarted = NetInit() == 0;
        EXPECT_TRUE(netStarted);
    }
    ~WizardRun()
    {
        SetWorkerThreadStart(nullptr);
        FILE* log = wizard ? wizard->GetLogFile() : nullptr;
        wizard.reset();
        if (log)
            std::fclose(log);
        cmdLine.reset();
        if (netStarted)
            NetShutdown();
        if (libStarted)
            CcLibTerm();
    }
    WizardRun(const WizardRun&) = delete;
    WizardRun& operator=(const WizardRun&) = delete;

    std::unique_ptr<CmdLine> cmdLine;
    std::unique_ptr<Wizard> wizard;
    bool libStarted = false;
    bool netStarted = false;
};
