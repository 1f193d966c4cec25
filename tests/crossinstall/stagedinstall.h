// A fresh machine with a staged distribution in C:\dist\ (the installer's
// source directory): the test string file, and an install.ini fixture when
// asked for. The library runs for the test; every installer object made
// here has its log closed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cclib.h"
#include "ccstringlist.h"
#include "cctracesettings.h"
#include "cmdline.h"
#include "installation.h"
#include "installlog.h"
#include "machinefile.h"
#include "tempmachine.h"

class StagedInstall : public ::testing::Test {
protected:
    static constexpr const char* kDist = "C:\\dist\\";
    static constexpr const char* kLog = "C:\\WINDOWS\\TEMP\\qvxinstall.log";

    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        std::filesystem::create_directories(machine_.Host(kDist));
        machine_.SetModuleDir(kDist);
        machine_.SetUserLocale("English_United States.1252");
        TraceForgetIniPath();
        StageData("setup_en.loc");
        ASSERT_EQ(CcLibInit(), 1);
    }
    void TearDown() override
    {
        for (auto& installer : installers_) {
            if (installer->GetLogFile())
                std::fclose(installer->GetLogFile());
        }
        installers_.clear();
        cmdLines_.clear();
        CcLibTerm();
        TraceForgetIniPath();
    }

    // Copies a file of tests/crossinstall/data into the distribution.
    void StageData(const std::string& name, const std::string& as = std::string())
    {
        std::filesystem::copy_file(std::string(KVQ_CROSSINSTALL_DATA) + "/" + name,
                                   machine_.Host(std::string(kDist) + (as.empty() ? name : as)),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void WriteFile(const std::string& winPath, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(machine_.Host(winPath)).parent_path());
        ASSERT_TRUE(PutFile(winPath.c_str(), bytes));
    }
    // The file's bytes, or "<missing>".
    std::string ReadFile(const std::string& winPath) { return GetFile(winPath.c_str()); }
    std::string LogBody() { return LogAfterDateLine(ReadFile(kLog)); }

    // A command line as main parses it; kept until the test ends.
    CmdLine* Args(const std::vector<const char*>& args)
    {
        CcDynStringList allowed, valueTaking;
        allowed.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
        valueTaking.Split("l;d;m;p;u;a;selfx", ";");
        std::vector<char*> argv;
        std::vector<std::string> store(1, "setup.exe");
        store.insert(store.end(), args.begin(), args.end());
        for (auto& s : store)
            argv.push_back(&s[0]);
        cmdLines_.push_back(std::make_unique<CmdLine>(static_cast<int>(argv.size()), argv.data(),
                                                      allowed, valueTaking));
        return cmdLines_.back().get();
    }
    template <typename T = Installation>
    T* Make(const std::vector<const char*>& args)
    {
        return MakeWith<T>(Args(args));
    }
    template <typename T = Installation>
    T* MakeWith(CmdLine* cmdLine)
    {
        // An earlier object of the test has ended its run: the next run takes
        // the run lock as a later process would.
        for (auto& earlier : installers_)
            earlier->ReleaseRunLock();
        T* installer = new T(cmdLine);
        installers_.emplace_back(installer);
        return installer;
    }

    TempMachine machine_;
    std::vector<std::unique_ptr<CmdLine>> cmdLines_;
    std::vector<std::unique_ptr<Installation>> installers_;
};
