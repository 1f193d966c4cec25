#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "consolefixture.h"
#include "platregistry.h"
#include "texthas.h"

namespace {

using namespace transcript;

const char* const kProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";

// The bundle run takes no input and shows nothing; only its log tells.
class BundleRun : public ConsoleInstall {
protected:
    void SetUp() override
    {
        ConsoleInstall::SetUp();
        // The package roots come from the environment only where a test
        // says so.
        unsetenv("QVXROOT");
        unsetenv("MSVCRTROOT");
    }
    std::string Bundle(const EnvChanges& env = {})
    {
        const ConsoleResult run = Console({"-b"}, {}, env);
        return run.output;
    }
    static bool HasProductKey()
    {
        plat::RegKey key;
        return plat::RegKey(plat::RegRoot::LocalMachine).Open(kProductKey, key) == plat::RegStatus::Ok;
    }
};

// Each package's files (the product's are three) go in through the package
// manager, at the roots the environment names; nothing else is done.
TEST_F(BundleRun, InstallsThePackagesWhereTheRootsAreSet)
{
    const std::string target = "C:\\Bundle";
    EXPECT_EQ(Bundle({{"QVXROOT", target}, {"MSVCRTROOT", target + "\\common"}}), "");
    const std::string log = ReadFile(kLog);
    EXPECT_TRUE(Has(log, "Proceeding with Bundle Install ...\n")) << log;
    EXPECT_EQ(Count(log, "Install Successful\n"), 1u) << log;
    EXPECT_TRUE(EndsWith(log, "\nSID_FPM_ERR_OK\nSID_INSTALL_SUCCESS\n")) << log;
    EXPECT_EQ(Installed(), "qvxreports=6.5;qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5");
    EXPECT_TRUE(Exists(target + "\\web\\index.html"));
    EXPECT_TRUE(Exists(target + "\\common\\msvcrt.dll"));
    // The only service calls are the package's own steps; setup stopped
    // and removed nothing, and wrote neither the product key nor its files.
    const std::string calls = ServiceCalls();
    EXPECT_FALSE(Has(calls, "-stop")) << calls;
    EXPECT_FALSE(Has(calls, "-remove")) << calls;
    EXPECT_FALSE(HasProductKey());
    EXPECT_FALSE(Exists(target + "\\VERSION"));
    EXPECT_FALSE(Exists(target + "\\httpd.ini"));
    EXPECT_FALSE(Exists(target + "\\setup.exe"));
    EXPECT_EQ(Value("QVXROOT"), "<absent>");
}

// Without the roots no package can go in; with nothing in the way to
// remove the run ends after one call.
TEST_F(BundleRun, WithoutTheRootsEndsAfterOneCall)
{
    EXPECT_EQ(Bundle(), "");
    const std::string log = ReadFile(kLog);
    EXPECT_EQ(Count(log, "Errors encoutered during install;Analyzing...\n"), 1u) << log;
    EXPECT_TRUE(EndsWith(log, "\nInstall failed;qvxreports;SID_FPM_ERR_NOTFOUND\nSID_INSTALL_ERR_FPM\n")) << log;
    EXPECT_EQ(Installed(), "");
}

TEST_F(BundleRun, AFailedSystemCheckMakesNoCall)
{
    machine_.SetVersion(4, 0);
    machine_.SetServicePack("Service Pack 2");
    EXPECT_EQ(Bundle(), "");
    const std::string log = ReadFile(kLog);
    EXPECT_FALSE(Has(log, "Errors encoutered")) << log;
    EXPECT_TRUE(EndsWith(log, "\nSID_FPM_ERR_INTERNAL\nSID_INSTALL_FAIL_SYSREQS\n")) << log;
    EXPECT_EQ(Installed(), "");
}

TEST_F(BundleRun, AnUninstallIsRefusedWithoutAnInstallerObject)
{
    Run({"-s"});
    const std::string installed = Installed();
    std::filesystem::remove(machine_.Host(kLog));
    const ConsoleResult run = Console({"-b", "-r"}, {});
    EXPECT_FALSE(Exists(kLog));
    EXPECT_EQ(Installed(), installed);
}

} // namespace
