// InstallMachine for the engine's own steps: the network layer runs too, the
// machine has one local interface, 10.1.2.3, and one installer object is
// reached with the members that only later steps of a run set.
#pragma once

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "ccnetinit.h"
#include "installmachine.h"
#include "machinefile.h"
#include "platfile.h"
#include "platnetif.h"

class TestInstallation : public Installation {
public:
    using Installation::Installation;

    void SetPrevious(const char* version, int major, int minor, int build)
    {
        m_previousVersion = version;
        m_previousMajor = major;
        m_previousMinor = minor;
        m_previousBuild = build;
    }
    void SetSilent(int silent) { m_silent = silent; }
    void SetTarget(const char* path) { m_targetDirectory = path; }
    const char* GetUpgradeIniPath() const { return m_upgradeIniPath.FullPath(); }
};

class EngineMachine : public InstallMachine {
protected:
    static constexpr const char* kLocalAddress = "10.1.2.3";

    void SetUp() override
    {
        machine_.SetInterfaces({{inet_addr(kLocalAddress), inet_addr("255.255.255.0"),
                                 plat::ws::kIffUp | plat::ws::kIffBroadcast}});
        InstallMachine::SetUp();
        netStarted_ = true;
        ASSERT_EQ(NetInit(), 0);
    }
    void TearDown() override
    {
        if (netStarted_)
            NetShutdown();
        InstallMachine::TearDown();
    }

    // The installer object of a run with these arguments (without argv[0]).
    TestInstallation& MakeEngine(const std::vector<const char*>& args = {"-s"})
    {
        installation_ = Make<TestInstallation>(args);
        return *installation_;
    }

    void PutDist(const std::string& name, const std::string& text) { WriteFile(std::string(kDist) + name, text); }
    void MakeDir(const std::string& winPath) { ASSERT_EQ(plat::MakeDir(winPath.c_str()), 0) << winPath; }
    static bool Exists(const std::string& winPath)
    {
        plat::FileInfo info;
        return plat::LStat(winPath.c_str(), info) == 0;
    }

    // The whole install log, and the part written after a mark.
    std::string Log() const { return GetFile(installation_->GetLogPath()); }
    size_t Mark() const { return Log().size(); }
    std::string LogSince(size_t mark) const { return Log().substr(mark); }

    TestInstallation* installation_ = nullptr;
    bool netStarted_ = false;
};
