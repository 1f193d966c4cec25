// A silent install of the sample that fails after some of its packages went
// in (a damaged later package, a drive C: too small): the machine is as it
// was before the run, a package that was there before stays, the log says
// what failed and that the install was undone, and the next run installs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "faultrun.h"
#include "machineregistry.h"

namespace {

class FailedInstall : public FaultRun {
protected:
    // Every file of the machine that a failed run must leave as it was; the
    // package manager's database and value file by whether they are there
    // (what they hold is compared by its meaning), the service's record of
    // calls left out.
    std::map<std::string, std::string> Machine()
    {
        std::map<std::string, std::string> files = State();
        for (const char* held : {kDatabase, "drive_c/WINDOWS/kvqfpmreg.ini"})
            if (files.count(held))
                files[held] = "<there>";
        files.erase("kvquorvexd.log");
        return files;
    }
    using Args = std::vector<std::string>;
    // Each run stops before it changes anything: the log holds line and ends
    // with the result of installKey (or of uninstallKey for an uninstall).
    void ExpectEachStops(const std::string& kind, const std::vector<Args>& runs, const std::string& line,
                         const char* installKey, const char* uninstallKey)
    {
        for (const Args& args : runs) {
            std::filesystem::remove(machine_.Host(kLog));
            const auto before = Snapshot();
            const Outcome out = RunSetup(args);
            std::string what = kind + ", setup";
            for (const std::string& arg : args)
                what += " " + arg;
            EXPECT_NE(out.log.find(line), std::string::npos) << what << "\n" << out.log;
            const bool uninstall = args.size() > 1 && args[1] == "-r";
            EXPECT_TRUE(EndsWith(out.log, ResultText(uninstall ? uninstallKey : installKey) + "\n"))
                << what << "\n" << out.log;
            // The service's record of calls and state are in the snapshot.
            ExpectSame(before, Snapshot());
        }
    }

    // Runs setup -s and checks that the machine is as before it.
    Outcome RunUndone(const std::string& what)
    {
        const auto before = Machine();
        const std::string installed = InstalledSorted();
        const std::string values = Values();
        const std::string service = ServiceState();
        const Outcome out = RunSetup({"-s"});
        EXPECT_FALSE(out.success) << what << "\n" << out.log;
        ExpectRecovered(what);
        EXPECT_EQ(InstalledSorted(), installed) << what;
        EXPECT_EQ(Values(), values) << what;
        EXPECT_EQ(ServiceState(), service) << what;
        EXPECT_EQ(machineregistry::Pending(), std::vector<std::string>{"<none>"}) << what;
        for (const std::string& path : Changed(before, Machine()))
            ADD_FAILURE() << what << ": " << path << " differs\n" << out.log;
        EXPECT_TRUE(EndsWithResult(out.log)) << what << "\n" << out.log;
        EXPECT_NE(out.log.find("Undoing the install: qvxplugin removed"), std::string::npos) << what << "\n" << out.log;
        return out;
    }
};

TEST_F(FailedInstall, DamagedLaterPackageLeavesTheMachineAsItWas)
{
    const std::string reports = std::string(kDist) + "packages\\qvxreports.fpm";
    const std::string good = ReadFile(reports);
    Put(reports, good.substr(0, 500));
    RunUndone("qvxreports cut to 500 bytes");
    // Nothing waits for a restart: the next install goes ahead.
    Put(reports, good);
    EXPECT_TRUE(RunSetup({"-s"}).success);
    EXPECT_EQ(InstalledSorted(), kNewSample);
    EXPECT_EQ(ServiceState(), "running");
}

TEST_F(FailedInstall, PackageInstalledBeforeTheRunStays)
{
    SetValue("MSVCRTROOT", kCommon);
    FPMResultList rows;
    ASSERT_EQ(FPM::Install((std::string(kDist) + "packages\\qvxruntime.fpm").c_str(), nullptr, &rows), 0);
    ASSERT_EQ(InstalledSorted(), "qvxruntime=6.5");
    const std::string reports = std::string(kDist) + "packages\\qvxreports.fpm";
    Put(reports, ReadFile(reports).substr(0, 500));
    RunUndone("qvxruntime installed before, qvxreports damaged");
    EXPECT_TRUE(Exists(std::string(kCommon) + "\\msvcrt.dll"));
}

// Values the run changes, not only those it adds, are put back: a
// common-files value that named another directory before the run, and one
// value that nothing of the product sets.
TEST_F(FailedInstall, AValueTheRunChangedIsPutBack)
{
    SetValue("MSVCRTROOT", "C:\\Shared\\Common");
    SetValue("OTHERTOOLROOT", "C:\\Tools");
    const std::string reports = std::string(kDist) + "packages\\qvxreports.fpm";
    Put(reports, ReadFile(reports).substr(0, 500));
    RunUndone("MSVCRTROOT set elsewhere before, qvxreports damaged");
    EXPECT_EQ(Value("MSVCRTROOT"), "C:\\Shared\\Common");
    EXPECT_EQ(Value("OTHERTOOLROOT"), "C:\\Tools");
    EXPECT_EQ(Value("QVXROOT"), "<absent>");
}

// Drive C: with room for a part of what the install adds.
class SmallDriveC : public FailedInstall, public ::testing::WithParamInterface<int> {};

TEST_P(SmallDriveC, LeavesTheMachineAsItWas)
{
    const std::string kept = Keep();
    const uint64_t used = UsedOn("C:\\");
    ASSERT_TRUE(RunSetup({"-s"}).success);
    const uint64_t growth = UsedOn("C:\\") - used;
    Restore(kept);
    const int percent = GetParam();
    machine_.SetDriveSize('C', used + growth * static_cast<uint64_t>(percent) / 100);
    const std::string what = "drive C: with " + std::to_string(percent) + "% of the install's room";
    const auto before = Machine();
    const Outcome out = RunSetup({"-s"});
    machine_.SetDriveSize('C', 0);
    ExpectRecovered(what);
    EXPECT_FALSE(out.success) << what << "\n" << out.log;
    EXPECT_EQ(InstalledSorted(), "") << what;
    EXPECT_EQ(Values(), "") << what;
    EXPECT_EQ(ServiceState(), "unregistered") << what;
    for (const std::string& path : Changed(before, Machine()))
        ADD_FAILURE() << what << ": " << path << " differs\n" << out.log;
}

INSTANTIATE_TEST_SUITE_P(Percent, SmallDriveC, ::testing::Values(5, 50, 95, 97, 99));

// An upgrade of the old sample whose last package is damaged: the packages
// replaced before it cannot come back, but each stays whole at one version,
// the service runs again, and the log says which version each one has.
TEST_F(FailedInstall, FailedUpgradeSaysWhichVersionEachPackageHas)
{
    UseOldPackages();
    ASSERT_TRUE(RunSetup({"-s"}).success);
    UseNewPackages();
    const std::string reports = std::string(kDist) + "packages\\qvxreports.fpm";
    Put(reports, ReadFile(reports).substr(0, 500));
    const Outcome out = RunSetup({"-s"});
    EXPECT_FALSE(out.success) << out.log;
    ExpectRecovered("failed upgrade");
    EXPECT_EQ(InstalledSorted(), "qvxplugin=6.5;qvxreports=6.0;qvxruntime=6.5;qvxsystem=6.5");
    for (const char* line :
         {"Installed after the failure: qvxplugin 6.5\n", "Installed after the failure: qvxreports 6.0\n",
          "Installed after the failure: qvxruntime 6.5\n", "Installed after the failure: qvxsystem 6.5\n"})
        EXPECT_NE(out.log.find(line), std::string::npos) << line << out.log;
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_TRUE(EndsWithResult(out.log)) << out.log;
}

// An upgrade whose uninstall entry cannot be written (the hive's rewrite
// fails) fails; the product keeps the entry and the group it had, and the
// setup program they start.
TEST_F(FailedInstall, AnUpgradeWhoseEntryCannotBeWrittenKeepsTheEntryAndTheGroup)
{
    UseOldPackages();
    ASSERT_TRUE(RunSetup({"-s"}).success);
    UseNewPackages();
    const std::vector<std::string> entry = machineregistry::Contents(kEntry);
    ASSERT_NE(entry, std::vector<std::string>{"<no key>"});
    const auto before = State();
    const std::string kept = Keep();
    // The entry is written near the end of the run: the hive's rewrites
    // are tried from the last one back.
    countOnly_ = "registry";
    Outcome out;
    unsigned long call = CountCalls({"-s"});
    for (; call > 0; --call) {
        Restore(kept);
        out = RunSetup({"-s"}, call);
        if (out.log.find("The uninstall entry could not be written") != std::string::npos)
            break;
    }
    ASSERT_GT(call, 0u);
    EXPECT_FALSE(out.success) << out.log;
    EXPECT_TRUE(EndsWithResult(out.log)) << out.log;
    ExpectRecovered("entry not written");
    EXPECT_EQ(InstalledSorted(), kNewSample);
    EXPECT_NE(out.log.find("Installed after the failure: qvxreports 6.5\n"), std::string::npos) << out.log;
    EXPECT_EQ(machineregistry::Contents(kEntry), entry);
    const auto after = State();
    int links = 0;
    for (const auto& [path, bytes] : before) {
        if (path.rfind(kGroupDir, 0) != 0)
            continue;
        ++links;
        EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path;
    }
    EXPECT_GT(links, 1);
    EXPECT_TRUE(Exists(std::string(kTarget) + "\\setup.exe"));
    EXPECT_EQ(ServiceState(), "running");
}

// The package database of an installed product damaged: an install and an
// uninstall stop before they change anything, and the log names the file.
class DamagedDatabase : public FailedInstall, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedDatabase, StopsTheRunBeforeAnyChange)
{
    ASSERT_TRUE(RunSetup({"-s"}).success);
    const std::string httpd = std::string(kTarget) + "\\httpd.ini";
    Put(httpd, "[httpd settings]\nPortNumber=8123\n");
    const std::string db = "C:\\WINDOWS\\kvqfpm.db";
    const std::string good = ReadFile(db);
    const std::string kind = GetParam();
    Put(db, kind == "cut"       ? good.substr(0, good.size() / 2)
            : kind == "garbage" ? std::string("\x01\x02<<not a database>>") + '\xff'
            : kind == "empty"   ? std::string()
                                : std::string(100000, '<'));
    ExpectEachStops(kind + " database", {Args{"-s"}, Args{"-s", "-r"}, Args{"-s", "-r", "all", "-f"}},
                    "The package database C:\\WINDOWS\\kvqfpm.db cannot be read", "SID_INSTALL_ERR_FPM",
                    "SID_UNINSTALL_FAILURE");
    EXPECT_EQ(ReadFile(httpd), "[httpd settings]\nPortNumber=8123\n");
    EXPECT_EQ(ServiceState(), "running");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDatabase, ::testing::Values("cut", "garbage", "empty", "nested"));

// A value file of the package manager too large to be one reads as damaged,
// not as one without values.
TEST_F(FailedInstall, OversizedValueFileStopsTheRunBeforeAnyChange)
{
    ASSERT_TRUE(RunSetup({"-s"}).success);
    const std::string values = "C:\\WINDOWS\\kvqfpmreg.ini";
    Put(values, ReadFile(values) + "Big=" + std::string(65 * 1024 * 1024, 'x') + "\n");
    ExpectEachStops("oversized value file", {Args{"-s"}, Args{"-s", "-r"}},
                    "The package manager's value file C:\\WINDOWS\\kvqfpmreg.ini cannot be read",
                    "SID_INSTALL_ERR_FPM", "SID_UNINSTALL_FAILURE");
}

// The hive's text with line put after the product key's header line.
std::string WithLine(const std::string& hive, const std::string& line)
{
    const std::string header = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tallmerrow\\KV Quorvane]\n";
    std::string text = hive;
    const size_t at = text.find(header);
    if (at != std::string::npos)
        text.insert(at + header.size(), line);
    return text;
}

// The registry's HKEY_LOCAL_MACHINE hive damaged under an installed product:
// an install and a complete uninstall stop before they change anything.
class DamagedHive : public FailedInstall, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedHive, StopsTheRunBeforeAnyChange)
{
    ASSERT_TRUE(RunSetup({"-s"}).success);
    const std::string hive = machine_.Root() + "/" + kHklm;
    const std::string good = GetFile(hive.c_str());
    const std::string kind = GetParam();
    // Cut inside a line, at the end of one, and at the end of a key.
    std::string bad = kind == "garbage" ? std::string("\x01\x02 no registry ") + "\xff\n"
        : kind == "empty"               ? std::string()
        : kind == "cut"                 ? good.substr(0, good.find("\"ProgramFilesDir\"") + 10)
        : kind == "cutAtLineEnd"        ? good.substr(0, good.find('\n', good.size() / 2) + 1)
        : kind == "cutAtKeyEnd"         ? good.substr(0, good.find("\n\n", good.size() / 2) + 2)
        // A string of UTF-16 data one byte short: never read as what comes
        // before its first NUL.
        : kind == "oddUtf16"            ? WithLine(good, "\"ProgramGroup\"=hex(1):43,00,3a,00,5c,00,00\n")
                                        : good + "\"Big\"=\"" + std::string(65 * 1024 * 1024, 'x') + "\"\n";
    ASSERT_TRUE(PutHostFile(hive, bad));
    ExpectEachStops(kind + " hive", {Args{"-s"}, Args{"-s", "-r", "all", "-f"}},
                    "The registry file " + hive + " cannot be read", "SID_INSTALL_ERR_REGISTRY_DAMAGED",
                    "SID_INSTALL_ERR_REGISTRY_DAMAGED");
    EXPECT_EQ(InstalledSorted(), kNewSample);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedHive,
                         ::testing::Values("cut", "cutAtLineEnd", "cutAtKeyEnd", "garbage", "empty", "oversized",
                                           "oddUtf16"));

}  // namespace
