// What the real setup.exe leaves behind on the built sample: the new files
// that runs killed while replacing a file left beside it go with the next
// run that holds the file's lock, and a complete uninstall takes the
// product's values and keys but leaves what other products keep there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machineregistry.h"
#include "sampleinstall.h"

namespace {

using V = std::vector<std::string>;
using namespace machineregistry;

const char* const kServices = "SYSTEM\\CurrentControlSet\\Services";

// The pid of a process that has ended.
long DeadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

struct KilledCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const KilledCase& c, std::ostream* os)
{
    *os << c.name;
}

class KilledRunsLeftovers : public SampleInstall, public ::testing::WithParamInterface<KilledCase> {
protected:
    // A killed writer's new file beside the file it was to replace.
    std::string Plant(const std::string& hostPath)
    {
        std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
        EXPECT_TRUE(PutHostFile(hostPath, "[half]\n"));
        return hostPath;
    }
};

// After an install, the leftovers of killed runs beside the package
// manager's values, the target's VERSION and httpd.ini, the trace settings
// beside the program and the machine's hive; the next run removes them all but the
// temporary hive of a process still alive (this test), whose writer may
// still rename it.
TEST_P(KilledRunsLeftovers, GoWithTheNextRun)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string target = kTarget;
    const std::string dead = std::to_string(DeadPid());
    const V leftovers{Plant(machine_.Host("C:\\WINDOWS\\kvqfpmreg.ini.0badf00d~")),
                      Plant(machine_.Host(target + "\\VERSION.1234abcd~")),
                      Plant(machine_.Host(target + "\\httpd.ini.00ff00ff~")),
                      Plant(machine_.Host(std::string(kDist) + "kvtrace.ini.deadbeef~")),
                      Plant(machine_.Root() + "/registry/HKLM.reg.kvqtmp." + dead + ".0")};
    const std::string live = Plant(machine_.Root() + "/registry/HKLM.reg.kvqtmp." + std::to_string(getpid()) + ".7");

    Run(GetParam().args);
    for (const std::string& path : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(live));
}

INSTANTIATE_TEST_SUITE_P(Runs, KilledRunsLeftovers,
                         ::testing::Values(KilledCase{"reRun", {"-s"}},
                                           KilledCase{"completeUninstall", {"-s", "-r", "all", "-f"}}),
                         [](const auto& info) { return std::string(info.param.name); });

class CompleteUninstall : public SampleInstall, public ::testing::WithParamInterface<bool> {};

// The product's roots go from the package manager's values and its keys
// from the maker's key, which goes when nothing else is left in it;
// another product's value and key stay. The machine's key of services
// loses the product's service and stays, as a fresh machine has it.
TEST_P(CompleteUninstall, LeavesOtherProductsTheirValuesAndKeys)
{
    const bool other = GetParam();
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    ASSERT_EQ(Value("QVXWINDIR"), "C:\\WINDOWS");
    const std::string otherKey = "SOFTWARE\\Tallmerrow\\Other Product";
    if (other) {
        SetValue("OTHERROOT", "C:\\Other");
        SetString(otherKey, "Path", "C:\\Other");
        SetString(std::string(kServices) + "\\othersvc", "ImagePath", "C:\\Other\\othersvc.exe");
    }
    Run({"-s", "-r", "all", "-f"});
    ASSERT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    for (const char* name : {"QVXROOT", "MSVCRTROOT", "QVXWINDIR"})
        EXPECT_EQ(Value(name), "<absent>") << name;
    EXPECT_EQ(Value("OTHERROOT"), other ? "C:\\Other" : "<absent>");
    EXPECT_EQ(Contents("SOFTWARE\\Tallmerrow"), other ? V{"Other Product\\"} : V{"<no key>"});
    EXPECT_EQ(Contents(kServices), other ? V{"othersvc\\"} : V{});
    EXPECT_EQ(Contents(otherKey), other ? V{"Path=C:\\Other"} : V{"<no key>"});
}

INSTANTIATE_TEST_SUITE_P(Beside, CompleteUninstall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "anotherProduct" : "alone"; });

} // namespace
