// What a failed silent run of the sample says, in the sample's own texts:
// the result names the cause, and the log names what failed and why.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ccprofile.h"
#include "faultrun.h"
#include "sampleinstall.h"
#include "machinefile.h"
#include "texthas.h"

namespace {

struct ResultCase {
    const char* what;
    std::function<void(TempMachine&)> prepare;
    std::vector<std::string> args;
    std::vector<std::string> logged;  // lines of the log, in this order
    const char* result;               // the log's last line
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.what;
}

class FailedRun : public SampleInstall, public ::testing::WithParamInterface<ResultCase> {};

// The install.ini at host with its text from on replaced by to (once).
void Rewrite(const std::string& host, const std::string& from, const std::string& to)
{
    std::string text = GetHostFile(host);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    ASSERT_TRUE(PutHostFile(host, text));
}

// "item;" count times.
std::string Repeated(const std::string& item, int32_t count)
{
    std::string text;
    text.reserve((item.size() + 1) * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        text += item + ";";
    return text;
}

// The limit of every list of install.ini, as the README gives it.
constexpr int32_t kListLimit = 100000;

constexpr const char* kRequired
    = "required_install_files=packages\\qvxruntime.fpm;packages\\qvxsystem.fpm;packages\\qvxplugin.fpm";

TEST_P(FailedRun, NamesItsCause)
{
    const ResultCase& c = GetParam();
    if (c.prepare)
        c.prepare(machine_);
    EXPECT_EQ(Run(c.args), "");
    const std::string log = RunLog();
    size_t at = 0;
    for (const std::string& line : c.logged) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        at = found == std::string::npos ? at : found + line.size();
    }
    EXPECT_TRUE(EndsWith(log, std::string(c.result) + "\n")) << log;
    // Nobody was asked about a conflict, and there was none.
    EXPECT_EQ(log.find("conflicting packages"), std::string::npos) << log;
    // A lock file that a case made a directory goes before the package
    // manager is asked.
    const std::string lock = machine_.Host("C:\\WINDOWS\\kvqfpm.lck");
    if (std::filesystem::is_directory(lock))
        std::filesystem::remove(lock);
    EXPECT_EQ(Installed(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Silent, FailedRun,
    ::testing::Values(
        ResultCase{"missingDrive", nullptr, {"-s", "-d", "Q:\\KVQ"}, {"The drive of Q:\\KVQ does not exist.\n"},
                   "The drive of the installation directory does not exist."},
        ResultCase{"fullDisk",
                   [](TempMachine& m) {
                       m.AddDrive('D');
                       m.SetDriveSize('D', 20000);
                   },
                   {"-s", "-d", "D:\\KVQ"},
                   // The package whose file did not fit, as every failed package is named.
                   {"Errors encoutered during install;Analyzing...\n",
                    "Install failed;qvxplugin;There is not enough disk space.\n"},
                   "The installation failed: the package manager reported an error."},
        // Port 80 is free, but a silent run takes no well-known port.
        ResultCase{"wellKnownPort", nullptr, {"-s", "-p", "80"},
                   {"Port 80 is a well-known port.  Installation cannot proceed.\n"},
                   "The port number is not valid."},
        // A description past the size of any settings file is not read, and
        // the log says so with its name and the limit.
        ResultCase{"hugeInstallIni",
                   [](TempMachine& m) {
                       std::filesystem::resize_file(m.Host("C:\\dist\\install.ini"),
                                                    CC_INI_SIZE_LIMIT + 1);
                   },
                   {"-s"},
                   {"Refused C:\\dist\\install.ini: it is larger than the 64 MiB a settings file may have.\n"},
                   "The installation description lists no packages."},
        // Lists past their limit are refused by name and size before anything
        // is read of them; one at the limit is read (the run goes on to the
        // drive it cannot find).
        ResultCase{"tooManyPackages",
                   [](TempMachine& m) {
                       std::string keys;
                       for (int32_t i = 0; i < kListLimit - 1; ++i)
                           keys += "c" + std::to_string(i) + "=1\n";
                       Rewrite(m.Host("C:\\dist\\install.ini"), "[packages]\n", "[packages]\n" + keys);
                   },
                   {"-s"},
                   {"The list [packages] in install.ini holds 100001 entries, more than the 100000 a list may "
                    "hold;The run stops before it changes anything\n"},
                   "The installation description lists no packages."},
        ResultCase{"fileListAtTheLimit",
                   [](TempMachine& m) {
                       Rewrite(m.Host("C:\\dist\\install.ini"), kRequired,
                               std::string(kRequired)
                                   + ";" + Repeated("packages\\qvxplugin.fpm", kListLimit - 4)
                                   + "packages\\qvxplugin.fpm");
                   },
                   {"-s", "-d", "Q:\\KVQ"},
                   {"The drive of Q:\\KVQ does not exist.\n"},
                   "The drive of the installation directory does not exist."},
        ResultCase{"fileListPastTheLimit",
                   [](TempMachine& m) {
                       Rewrite(m.Host("C:\\dist\\install.ini"), kRequired,
                               std::string(kRequired)
                                   + ";" + Repeated("packages\\qvxplugin.fpm", kListLimit - 3)
                                   + "packages\\qvxplugin.fpm");
                   },
                   {"-s"},
                   {"The list required_install_files of [qvx] in install.ini holds 100001 entries, more than the "
                    "100000 a list may hold;The run stops before it changes anything\n"},
                   "The installation cannot continue: a required package file is missing."},
        // A lock file that is no file is no busy package manager.
        ResultCase{"lockFileADirectory",
                   [](TempMachine& m) { std::filesystem::create_directories(m.Host("C:\\WINDOWS\\kvqfpm.lck")); },
                   {"-s"},
                   {"The package manager's lock file C:\\WINDOWS\\kvqfpm.lck is a directory, not a file: no program "
                    "can take the lock until it is removed;Not continuing\n",
                    "A file has the wrong type.\n"},
                   "The installation failed: the package manager reported an error."},
        // Without the roots the package manager finds nowhere to put the
        // packages: that is no conflict either.
        ResultCase{"bundleWithoutRoots", nullptr, {"-b"},
                   {"Errors encoutered during install;Analyzing...\n",
                    "Install failed;qvxreports;A package or file was not found.\n"},
                   "The installation failed: the package manager reported an error."}),
    [](const auto& info) { return std::string(info.param.what); });

// A write that fails before anything is installed (the working copy of
// install.ini, the rights probe's registry key) is named with the system's
// error text, and the run ends with the result of a failed write, not with
// "no packages" or "no rights". Each is found by failing the program's
// mutating calls one by one from the first (a failure of the log's own
// writes lets the install go on, so later runs may be upgrades).
using FailedWrite = FaultRun;

TEST_F(FailedWrite, NamesWhatAndWhy)
{
    const std::string result = "A file, directory or registry key could not be written.\n";
    const std::vector<std::string> kinds{"Unable to write C:\\WINDOWS\\TEMP\\",
                                         "Unable to write HKEY_LOCAL_MACHINE\\SYSTEM\\"};
    std::vector<bool> seen(kinds.size(), false);
    // Both come before the first package call, whatever the calls before them.
    for (unsigned long call = 1; call <= 20 && !(seen[0] && seen[1]); ++call) {
        const Outcome out = RunSetup({"-s"}, call);
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t at = out.log.find(kinds[k]);
            if (at == std::string::npos)
                continue;
            seen[k] = true;
            EXPECT_NE(out.log.find(": No space left on device\n", at), std::string::npos) << out.log;
            EXPECT_TRUE(EndsWith(out.log, result)) << out.log;
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
        EXPECT_TRUE(seen[k]) << kinds[k];
}

// A run whose log cannot be written says on standard error why, and ends
// with its result there: a script is never left with nothing to read. The
// exit code stays 0, as after every run.
struct LostLogCase {
    const char* what;
    std::function<void(TempMachine&)> prepare;
    const char* why;     // the system's error text
    const char* result;  // the last line of the output
};

void PrintTo(const LostLogCase& c, std::ostream* os)
{
    *os << c.what;
}

class LostLog : public SampleInstall, public ::testing::WithParamInterface<LostLogCase> {};

TEST_P(LostLog, PutsTheResultOnStandardError)
{
    const LostLogCase& c = GetParam();
    c.prepare(machine_);
    const std::string output = Run({"-s"});
    EXPECT_EQ(exitCode_, 0);
    EXPECT_TRUE(Has(output, std::string("Setup could not write its log C:\\WINDOWS\\TEMP\\qvxinstall.log: ") + c.why
                                + ".\n"))
        << output;
    EXPECT_TRUE(EndsWith(output, std::string(c.result) + "\n")) << output;
}

const char* const kWriteFailed = "A file, directory or registry key could not be written.";

INSTANTIATE_TEST_SUITE_P(
    Silent, LostLog,
    ::testing::Values(LostLogCase{"tempIsALink",
                                  [](TempMachine& m) {
                                      const std::string temp = m.Host("C:\\WINDOWS\\TEMP");
                                      std::filesystem::remove_all(temp);
                                      std::filesystem::create_directories(m.Host("C:\\elsewhere"));
                                      std::filesystem::create_directory_symlink(m.Host("C:\\elsewhere"), temp);
                                  },
                                  "Too many levels of symbolic links", kWriteFailed},
                      LostLogCase{"driveTooSmall", [](TempMachine& m) { m.SetDriveSize('C', 1000000); },
                                  "No space left on device", kWriteFailed}),
    [](const auto& info) { return std::string(info.param.what); });

// A machine whose TEMP is a file cannot be made whole: no path of the run
// could be reached. The program says so on standard error and ends with 1
// (as a failed start-up), having changed nothing. It is started by its host
// path, as the layer cannot map one in such a machine.
using BrokenMachine = SampleInstall;

TEST_F(BrokenMachine, SaysSoAndEndsWithOne)
{
    const std::string temp = machine_.Host("C:\\WINDOWS\\TEMP");
    std::filesystem::remove_all(temp);
    ASSERT_TRUE(PutHostFile(temp, "not a directory"));
    const auto before = Snapshot();
    const std::string command = "'" + machine_.Host(std::string(kDist) + "setup.exe") + "' -s 2>&1";
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << output;
    EXPECT_EQ(output, "Setup cannot use its machine (KVQ_MACHINE): Not a directory.\n");
    ExpectSame(before, Snapshot());
}

// A string file that cannot be read would make every text of the run a
// placeholder: the run is named its file on standard error and stops at its
// start (exit code 1, as a failed start-up), in every interface, having
// changed nothing.
struct UnreadableStrings {
    const char* what;
    bool directory;  // else missing
};

class StringFileRun : public SampleInstall,
                      public ::testing::WithParamInterface<std::tuple<UnreadableStrings, std::vector<std::string>>> {};

TEST_P(StringFileRun, StopsAtTheStart)
{
    const UnreadableStrings& c = std::get<0>(GetParam());
    const std::string strings = machine_.Host(std::string(kDist) + "setup_en.loc");
    std::filesystem::remove(strings);
    if (c.directory)
        std::filesystem::create_directory(strings);
    const auto before = Snapshot();
    const std::string output = Run(std::get<1>(GetParam()));
    EXPECT_EQ(exitCode_, 1) << output;
    EXPECT_TRUE(Has(output, "Setup cannot read its string file C:\\dist\\setup_en.loc: it is missing, no file, or "
                            "unreadable.\n"))
        << output;
    EXPECT_FALSE(Has(output, "__unknown_string_id__")) << output;
    ExpectSame(before, Snapshot());
}

const UnreadableStrings kUnreadable[] = {{"missing", false}, {"directory", true}};

INSTANTIATE_TEST_SUITE_P(Interfaces, StringFileRun,
                         ::testing::Combine(::testing::ValuesIn(kUnreadable),
                                            ::testing::Values(std::vector<std::string>{"-s"},
                                                              std::vector<std::string>{"-s", "-r"},
                                                              std::vector<std::string>{"-t"},
                                                              std::vector<std::string>{"-b"},
                                                              std::vector<std::string>{"-h"})),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).what;
                             for (const std::string& arg : std::get<1>(info.param))
                                 name += "_" + arg.substr(1);
                             return name;
                         });

// A complete uninstall from the target that fails names the package it could
// not remove, the file where that is known, and the package manager's
// message, as a failed install does. On a drive C: with little room past
// what is installed, each run fails at another write, or succeeds.
class FailedUninstall : public FaultRun {
protected:
    void SetUp() override
    {
        FaultRun::SetUp();
        ASSERT_TRUE(RunSetup({"-s"}).success);
        program_ = std::string(kTarget) + "\\setup.exe";
    }
    const std::vector<std::string> complete_{"-s", "-r", "all", "-f"};
};

TEST_F(FailedUninstall, OnAFullDiskNamesThePackageAndWhy)
{
    const std::string installed = Keep();
    const uint64_t used = UsedOn("C:\\");
    const std::string failed = ResultText("SID_UNINSTALL_FAILURE") + "\n";
    bool fullDiskNamed = false;
    for (uint64_t room = 1000; room <= 20000; room += 1000) {
        Restore(installed);
        machine_.SetDriveSize('C', used + room);
        const Outcome out = RunSetup(complete_);
        machine_.SetDriveSize('C', 0);
        const std::string what = std::to_string(room) + " bytes of room\n" + out.log;
        // A log that lost lines of its own to the full disk is judged by
        // what it kept.
        const size_t failure = out.log.find(";Failure\n");
        if (!EndsWith(out.log, failed) || failure == std::string::npos
            || !Has(out.log, "Registering and starting the service again.\n"))
            continue;
        EXPECT_EQ(out.log.find("Uninstall of qvxplugin failed;", failure), failure + 9) << what;
        if (out.log.find(";C:\\", failure) != std::string::npos
            && Has(out.log, ";There is not enough disk space.\n"))
            fullDiskNamed = true;
    }
    EXPECT_TRUE(fullDiskNamed) << "no run named a file that did not fit";
}

// A common-files value changed since the install to a path that is not
// where the files lie (here a host-like path, which the machine takes as
// one on its current drive): the files stay, and the package manager's log
// says why, not that a link was in the way.
TEST_F(FailedUninstall, ACommonFilesValueElsewhereIsNamedAsTheReason)
{
    SetValue("MSVCRTROOT", "/opt/kvq-common");
    const Outcome out = RunSetup(complete_);
    EXPECT_TRUE(EndsWith(out.log, ResultText("SID_UNINSTALL_SUCCESS") + "\n")) << out.log;
    const std::string fpmLog = ReadFile("C:\\WINDOWS\\kvqfpm.log");
    EXPECT_TRUE(Has(fpmLog, std::string("Left ") + kCommon
                                + "\\msvcrt.dll: it lies outside \\opt\\kvq-common, the root of its package\n"))
        << fpmLog;
    EXPECT_FALSE(Has(fpmLog, "reached through a link")) << fpmLog;
    EXPECT_TRUE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
}

// An installed description whose uninstall list is past the limit: the
// uninstall stops before it changes anything, and says why.
TEST_F(FailedUninstall, AListPastTheLimitStopsBeforeAnyChange)
{
    const std::string ini = machine_.Host(std::string(kTarget) + "\\install.ini");
    Rewrite(ini, "uninstall_files=",
            "uninstall_files=" + Repeated("qvx/never", kListLimit - 5));
    const auto before = State();
    const Outcome out = RunSetup(complete_);
    EXPECT_TRUE(Has(out.log, "The list uninstall_files of [qvx] in install.ini holds 100001 entries, more than the "
                             "100000 a list may hold;The run stops before it changes anything\n"))
        << out.log.substr(0, 2000);
    EXPECT_TRUE(EndsWith(out.log, ResultText("SID_UNINSTALL_FAILURE") + "\n")) << out.log.substr(0, 2000);
    // The library writes its trace settings beside the program it runs in.
    const std::string trace = "drive_c/Program Files/KV Quorvane/kvtrace.ini";
    auto after = State();
    after.erase(trace);
    auto was = before;
    was.erase(trace);
    EXPECT_EQ(Changed(was, after), std::set<std::string>());
    EXPECT_EQ(InstalledSorted(), kNewSample);
}

} // namespace
