// A fresh machine for tests of library start-up: the program's directory is
// C:\dist\, and the library is stopped again however the test ends.
#pragma once

#include <gtest/gtest.h>

#include "cclib.h"
#include "cctracesettings.h"
#include "machinefiles.h"
#include "platfile.h"

class LibMachine : public MachineFiles {
protected:
    static constexpr const char* kProgramDir = "C:\\dist\\";

    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_EQ(plat::MakeDir(kProgramDir), 0);
        machine.SetModuleDir(kProgramDir);
        TraceForgetIniPath();
    }
    void TearDown() override
    {
        while (starts_ > 0)
            Stop();
        TraceForgetIniPath();
    }

    int Start()
    {
        ++starts_;
        return CcLibInit();
    }
    void Stop()
    {
        if (starts_ > 0)
            --starts_;
        CcLibTerm();
    }

    int starts_ = 0;
};
