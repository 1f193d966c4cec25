// A fresh machine for tests of library start-up: the program's directory is
// C:\dist\, files are written and read by their Windows-form paths, and the
// library is stopped again however the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cclib.h"
#include "cctracesettings.h"
#include "tempmachine.h"

class LibMachine : public ::testing::Test {
protected:
    static constexpr const char* kProgramDir = "C:\\dist\\";

    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        AddDir(kProgramDir);
        machine_.SetModuleDir(kProgramDir);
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

    void AddDir(const std::string& winPath)
    {
        std::error_code error;
        std::filesystem::create_directories(machine_.Host(winPath), error);
        ASSERT_FALSE(error) << winPath;
    }
    void WriteFile(const std::string& winPath, const std::string& bytes)
    {
        std::ofstream out(machine_.Host(winPath), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << winPath;
    }
    // The file's bytes, or "<missing>".
    std::string ReadFile(const std::string& winPath)
    {
        std::ifstream in(machine_.Host(winPath), std::ios::binary);
        if (!in)
            return "<missing>";
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempMachine machine_;
    int starts_ = 0;
};
