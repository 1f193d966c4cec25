#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installmachine.h"
#include "packageinstall.h"
#include "platdir.h"

namespace {

class Service : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        MakeDir("C:\\svc");
        MakeDir("C:\\empty");
        ASSERT_TRUE(PutFile("C:\\svc\\kvquorvexd.exe", ServiceStandIn().data));
        ASSERT_EQ(plat::SetExecutable("C:\\svc\\kvquorvexd.exe", true), 0);
        ASSERT_TRUE(PutFile("C:\\afile", "x"));
    }
    // What the stand-in recorded, "<missing>" before its first call.
    std::string Calls() const { return GetHostFile(machine_.Root() + "/kvquorvexd.log"); }
};

struct SwitchCase {
    const char* requested;
    const char* recorded;
};

class ServiceSwitches : public Service, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ServiceSwitches, RunTheExecutableInItsDirectory)
{
    Make();
    std::string before;
    ASSERT_EQ(plat::GetCurrentDir(before), 0);
    CcPath dir("C:\\svc");
    const size_t mark = Mark();
    installation_->ServiceCommand(GetParam().requested, &dir);
    EXPECT_EQ(Calls(), GetParam().recorded);
    std::string after;
    ASSERT_EQ(plat::GetCurrentDir(after), 0);
    // The record shows that the command ran in C:\svc, so the installer has to return to the
    // directory it came from.
    EXPECT_EQ(after, before);
    EXPECT_EQ(LogSince(mark), "");
}

// Switches match in either case and are passed on in lower case; -restart reaches the executable
// as -start. An unknown, empty or null switch runs nothing, so no record appears, and it logs
// nothing either.
INSTANTIATE_TEST_SUITE_P(Switches, ServiceSwitches,
                         ::testing::Values(SwitchCase{"-install", "-install C:\\svc\n"},
                                           SwitchCase{"-REMOVE", "-remove C:\\svc\n"},
                                           SwitchCase{"-Start", "-start C:\\svc\n"},
                                           SwitchCase{"-stop", "-stop C:\\svc\n"},
                                           SwitchCase{"-restart", "-start C:\\svc\n"},
                                           SwitchCase{"-pause", "<missing>"},
                                           SwitchCase{"", "<missing>"},
                                           SwitchCase{nullptr, "<missing>"}));

TEST_F(Service, WithoutTheExecutableNothingRuns)
{
    Make();
    struct {
        const char* dir;
        const char* line;
    } cases[] = {
        {"C:\\empty", "The service command -stop was not run: C:\\empty holds no kvquorvexd.exe.\n"},
        {"C:\\missing", "The service command -stop was not run: C:\\missing holds no kvquorvexd.exe.\n"},
        {"C:\\afile", "The service command -stop was not run: C:\\afile holds no kvquorvexd.exe.\n"},
        {"", "The service command -stop was not run: no directory was given.\n"},
    };
    // The current directory holds the executable: it is never the one run.
    std::string before;
    ASSERT_EQ(plat::GetCurrentDir(before), 0);
    ASSERT_EQ(plat::SetCurrentDir("C:\\svc"), 0);
    for (const auto& c : cases) {
        CcPath dir(c.dir);
        // A fresh mark for each case keeps the lines of earlier cases out of the comparison.
        const size_t mark = Mark();
        installation_->ServiceCommand("-stop", &dir);
        EXPECT_EQ(LogSince(mark), c.line) << c.dir;
    }
    const size_t mark = Mark();
    installation_->ServiceCommand("-stop", nullptr);
    EXPECT_EQ(LogSince(mark), "The service command -stop was not run: no directory was given.\n");
    EXPECT_EQ(Calls(), "<missing>");
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    EXPECT_EQ(plat::SetCurrentDir(before.c_str()), 0);
}

TEST_F(Service, TheExecutableIsLookedForInsideTheDirectory)
{
    Make();
    struct {
        const char* dir;
        // A closing backslash makes no difference, and an empty or null directory counts as one
        // without the executable.
        int exists;
    } cases[] = {{"C:\\svc", 1}, {"C:\\svc\\", 1}, {"C:\\empty", 0}, {"C:\\missing", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(installation_->ServiceExecutableExists(c.dir), c.exists) << (c.dir ? c.dir : "null");
}

} // namespace
