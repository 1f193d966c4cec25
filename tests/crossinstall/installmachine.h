// A fresh machine with a staged distribution for tests of the installer
// object: the program's directory is C:\dist\, the library and the network
// layer run, and the machine has one local interface, 10.1.2.3.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cclib.h"
#include "ccnetinit.h"
#include "cmdline.h"
#include "installation.h"
#include "machinefile.h"
#include "platfile.h"
#include "platnetif.h"
#include "tempmachine.h"
#include "setupcmdline.h"

// Reaches the members that only later steps of a run set.
class TestInstallation : public Installation {
public:
    using Installation::Installation;

    void SetPrevious(const char* version, int major, int minor, int build)
    {
        SetPreviousVersion(version, major, minor, build);
    }
    using Installation::SetSilent;
    using Installation::SetUpgrade;
    using Installation::SetVersionText;
    void SetTarget(const char* path) { SetTargetDirectoryPath(path); }

    // Each question on a removal is recorded (its names joined with ";") and
    // answered from answers while it lasts, then as the base answers.
    int ConfirmDependencyRemoval(CcDynStringList* packages, CmdLine* cmdLine) override
    {
        const char* names = packages != nullptr ? packages->Join(";") : "<null>";
        confirmed.push_back(names != nullptr ? names : "");
        if (answers.empty())
            return Installation::ConfirmDependencyRemoval(packages, cmdLine);
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::string> confirmed;
};

class InstallMachine : public ::testing::Test {
protected:
    static constexpr const char* kDist = "C:\\dist\\";
    static constexpr const char* kLocalAddress = "10.1.2.3";

    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        machine_.SetModuleDir(kDist);
        machine_.SetInterfaces({{inet_addr(kLocalAddress), inet_addr("255.255.255.0"),
                                 plat::ws::kIffUp | plat::ws::kIffBroadcast}});
        ASSERT_EQ(plat::MakeDir("C:\\dist"), 0);
        PutDist("setup_en.loc", "[install]\n");
        libStarted_ = true;
        ASSERT_EQ(CcLibInit(), 1);
        netStarted_ = true;
        ASSERT_EQ(NetInit(), 0);
    }

    void TearDown() override
    {
        if (installation_ && installation_->GetLogFile())
            std::fclose(installation_->GetLogFile());
        installation_.reset();
        cmdLine_.reset();
        if (netStarted_)
            NetShutdown();
        if (libStarted_)
            CcLibTerm();
    }

    // The installer object of a run with these arguments (without argv[0]).
    TestInstallation& Make(const std::vector<const char*>& args = {"-s"})
    {
        // The earlier object's run has ended: the next run takes the run lock.
        if (installation_)
            installation_->ReleaseRunLock();
        cmdLine_ = SetupCmdLine(args);
        installation_ = std::make_unique<TestInstallation>(cmdLine_.get());
        return *installation_;
    }

    void PutDist(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(PutFile((std::string(kDist) + name).c_str(), text));
    }
    void MakeDir(const std::string& winPath)
    {
        ASSERT_EQ(plat::MakeDir(winPath.c_str()), 0) << winPath;
    }
    static bool Exists(const std::string& winPath)
    {
        plat::FileInfo info;
        return plat::LStat(winPath.c_str(), info) == 0;
    }

    // The whole install log, and the part written after a mark.
    std::string Log() const { return GetFile(installation_->GetLogPath()); }
    size_t Mark() const { return Log().size(); }
    std::string LogSince(size_t mark) const { return Log().substr(mark); }

    TempMachine machine_;
    std::unique_ptr<CmdLine> cmdLine_;
    std::unique_ptr<TestInstallation> installation_;
    bool libStarted_ = false;
    bool netStarted_ = false;
};
