// What the real setup.exe leaves in the registry and the start menu, and what
// its uninstall leaves for the restart, on the built sample distribution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machineregistry.h"
#include "platregistry.h"
#include "platrestart.h"
#include "platshelllink.h"
#include "platsysinfo.h"
#include "sampleinstall.h"
#include "samplestrings.h"
#include "texthas.h"

namespace {

using V = std::vector<std::string>;
using namespace machineregistry;

const char* const kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kPrograms = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs";
const char* const kInfoDir = "C:\\Program Files\\InstallShield Installation Information";
const char* const kIncomplete = "An earlier uninstall is not complete. Restart the computer, then run Setup again.\n";

class RegistryRun : public SampleInstall {
protected:
    // The group's entries, sorted.
    V GroupEntries(const std::string& group = kGroup)
    {
        V names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(machine_.Host(group), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static plat::ShellLinkData ReadLink(const std::string& path)
    {
        plat::ShellLinkData data;
        EXPECT_EQ(plat::ReadShellLink(path.c_str(), data), 0) << path;
        return data;
    }
};

TEST_F(RegistryRun, AnInstallLeavesTheKeysTheGroupAndTheAddress)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string target = kTarget;
    EXPECT_EQ(Contents(kProductKey), (V{"version=6.5", std::string("ProgramGroup=") + kGroup}));
    EXPECT_EQ(Contents(std::string(kUninstall) + "\\KV Quorvane"),
              (V{"DisplayIcon=" + target + "\\qvx_16x16.ico", "DisplayName=KV Quorvane",
                 "UninstallString=" + target + "\\setup.exe -r"}));

    // The link names are the sample string file's.
    EXPECT_EQ(GroupEntries(), (V{"KV Quorvane Readme.lnk", "KV Quorvane.lnk", "Uninstall KV Quorvane.lnk"}));
    const std::string group = kGroup;
    const plat::ShellLinkData readme = ReadLink(group + "\\KV Quorvane Readme.lnk");
    EXPECT_EQ(readme.target, target + "\\readme_en.txt");
    EXPECT_EQ(readme.iconLocation, "");
    const plat::ShellLinkData product = ReadLink(group + "\\KV Quorvane.lnk");
    EXPECT_EQ(product.target, kUrlFile);
    EXPECT_EQ(product.iconLocation, target + "\\qvx_16x16.ico");
    const plat::ShellLinkData uninstall = ReadLink(group + "\\Uninstall KV Quorvane.lnk");
    EXPECT_EQ(uninstall.target, target + "\\setup.exe");
    EXPECT_EQ(uninstall.arguments, "-r");
    EXPECT_EQ(uninstall.iconLocation, target + "\\qvx_uninstall_16x16.ico");
    for (const plat::ShellLinkData* link : {&readme, &product, &uninstall}) {
        EXPECT_EQ(link->workingDirectory, target);
        EXPECT_EQ(link->showCommand, 5);
        EXPECT_EQ(link->description, link->target);
    }
    std::string computer;
    ASSERT_EQ(plat::GetComputerName(computer), 0);
    std::string url;
    ASSERT_EQ(plat::ReadInternetShortcut(kUrlFile, url), 0);
    EXPECT_EQ(url, "http://" + computer + ":8000/");
    EXPECT_TRUE(Exists(target + "\\qvx_uninstall_16x16.ico"));
}

// A hive in the form written before it ended with its end line (an update
// of an earlier machine) is read, and rewritten whole.
TEST_F(RegistryRun, AHiveOfTheEarlierFormIsRead)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string hive = machine_.Root() + "/registry/HKLM.reg";
    std::string text = GetHostFile(hive);
    const std::string promise = "; Written whole: the last line is \"; end of hive\"\n";
    const std::string end = "; end of hive\n";
    ASSERT_TRUE(Has(text, promise) && EndsWith(text, end)) << text;
    text.erase(text.find(promise), promise.size());
    text.erase(text.size() - end.size());
    ASSERT_TRUE(PutHostFile(hive, text));
    Run({"-s", "-r", "all", "-f"});
    EXPECT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    EXPECT_FALSE(HasKey(kProductKey));
    EXPECT_TRUE(EndsWith(GetHostFile(hive), end));
}

// Another registry tool rewrote the product key: its strings are UTF-16LE
// hex(1) data. The uninstall reads the program group's path whole and
// removes the group.
TEST_F(RegistryRun, AProgramGroupStoredAsUTF16IsReadWhole)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string hive = machine_.Root() + "/registry/HKLM.reg";
    std::string text = GetHostFile(hive);
    std::string quoted;
    for (char c : std::string(kGroup)) {
        if (c == '\\')
            quoted += '\\';
        quoted += c;
    }
    const std::string line = "\"ProgramGroup\"=\"" + quoted + "\"";
    ASSERT_TRUE(Has(text, line)) << text;
    std::string wide = "\"ProgramGroup\"=hex(1):";
    char byte[8];
    for (char c : std::string(kGroup)) {
        std::snprintf(byte, sizeof byte, "%02x,00,", static_cast<unsigned char>(c));
        wide += byte;
    }
    wide += "00,00";
    text.replace(text.find(line), line.size(), wide);
    ASSERT_TRUE(PutHostFile(hive, text));
    ASSERT_TRUE(Exists(kGroup));
    Run({"-s", "-r"});
    EXPECT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    EXPECT_FALSE(Exists(kGroup));
    EXPECT_FALSE(HasKey(kProductKey));
}

TEST_F(RegistryRun, AStandardUninstallLeavesTheSetupFilesForTheRestart)
{
    Run({"-s"});
    Run({"-s", "-r"});
    ASSERT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    EXPECT_FALSE(HasKey(kProductKey));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\KV Quorvane"));
    EXPECT_FALSE(Exists(kGroup));
    EXPECT_EQ(Pending(), PendingSetupFiles());
    EXPECT_EQ(RestartRequests(), 0u);

    // Until the restart a new install is refused.
    Run({"-s"});
    EXPECT_TRUE(EndsWith(ReadFile(kLog), kIncomplete)) << ReadFile(kLog);
}

// The complete uninstall started as the uninstall entry starts it, twice
// before the restart: the list names each path once, and only what is
// there (the trace settings the program wrote beside itself too); the
// second run finds no product (its roots went with it) and adds nothing.
// After the restart the target is gone.
TEST_F(RegistryRun, ACompleteUninstallFromTheTargetLeavesNoTargetAfterTheRestart)
{
    Run({"-s"});
    const std::string target = kTarget;
    V first;
    for (int round = 0; round < 2; ++round) {
        plat::RunOptions options;
        std::string output;
        options.output = &output;
        plat::RunResult result;
        ASSERT_EQ(plat::RunProcess({target + "\\setup.exe", "-s", "-r", "all", "-f"}, options, &result),
                  0);
        if (round == 0) {
            EXPECT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
            first = Pending();
        }
    }
    EXPECT_TRUE(Has(ReadFile(kLog), "KV Quorvane not detected;Uninstall stopped\n")) << ReadFile(kLog);
    EXPECT_EQ(Pending(), first);
    const V pending = Pending();
    for (size_t i = 0; i < pending.size(); i += 2) {
        EXPECT_EQ(std::count(pending.begin(), pending.end(), pending[i]), 1) << pending[i];
        EXPECT_TRUE(Exists(pending[i].substr(4))) << pending[i];
    }
    EXPECT_NE(std::find(pending.begin(), pending.end(), "\\??\\" + target + "\\kvtrace.ini"), pending.end());
    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    EXPECT_FALSE(Exists(kTarget));
}

TEST_F(RegistryRun, ACompleteUninstallRestartsAndTheRestartClearsTheWay)
{
    Run({"-s"});
    Run({"-s", "-r", "all", "-f"});
    ASSERT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    EXPECT_EQ(RestartRequests(), 1u);
    EXPECT_FALSE(Exists(kUrlFile));  // the sample lists it among its files
    ASSERT_TRUE(Exists(kTarget));

    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    EXPECT_FALSE(Exists(kTarget));
    EXPECT_EQ(Pending(), V{"<none>"});
    Run({"-s"});
    EXPECT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    EXPECT_EQ(GroupEntries().size(), 3u);
}

// The uninstall runs in English: the links of a German install are known by
// where they lead.
TEST_F(RegistryRun, TheGroupOfAnotherLanguageGoesToo)
{
    Run({"-s", "-l", "de"});
    const V german = GroupEntries();
    ASSERT_NE(std::find(german.begin(), german.end(), "KV Quorvane \xE2\x80\x93 Infodatei.lnk"), german.end());
    Run({"-s", "-r"});
    EXPECT_FALSE(Exists(kGroup));
    EXPECT_FALSE(Has(ReadFile(kLog), "may need to be removed manually")) << ReadFile(kLog);
}

// A 6.1 recorded in the registry over the package manager's install: its
// keys, its fixed-name group and its InstallShield entry go, the group is
// made anew.
TEST_F(RegistryRun, AnUpgradeFrom61RemovesWhatItLeft)
{
    UseOldPackages();
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    UseNewPackages();
    Key(std::string(kProductKey) + "\\6.1");
    Key(std::string(kProductKey) + "\\Transport");
    SetString(kProductKey, "ProgramFiles", kTarget);
    SetString(std::string(kUninstall) + "\\KV Quorvane 6.1", "DisplayName", "KV Quorvane 6.1");
    SetString(std::string(kUninstall) + "\\{6A1B}", "DisplayName", "KV Quorvane");
    Put(std::string(kInfoDir) + "\\{6A1B}\\setup.ilg", "log");
    Put(std::string(kGroup) + "\\Old Tool.lnk", "old");
    Put(std::string(kPrograms) + "\\Quorvane6.1\\Other.lnk", "other");

    Run({"-s"});
    const std::string log = RunLog();
    ASSERT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "Previous installation found;6.1;Upgrade install\n")) << log;
    EXPECT_EQ(Contents(kProductKey), (V{"version=6.5", std::string("ProgramGroup=") + kGroup}));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\KV Quorvane 6.1"));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\{6A1B}"));
    EXPECT_FALSE(Exists(std::string(kInfoDir) + "\\{6A1B}"));
    EXPECT_TRUE(Exists(kInfoDir));
    EXPECT_EQ(GroupEntries(), (V{"KV Quorvane Readme.lnk", "KV Quorvane.lnk", "Uninstall KV Quorvane.lnk"}));
    // Only the first of the old names is removed.
    EXPECT_EQ(ReadFile(std::string(kPrograms) + "\\Quorvane6.1\\Other.lnk"), "other");
}

TEST_F(RegistryRun, WithoutCommonProgramsNothingIsMadeInTheDistribution)
{
    ASSERT_EQ(Key(kShellFolders).DeleteValue("Common Programs"), plat::RegStatus::Ok);
    const auto before = Snapshot();
    Run({"-s"});
    const std::string log = RunLog();
    ASSERT_TRUE(EndsWith(log, kSuccess)) << log;
    EXPECT_TRUE(Has(log, "Common Programs is not set in the registry;Skipping the program group\n")) << log;
    EXPECT_EQ(Contents(kProductKey), V{"version=6.5"});
    std::map<std::string, std::string> dist;
    for (const auto& [path, bytes] : before)
        if (path.rfind("drive_c/dist/", 0) == 0)
            dist[path] = bytes;
    std::map<std::string, std::string> after;
    for (const auto& [path, bytes] : Snapshot())
        if (path.rfind("drive_c/dist/", 0) == 0)
            after[path] = bytes;
    ExpectSame(dist, after);
    EXPECT_FALSE(Exists(kGroup));
}

// The program group's Readme shortcut leads to the readme of the run's
// language, which the product's package installs in the target: the link
// is the one named by the language's string file, and its target is there
// with the distribution's text.
class ReadmeLink : public RegistryRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadmeLink, LeadsToTheReadmeOfTheRunsLanguage)
{
    const std::string code = GetParam();
    const auto strings = sample::Entries(std::string(KVQ_SAMPLE_BUILD) + "/setup_" + code + ".loc");
    Run({"-s", "-l", code});
    ASSERT_TRUE(EndsWith(RunLog(), sample::Text(strings, "SID_INSTALL_SUCCESS") + "\n")) << RunLog();
    const std::string readme = std::string(kTarget) + "\\readme_" + code + ".txt";
    const std::string name = sample::Text(strings, "SID_GUI_INSTALL_README") + ".lnk";
    const V entries = GroupEntries();
    ASSERT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
    EXPECT_EQ(ReadLink(std::string(kGroup) + "\\" + name).target, readme);
    EXPECT_EQ(ReadFile(readme), sample::ReadText(std::string(KVQ_SAMPLE_BUILD) + "/readme_" + code + ".txt"));

    // The standard uninstall takes it with the product's package.
    Run({"-s", "-r"});
    EXPECT_FALSE(Exists(readme));
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadmeLink, ::testing::Values("en", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
