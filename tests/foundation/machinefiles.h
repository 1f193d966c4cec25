// A fresh machine for file tests, with helpers that write and read files by
// their Windows paths through the platform layer.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "machinefile.h"
#include "platfile.h"
#include "tempmachine.h"

class MachineFiles : public ::testing::Test {
protected:
    void Put(const char* win, const std::string& text) { ASSERT_TRUE(PutFile(win, text)); }
    std::string Get(const char* win) { return GetFile(win); }
    bool IsDir(const char* win)
    {
        plat::FileInfo info;
        return plat::Stat(win, info) == 0 && info.isDir;
    }
    bool Exists(const char* win)
    {
        plat::FileInfo info;
        return plat::LStat(win, info) == 0;
    }

    TempMachine machine;
};
