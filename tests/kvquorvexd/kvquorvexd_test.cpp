#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machinefile.h"
#include "platfile.h"
#include "platmachine.h"
#include "platprocess.h"
#include "servicestate.h"
#include "tempmachine.h"

namespace {

using V = std::vector<std::string>;

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        ASSERT_EQ(plat::MakeDir("C:\\svc"), 0);
        std::filesystem::copy_file(KVQ_SERVICE_STANDIN, machine_.Host("C:\\svc\\kvquorvexd.exe"));
    }

    // The exit code of the stand-in run in C:\svc with these arguments.
    int Call(const V& args)
    {
        V argv{"C:\\svc\\kvquorvexd.exe"};
        argv.insert(argv.end(), args.begin(), args.end());
        plat::RunOptions options;
        options.workDir = "C:\\svc";
        plat::RunResult result;
        EXPECT_EQ(plat::RunProcess(argv, options, &result), 0);
        // -1 stands for a run that did not exit by itself and matches no expected code.
        return result.exited ? result.exitCode : -1;
    }
    std::string Calls() const { return GetHostFile(machine_.Root() + "/" + kvquorvexd::kLogName); }
    static std::string State() { return kvquorvexd::StateName(kvquorvexd::ReadState()); }

    TempMachine machine_;
};

struct Step {
    const char* serviceSwitch;
    int exitCode;
    const char* state;  // afterwards
};

TEST_F(StandIn, TheSwitchesMoveTheServiceThroughItsStates)
{
    // The order matters, as each call starts from the state the one before left. -START shows that
    // case is ignored, yet the log keeps it as given; -remove also works on a running service.
    const Step steps[] = {
        {"-stop", 1, "unregistered"},  {"-start", 1, "unregistered"}, {"-remove", 1, "unregistered"},
        {"-install", 0, "stopped"},    {"-install", 1, "stopped"},    {"-stop", 1, "stopped"},
        {"-START", 0, "running"},      {"-start", 1, "running"},      {"-stop", 0, "stopped"},
        {"-start", 0, "running"},      {"-remove", 0, "unregistered"},
    };
    std::string expected;
    for (const Step& step : steps) {
        EXPECT_EQ(Call({step.serviceSwitch}), step.exitCode) << step.serviceSwitch;
        EXPECT_EQ(State(), step.state) << step.serviceSwitch;
        expected += std::string(step.serviceSwitch) + " C:\\svc\n";
    }
    EXPECT_EQ(Calls(), expected);
}

TEST_F(StandIn, OtherCallsAreRecordedAndRefused)
{
    EXPECT_EQ(Call({"-pause"}), 2);
    EXPECT_EQ(Call({}), 2);
    EXPECT_EQ(Call({"-start", "-now"}), 2);
    // With no arguments the line is just a space and the directory.
    EXPECT_EQ(Calls(), "-pause C:\\svc\n C:\\svc\n-start -now C:\\svc\n");
    EXPECT_EQ(State(), "unregistered");
}

TEST_F(StandIn, MachineIniMakesNamedSwitchesFail)
{
    // Semicolons separate the switches and case does not count: -Start makes -start fail. A failed
    // call is still logged, but the state stays as it was.
    ASSERT_EQ(plat::SetMachineValue(machine_.Root(), kvquorvexd::kSettingsSection, kvquorvexd::kFailKey,
                                    "-Start;-remove"),
              0);
    EXPECT_EQ(Call({"-install"}), 0);
    EXPECT_EQ(Call({"-start"}), 1);
    EXPECT_EQ(Call({"-remove"}), 1);
    EXPECT_EQ(State(), "stopped");
    EXPECT_EQ(Calls(), "-install C:\\svc\n-start C:\\svc\n-remove C:\\svc\n");
}

TEST_F(StandIn, WithoutAdministratorRightsNothingIsRegistered)
{
    machine_.SetAdministrator(false);
    EXPECT_EQ(Call({"-install"}), 1);
    EXPECT_EQ(State(), "unregistered");
}

} // namespace
