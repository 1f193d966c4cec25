// A fresh machine with a distribution in C:\dist\: setup.exe is a hard link
// to (or, across file systems, a copy of) the built program, so the program
// finds its own directory there. Runs take their input from /dev/null.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "installlog.h"
#include "machinefile.h"
#include "platprocess.h"
#include "platrestart.h"
#include "tempmachine.h"

class SetupRun : public ::testing::Test {
protected:
    static constexpr const char* kDist = "C:\\dist\\";
    static constexpr const char* kLog = "C:\\WINDOWS\\TEMP\\qvxinstall.log";

    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        machine_.SetUserLocale("English_United States.1252");
        std::filesystem::path dist = machine_.Host(kDist);
        std::filesystem::create_directories(dist);
        std::error_code error;
        std::filesystem::create_hard_link(KVQ_SETUP_BINARY, dist / "setup.exe", error);
        if (error)
            std::filesystem::copy_file(KVQ_SETUP_BINARY, dist / "setup.exe");
    }

    // Copies a file into the distribution under the given name.
    void Stage(const std::string& from, const std::string& name)
    {
        std::filesystem::copy_file(from, machine_.Host(std::string(kDist) + name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void StageSampleStrings() { Stage(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc", "setup_en.loc"); }
    void StageTestStrings() { Stage(std::string(KVQ_CROSSINSTALL_DATA) + "/setup_en.loc", "setup_en.loc"); }

    // Runs setup.exe with the arguments; its output (stdout and stderr).
    std::string Run(const std::vector<std::string>& args) { return RunProgram(std::string(kDist) + "setup.exe", args); }
    // The same with another program of the machine (the target's setup.exe).
    std::string RunProgram(const std::string& program, const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string output;
        plat::RunOptions options;
        options.output = &output;
        plat::RunResult result;
        EXPECT_EQ(plat::RunProcess(argv, options, &result), 0);
        EXPECT_TRUE(result.exited);
        exitCode_ = result.exitCode;
        return output;
    }

    bool Exists(const std::string& winPath) { return std::filesystem::exists(machine_.Host(winPath)); }
    std::string ReadFile(const std::string& winPath) { return GetFile(winPath.c_str()); }
    std::string LogBody() { return LogAfterDateLine(ReadFile(kLog)); }
    // The restarts the runs asked for: the lines of reboot.log.
    std::string RebootLog() { return GetHostFile(machine_.Root() + "/" + plat::kRebootLogName); }
    size_t RestartRequests()
    {
        const std::string log = RebootLog();
        return log == "<missing>" ? 0 : static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    }

    TempMachine machine_;
    int exitCode_ = -1;
};
