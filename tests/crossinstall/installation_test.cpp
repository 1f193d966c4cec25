/*
 * Checks the state an Installation has right after construction: defaults, paths, option flags,
 * language and the working copy of install.ini. The constructor does this work from the command
 * line, the registry and the distribution in C:\dist, so a test stages its files and registry
 * changes before it calls Make and then mostly reads getters. The URL test is different, as it
 * changes settings afterwards to show what GetUrl keeps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ccprofile.h"
#include "stagedinstall.h"
#include "platregistry.h"

namespace {

using InstallationTest = StagedInstall;

TEST_F(InstallationTest, ConstructionSetsTheDefaultsAndPaths)
{
    StageData("install_minimal.ini", "install.ini");
    Installation* inst = Make({"-s"});

    EXPECT_EQ(inst->GetPort(), 8000);
    // -1 means that no previous install has been looked at yet, which keeps it apart from a real
    // 0.
    EXPECT_EQ(inst->GetPreviousPort(), -1);
    EXPECT_EQ(inst->GetPreviousMajor(), -1);
    EXPECT_EQ(inst->GetPreviousMinor(), -1);
    EXPECT_EQ(inst->GetPreviousBuild(), -1);
    // Settings are kept unless -n is given, so this flag starts at 1.
    EXPECT_EQ(inst->KeepSettings(), 1);
    EXPECT_EQ(inst->IsStandardUninstall(), 1);
    EXPECT_EQ(inst->GetProgress(), nullptr);
    EXPECT_STREQ(inst->GetPreFPMVersions()->Join(";"), "2.0;3.0;4.0;4.1;5.0;5.1;5.4;5.5;5.6");
    EXPECT_STREQ(inst->GetSourceDirectory(), kDist);
    EXPECT_STREQ(inst->GetLogPath(), "C:WINDOWS\\TEMP\\qvxinstall.log");
    EXPECT_STREQ(inst->GetLocFilePath(), "C:\\dist\\setup_en.loc");
    EXPECT_STREQ(inst->GetLicensePath(), "C:\\dist\\license_en.txt");
    EXPECT_STREQ(inst->GetVersion(), "6.5");
    EXPECT_EQ(inst->IsTargetDirFlagged(), 0);
    EXPECT_EQ(inst->GetResultMessage(), nullptr);
    EXPECT_EQ(inst->GetFPMErrorMessage(), nullptr);
    // Only the path: an install makes the directory as it sets MSVCRTROOT.
    EXPECT_STREQ(inst->GetCommonFilesDirectory(), "C:\\Program Files\\KV Common Files");
    EXPECT_FALSE(std::filesystem::exists(machine_.Host("C:\\Program Files\\KV Common Files")));
}

// A run with -r leaves the path empty as well as making no directory, in contrast to the install
// run above.
TEST_F(InstallationTest, AnUninstallRunMakesNoCommonFilesDirectory)
{
    Installation* inst = Make({"-r"});
    EXPECT_EQ(inst->IsUninstallRun(), 1);
    EXPECT_STREQ(inst->GetCommonFilesDirectory(), "");
    EXPECT_FALSE(std::filesystem::exists(machine_.Host("C:\\Program Files\\KV Common Files")));
}

TEST_F(InstallationTest, WithoutProgramFilesDirNothingIsMadeBesideTheCurrentDirectory)
{
    plat::RegKey key;
    ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine)
                  .Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", key),
              plat::RegStatus::Ok);
    // The value is deleted before Make because the constructor already works out the common files
    // path from it.
    ASSERT_EQ(key.DeleteValue("ProgramFilesDir"), plat::RegStatus::Ok);
    Installation* inst = Make({});
    // 0 with an empty path is the failure result. A path built from an empty folder name would be
    // relative and could end up in the current directory.
    EXPECT_EQ(inst->SetCommonFilesDirectory(), 0);
    EXPECT_STREQ(inst->GetCommonFilesDirectory(), "");
}

struct FlagCase {
    std::vector<const char*> args;
    // The expected values of IsSilent, IsForced, KeepSettings and IsUninstallRun, in that order.
    int silent, force, keep, uninstall;
};

void PrintTo(const FlagCase& c, std::ostream* os)
{
    for (const char* a : c.args)
        *os << a << ' ';
}

class InstallationFlags : public StagedInstall, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(InstallationFlags, OptionsSetTheirFlags)
{
    const FlagCase& c = GetParam();
    Installation* inst = Make(c.args);
    EXPECT_EQ(inst->IsSilent(), c.silent);
    EXPECT_EQ(inst->IsForced(), c.force);
    EXPECT_EQ(inst->KeepSettings(), c.keep);
    EXPECT_EQ(inst->IsUninstallRun(), c.uninstall);
}

// Options are independent of each other: "-f -n" sets force and clears keep, while "-r all -s -f"
// sets silent, force and uninstall and leaves keep at 1.
INSTANTIATE_TEST_SUITE_P(Options, InstallationFlags,
                         ::testing::Values(FlagCase{{}, 0, 0, 1, 0}, FlagCase{{"-s"}, 1, 0, 1, 0},
                                           FlagCase{{"-f", "-n"}, 0, 1, 0, 0},
                                           FlagCase{{"-r", "all", "-s", "-f"}, 1, 1, 1, 1}));

// The -a value is joined to the list with ";", so "core.pkg" becomes "core.pkg;x.pkg".
TEST_F(InstallationTest, OptionAAppendsToTheProductsRequiredFilesInTheWorkingCopy)
{
    const struct {
        const char* fixture;
        const char* files;
    } cases[] = {
        {"install_minimal.ini", "core.pkg;x.pkg"},
        {"install_nofiles.ini", "__no_files__;x.pkg"},  // without the key the default is kept
    };
    for (const auto& c : cases) {
        // Both rounds use the same machine, so the fixture has to overwrite install.ini before the
        // next object is made.
        StageData(c.fixture, "install.ini");
        Installation* inst = Make({"-a", "x.pkg"});
        CcString files;
        // The list is read from the path the object reports, which is the working copy, while the
        // check below reads the file in C:\dist.
        CcIniReadString("qvx", "required_install_files", "", files, inst->GetInstallIniPath());
        EXPECT_STREQ(files.GetBuffer(), c.files) << c.fixture;
        // The distribution's own file is never changed.
        EXPECT_EQ(ReadFile("C:\\dist\\install.ini").find("x.pkg"), std::string::npos);
    }
}

TEST_F(InstallationTest, TheTargetFlagIsReadFromInstallIni)
{
    StageData("install_flagged.ini", "install.ini");
    EXPECT_EQ(Make({})->IsTargetDirFlagged(), 1);
}

struct LanguageCase {
    const char* name;
    std::vector<const char*> args;
    const char* language;
    const char* log;  // the log after its date line
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallationLanguage : public StagedInstall,
                             public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(InstallationLanguage, OnlyTheFirstLanguageOptionIsTried)
{
    const LanguageCase& c = GetParam();
    // With a French string file in place, "-l fr" is accepted without the fallback line. No German
    // file is staged, which the "de" case relies on.
    StageData("setup_en.loc", "setup_fr.loc");
    Installation* inst = Make(c.args);
    EXPECT_STREQ(inst->GetLanguage(), c.language);
    EXPECT_EQ(LogBody(), c.log);
}

// An invalid first choice such as xx ends in English even if a valid "-l fr" follows, and -t gives
// English whatever -l says. "de" is a valid language without a string file, so the language stays
// "de" and just the strings come from setup_en.loc.
INSTANTIATE_TEST_SUITE_P(
    Choices, InstallationLanguage,
    ::testing::Values(
        LanguageCase{"accepted", {"-l", "fr"}, "fr", ""},
        LanguageCase{"textRunIsEnglish", {"-t", "-l", "fr"}, "en", ""},
        LanguageCase{"none", {}, "en", "Using OS locale.\n"},
        LanguageCase{"invalid", {"-l", "xx"}, "en", "Non-fatal error;xx is an invalid locale;Using OS locale.\n"},
        LanguageCase{"secondNotTried", {"-l", "xx", "-l", "fr"}, "en",
                     "Non-fatal error;xx is an invalid locale;Using OS locale.\n"},
        LanguageCase{"missingStringFile", {"-l", "de"}, "de",
                     "The language file: setup_de.loc was not found by the installer.  Defaulting to "
                     "setup_en.loc\n"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The fallback changes the string file alone. The readme and license names still follow the chosen
// language, fi.
TEST_F(InstallationTest, AMissingStringFileFallsBackButKeepsTheLanguageFiles)
{
    Installation* inst = Make({"-l", "fi"});
    EXPECT_STREQ(inst->GetLanguage(), "fi");
    EXPECT_STREQ(inst->GetLocFilePath(), "C:\\dist\\setup_en.loc");
    EXPECT_STREQ(inst->GetReadmeFileName(), "readme_fi.txt");
    EXPECT_STREQ(inst->GetLicenseFileName(), "license_fi.txt");
    EXPECT_STREQ(inst->GetLicensePath(), "C:\\dist\\license_fi.txt");
}

// The index counts options, not arguments: "-d x" is entry 0 with x as its value, so the first -s
// is entry 1. A missing option gives -1.
TEST_F(InstallationTest, FindInCmdLineIgnoresCaseAndGivesTheFirstEntry)
{
    CmdLine* cmd = Args({"-d", "x", "-s", "-s"});
    EXPECT_EQ(Installation::FindInCmdLine(cmd, "S"), 1);
    EXPECT_EQ(Installation::FindInCmdLine(cmd, "d"), 0);
    EXPECT_EQ(Installation::FindInCmdLine(cmd, "r"), -1);
}

// Reaches the settings directly, without the steps that choose them.
struct SettingsProbe : Installation {
    using Installation::Installation;
    // The base setters are called from inside a derived class, which lets the test set both values
    // in one step.
    void Set(const char* machine, int port)
    {
        SetMachineNameText(machine);
        SetPort(port);
    }
};

TEST_F(InstallationTest, TheUrlIsBuiltOnceAndKept)
{
    SettingsProbe* inst = Make<SettingsProbe>({});
    inst->Set("kvhost", 8001);
    // The text is copied into a string, so the later comparison is with the old content even if
    // the object's buffer were to change.
    const std::string first = inst->GetUrl();
    EXPECT_EQ(first, "http://kvhost:8001/");
    // New settings no longer reach the URL once it has been built, so the machine name and port
    // have to be final before the first GetUrl.
    inst->Set("other", 9000);
    EXPECT_EQ(inst->GetUrl(), first);
}

}  // namespace
