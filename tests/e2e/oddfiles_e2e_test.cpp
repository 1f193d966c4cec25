// Files in the product's directory that are not what the installer expects
// there: a settings file (VERSION, httpd.ini, install.ini) that is a
// directory, a FIFO or larger than any settings file is refused like a
// link, before anything changes, and no run waits on a FIFO; a VERSION that
// names no version over a product the package manager has installed is
// named in the log, and the port the product's httpd.ini names stays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ccprofile.h"
#include "sampleinstall.h"
#include "samplestrings.h"
#include "texthas.h"

namespace {

// Huge: a regular file past the size of any settings file (sparse).
enum class Odd { Directory, Fifo, Huge };

struct OddFile {
    const char* name;
    const char* file;  // in the target
    Odd kind;
    bool uninstallRefused;  // the complete uninstall reads it
};

void PrintTo(const OddFile& c, std::ostream* os)
{
    *os << c.name;
}

struct OddRun {
    const char* name;
    std::vector<std::string> args;
    bool uninstall;
};

class OddFiles : public SampleInstall, public ::testing::WithParamInterface<std::tuple<OddFile, OddRun>> {
protected:
    void SetUp() override
    {
        SampleInstall::SetUp();
        Run({"-s", "-p", "8123"});
        ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    }

    // Every entry of the machine but the temporary directory and the
    // distribution: the bytes of a regular file, the kind of anything else.
    std::map<std::string, std::string> Listing()
    {
        return MachineTree({{"drive_c/WINDOWS/TEMP", "drive_c/dist"}, {"drive_c/WINDOWS/kvqfpm.log"}, false});
    }

    static std::string Text(const char* key)
    {
        return sample::Text(sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc"), key);
    }
};

TEST_P(OddFiles, AreRefusedBeforeAnyChange)
{
    const OddFile& c = std::get<0>(GetParam());
    const OddRun& run = std::get<1>(GetParam());
    const std::string path = std::string(kTarget) + "\\" + c.file;
    const std::string host = machine_.Host(path);
    std::filesystem::remove(host);
    if (c.kind == Odd::Directory) {
        ASSERT_TRUE(std::filesystem::create_directory(host));
    } else if (c.kind == Odd::Fifo) {
        ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0);
    } else {
        Put(path, "");
        std::filesystem::resize_file(host, CC_INI_SIZE_LIMIT + 1);
    }
    const auto before = Listing();
    const std::string serviceBefore = ServiceState();

    const std::string output = Run(run.args);
    const std::string log = RunLog();
    if (!run.uninstall || c.uninstallRefused) {
        const char* why = c.kind == Odd::Huge ? "it is larger than the 64 MiB a settings file may have"
                                              : "it is not a regular file";
        EXPECT_TRUE(Has(log, "Refused " + path + ": " + why + ".\n")) << log;
        EXPECT_TRUE(EndsWith(log, Text("SID_INSTALL_MAKE_DIR") + "\n")) << log;
        // Nothing changed: the files, the registry, the package manager's
        // database and values; the service as it was.
        EXPECT_EQ(Listing(), before) << log;
        EXPECT_EQ(ServiceState(), serviceBefore);
    } else {
        // The uninstall reads neither: it removes the product.
        EXPECT_TRUE(EndsWith(log, Text("SID_UNINSTALL_SUCCESS") + "\n")) << log;
        EXPECT_EQ(Value("QVXROOT"), "<absent>");
    }
}

const OddFile kOddFiles[] = {
    {"versionDirectory", "VERSION", Odd::Directory, false},
    {"versionFifo", "VERSION", Odd::Fifo, false},
    {"httpdIniDirectory", "httpd.ini", Odd::Directory, false},
    {"httpdIniFifo", "httpd.ini", Odd::Fifo, false},
    {"installIniDirectory", "install.ini", Odd::Directory, true},
    {"installIniFifo", "install.ini", Odd::Fifo, true},
    {"versionHuge", "VERSION", Odd::Huge, false},
    {"httpdIniHuge", "httpd.ini", Odd::Huge, false},
    {"installIniHuge", "install.ini", Odd::Huge, true},
};

const OddRun kOddRuns[] = {
    {"install", {"-s"}, false},
    {"discardingInstall", {"-s", "-n"}, false},
    {"completeUninstall", {"-s", "-r", "all", "-f"}, true},
};

INSTANTIATE_TEST_SUITE_P(Runs, OddFiles, ::testing::Combine(::testing::ValuesIn(kOddFiles), ::testing::ValuesIn(kOddRuns)),
                         [](const ::testing::TestParamInfo<std::tuple<OddFile, OddRun>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A VERSION that names no version, over the installed product: the run is a
// new install over it, as the detection by VERSION makes it, but the log
// says why VERSION was not used, and the port stays the one httpd.ini names.
struct UnusedVersion {
    const char* name;
    const char* bytes;  // null: no VERSION
    const char* why;
};

void PrintTo(const UnusedVersion& c, std::ostream* os)
{
    *os << c.name;
}

class VersionNamingNothing : public SampleInstall, public ::testing::WithParamInterface<UnusedVersion> {};

TEST_P(VersionNamingNothing, KeepsThePortAndSaysWhy)
{
    const UnusedVersion& c = GetParam();
    Run({"-s", "-p", "8123"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string version = std::string(kTarget) + "\\VERSION";
    std::filesystem::remove(machine_.Host(version));
    if (c.bytes != nullptr)
        Put(version, c.bytes);

    Run({"-s"});
    const std::string log = RunLog();
    EXPECT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, version + " was not used: " + c.why + ".\n")) << log;
    EXPECT_TRUE(Has(ReadFile(std::string(kTarget) + "\\httpd.ini"), "PortNumber=8123")) << log;
    EXPECT_TRUE(Has(log, "Using port number, 8123.\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionNamingNothing,
                         ::testing::Values(UnusedVersion{"missing", nullptr, "it does not exist"},
                                           UnusedVersion{"empty", "", "it names no version"},
                                           UnusedVersion{"garbage", "\x01\x02 not settings\n", "it names no version"},
                                           UnusedVersion{"emptyCurrent", "[version]\ncurrent=\n", "it names no version"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
