// The program group, its shortcuts and the registry entries the installer
// writes, and their removal by a later install or an uninstall.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ccpath.h"
#include "ccstring.h"
#include "installmachine.h"
#include "machineregistry.h"
#include "platdir.h"
#include "platregistry.h"
#include "platrestart.h"
#include "platshelllink.h"
#include "platutf16.h"

namespace {

using namespace machineregistry;

const char* const kShortcutProductKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";
const char* const kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kPrograms = "C:\\Programs";
const char* const kGroup = "C:\\Programs\\KV Quorvane";
const char* const kTarget = "C:\\KVQ";
const char* const kUrlFile = "C:\\WINDOWS\\system32\\KV Quorvane.url";
const char* const kManual = "The old program group may need to be removed manually.\n";

class Shortcuts : public InstallMachine {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        // These texts become the file names of the links: Readme.lnk, KV Quorvane.lnk and
        // Uninstall.lnk. The tests that look for a link by name depend on them.
        PutDist("setup_en.loc",
                "[install]\nSID_GUI_INSTALL_README=Readme\nSID_PRODUCT_NAME=KV Quorvane\nSID_UNINSTALL_LINK=Uninstall\n");
        // The installer finds the parent of the program group through this value, so C:\Programs
        // has to be both recorded and present.
        SetString(kShellFolders, "Common Programs", kPrograms);
        MakeDir(kPrograms);
        MakeDir(kTarget);
        cwd_ = std::filesystem::current_path();
    }
    // Tests that move into the machine leave before it goes.
    void TearDown() override
    {
        std::filesystem::current_path(cwd_);
        InstallMachine::TearDown();
    }
    // Saves a real link file, in the order the object needs: create it, set its target, then save
    // under a UTF-16 path. A failed assertion leaves only this helper; the calling test goes on.
    static void Link(const std::string& path, const std::string& target)
    {
        plat::ShellLink link;
        ASSERT_EQ(link.Create(), 0);
        ASSERT_EQ(link.SetPath(target.c_str()), 0);
        std::u16string wide;
        ASSERT_TRUE(plat::Utf8ToUtf16(path, wide));
        ASSERT_EQ(link.Save(wide.c_str()), 0) << path;
    }
    static std::string LinkTarget(const std::string& path)
    {
        plat::ShellLinkData data;
        // An unreadable or missing link gives a text that no expected target equals, so the
        // comparison fails and shows it.
        return plat::ReadShellLink(path.c_str(), data) == 0 ? data.target : "<none>";
    }
    // Prepares the installation with the values that come back in the expectations: 6.5 as the
    // recorded version, 8123 in the address and C:\KVQ in the link targets. Registry values and
    // folders that a test needs are mostly set before the call under test, not necessarily before
    // this one.
    TestInstallation& MakeInstaller()
    {
        TestInstallation& installer = Make();
        installer.SetTarget(kTarget);
        installer.SetProgramGroupName("KV Quorvane");
        installer.SetVersionText("6.5");
        installer.SetPort(8123);
        return installer;
    }

    std::filesystem::path cwd_;
};

TEST_F(Shortcuts, TheGroupHoldsThreeLinksAndTheUrlLiesInTheSystemDirectory)
{
    TestInstallation& installer = MakeInstaller();
    // The icons have to be in the distribution before the shortcuts are made, since the uninstall
    // link's icon is taken from there into the target.
    PutDist("qvx_16x16.ico", "icon");
    PutDist("qvx_uninstall_16x16.ico", "uninstall icon");
    const size_t mark = Mark();
    installer.CreateShortcuts();
    // The log is compared as a whole, which also fixes the order of the steps: the readme link,
    // the address file, the link to that file, then the uninstall link. The address file comes
    // before the link that leads to it.
    EXPECT_EQ(LogSince(mark), "Adding program group and version registry values.\n"
                              "Creating shortcut to the Readme file.\n"
                              "SetupShortcut: Shortcut path = C:\\KVQ\\readme_en.txt.\n"
                              "SetupShortcut: Shortcut location = C:\\Programs\\KV Quorvane\\Readme.lnk.\n"
                              "Creating internet shortcut file.\n"
                              "Creating shortcut to internet file.\n"
                              "SetupShortcut: Shortcut path = C:\\WINDOWS\\system32\\KV Quorvane.url.\n"
                              "SetupShortcut: Shortcut location = C:\\Programs\\KV Quorvane\\KV Quorvane.lnk.\n"
                              "Creating shortcut to the uninstall.\n"
                              "SetupShortcut: Shortcut path = C:\\KVQ\\setup.exe.\n"
                              "SetupShortcut: Shortcut location = C:\\Programs\\KV Quorvane\\Uninstall.lnk.\n");
    // The group is recorded with its full path. RemoveOldProgramGroup relies on that later and
    // leaves a group recorded by its bare name alone.
    EXPECT_EQ(Contents(kShortcutProductKey), (std::vector<std::string>{"version=6.5", "ProgramGroup=" + std::string(kGroup)}));
    plat::ShellLinkData uninstall;
    ASSERT_EQ(plat::ReadShellLink("C:\\Programs\\KV Quorvane\\Uninstall.lnk", uninstall), 0);
    EXPECT_EQ(uninstall.target, "C:\\KVQ\\setup.exe");
    // The link starts the setup program in the target directory with -r, so the target must keep
    // its own setup.exe.
    EXPECT_EQ(uninstall.arguments, "-r");
    EXPECT_EQ(uninstall.iconLocation, "C:\\KVQ\\qvx_uninstall_16x16.ico");
    EXPECT_EQ(uninstall.description, "C:\\KVQ\\setup.exe");
    EXPECT_EQ(uninstall.workingDirectory, kTarget);
    EXPECT_EQ(uninstall.showCommand, 5);
    EXPECT_EQ(LinkTarget("C:\\Programs\\KV Quorvane\\KV Quorvane.lnk"), kUrlFile);
    EXPECT_EQ(LinkTarget("C:\\Programs\\KV Quorvane\\Readme.lnk"), "C:\\KVQ\\readme_en.txt");
    std::string url;
    ASSERT_EQ(plat::ReadInternetShortcut(kUrlFile, url), 0);
    // The address is put together from the machine's name and the port set in MakeInstaller.
    EXPECT_EQ(url, std::string("http://") + installer.GetMachineName() + ":8123/");
    EXPECT_EQ(GetFile("C:\\KVQ\\qvx_uninstall_16x16.ico"), "uninstall icon");
}

// Without the folder nothing is made relative to the current directory (the
// distribution's): the version is recorded, the address written, no link made.
TEST_F(Shortcuts, WithoutCommonProgramsNoGroupIsMade)
{
    // Replaces the value from SetUp, so the folder C:\Programs exists but the registry no longer
    // leads to it.
    SetString(kShellFolders, "Common Programs", "");
    // A group or link made by mistake with a relative path would land in the current directory.
    // That is the distribution here, which is listed below to find any such folder or .lnk file.
    ASSERT_EQ(plat::SetCurrentDir(kDist), 0);
    TestInstallation& installer = MakeInstaller();
    const size_t mark = Mark();
    installer.CreateShortcuts();
    const std::string log = LogSince(mark);
    // Position 0 means that the log begins with this line; what follows it is left open except for
    // the shortcut lines.
    EXPECT_EQ(log.find("Common Programs is not set in the registry;Skipping the program group\n"), 0u) << log;
    EXPECT_EQ(log.find("SetupShortcut"), std::string::npos) << log;
    EXPECT_EQ(Contents(kShortcutProductKey), std::vector<std::string>{"version=6.5"});
    std::vector<plat::DirEntry> entries;
    ASSERT_EQ(plat::ListDir(kDist, entries), 0);
    for (const plat::DirEntry& entry : entries) {
        EXPECT_FALSE(entry.isDir) << entry.name;
        EXPECT_EQ(entry.name.find(".lnk"), std::string::npos) << entry.name;
    }
    // The address file lies in the system directory and does not depend on the program group, so
    // it is written all the same.
    EXPECT_NE(GetFile(kUrlFile), "<missing>");
}

TEST_F(Shortcuts, ALinkThatDoesNotFitIsRefusedNotCut)
{
    TestInstallation& installer = MakeInstaller();
    const std::string name(250, 'n');
    installer.SetProgramGroupName(name.c_str());
    const size_t mark = Mark();
    installer.SetupShortcut(kPrograms, "C:\\KVQ\\setup.exe", "-r", name.c_str(), nullptr);
    const std::string log = LogSince(mark);
    EXPECT_NE(log.find("SetupShortcut::Error, could not save path for shortcut.\n"), std::string::npos) << log;
    std::vector<plat::DirEntry> entries;
    ASSERT_EQ(plat::ListDir(kPrograms, entries), 0);
    // A path cut to fit would have left a file with a shortened name here.
    EXPECT_TRUE(entries.empty());
}

// The failures of the shell's objects are logged and end only their step.
TEST_F(Shortcuts, WithoutTheShellsObjectsTheStepsLogTheirFailure)
{
    TestInstallation& installer = MakeInstaller();
    const size_t mark = Mark();
    ::setenv("KVQ_MACHINE", (machine_.Root() + "/machine.ini/under").c_str(), 1);
    // While KVQ_MACHINE names a path under machine.ini, the shell's objects cannot be created.
    // Both calls must come back with a log line, the second one undisturbed by the failure of the
    // first.
    installer.SetupShortcut(kPrograms, "C:\\KVQ\\setup.exe", "-r", "Uninstall", nullptr);
    installer.CreateInternetShortcut("http://vm:8000/", kUrlFile);
    machine_.Activate();
    // The two paths are logged before the link is attempted, so they appear even though its
    // creation fails.
    EXPECT_EQ(LogSince(mark), "SetupShortcut: Shortcut path = C:\\KVQ\\setup.exe.\n"
                              "SetupShortcut: Shortcut location = C:\\Programs\\Uninstall.lnk.\n"
                              "Failed to create the shortcut.\n"
                              "Failed to create the internet shortcut file.\n");
    const size_t saved = Mark();
    // The machine is active again, so this call gets as far as writing the file. It fails there
    // because the folder does not exist, which gives a different message from the one for an
    // object that cannot be created.
    installer.CreateInternetShortcut("http://vm:8000/", "C:\\No Folder\\KV Quorvane.url");
    EXPECT_EQ(LogSince(saved), "Failed to write internet file information to the internet file location.\n");
}

struct GroupCase {
    // Also serves as the name of the test instance, so it may hold only letters, digits and
    // underscores.
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // file in the group, target
    int removed;
    bool manual;
    // Compared in the order in which ListDir returns the names: Notes.lnk stands before Tool.lnk
    // although the test creates it later.
    std::vector<std::string> left;
};

// GoogleTest finds this function by its argument type and prints the case's name in place of the
// bytes of the structure.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.what;
}

class RecordedGroup : public Shortcuts, public ::testing::WithParamInterface<GroupCase> {};

// The three links of this language go by name, those of another language by
// where they lead; a link of anything else keeps the group.
TEST_P(RecordedGroup, GoesWithTheProductsLinks)
{
    const GroupCase& c = GetParam();
    MakeDir(kGroup);
    for (const auto& [file, target] : c.links)
        Link(std::string(kGroup) + "\\" + file, target);
    // Without an upgrade the installer learns from this value which group to remove.
    SetString(kShortcutProductKey, "ProgramGroup", kGroup);
    // Taken before the removal, so that the end of the test can show that the installer's work in
    // the group left the current directory as it was.
    std::string cwd;
    ASSERT_EQ(plat::GetCurrentDir(cwd), 0);
    TestInstallation& installer = MakeInstaller();
    const size_t mark = Mark();
    EXPECT_EQ(installer.RemoveOldProgramGroup(), c.removed);
    EXPECT_EQ(LogSince(mark), c.manual ? kManual : "");
    std::vector<plat::DirEntry> entries;
    // The result is not checked, because the folder is gone after a successful removal; the list
    // then stays empty and equals the empty expectation.
    plat::ListDir(kGroup, entries);
    std::vector<std::string> left;
    for (const plat::DirEntry& entry : entries)
        left.push_back(entry.name);
    EXPECT_EQ(left, c.left);
    std::string after;
    ASSERT_EQ(plat::GetCurrentDir(after), 0);
    EXPECT_EQ(after, cwd);
}

// In the second case no file name matches, and the targets match without regard to case. In the
// third, C:\KVQ2\tool.exe begins with the characters of C:\KVQ but lies in another folder, so it
// is foreign. The product's own Readme.lnk still goes, while the group stays with the two others,
// the result is 0 and the manual line is logged.
INSTANTIATE_TEST_SUITE_P(
    Links, RecordedGroup,
    ::testing::Values(
        GroupCase{"thislanguage",
                  {{"Readme.lnk", "C:\\KVQ\\readme_en.txt"}, {"KV Quorvane.lnk", kUrlFile},
                   {"Uninstall.lnk", "C:\\KVQ\\setup.exe"}},
                  1, false, {}},
        GroupCase{"otherlanguage",
                  {{"KV Quorvane \xE2\x80\x93 Infodatei.lnk", "C:\\KVQ\\readme_de.txt"},
                   {"Produkt.lnk", "c:\\windows\\SYSTEM32\\kv quorvane.url"},
                   {"KV Quorvane deinstallieren.lnk", "C:\\kvq\\setup.exe"}},
                  1, false, {}},
        GroupCase{"foreign",
                  {{"Readme.lnk", "C:\\KVQ\\readme_en.txt"}, {"Tool.lnk", "C:\\KVQ2\\tool.exe"},
                   {"Notes.lnk", "C:\\Other\\notes.txt"}},
                  0, true, {"Notes.lnk", "Tool.lnk"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Shortcuts, AGroupRecordedWithoutItsFullPathIsLeftAlone)
{
    // From here the bare name "KV Quorvane" would lead to the real group. The link that survives
    // shows that the recorded name is not resolved against the current directory.
    ASSERT_EQ(plat::SetCurrentDir(kPrograms), 0);
    MakeDir(kGroup);
    Link(std::string(kGroup) + "\\Readme.lnk", "C:\\KVQ\\readme_en.txt");
    SetString(kShortcutProductKey, "ProgramGroup", "KV Quorvane");
    EXPECT_EQ(MakeInstaller().RemoveOldProgramGroup(), 0);
    EXPECT_TRUE(Exists(std::string(kGroup) + "\\Readme.lnk"));
}

struct OldGroupCase {
    const char* what;
    // The folders that exist before the removal; just the one named in the next field may be gone
    // afterwards.
    std::vector<std::string> folders;
    std::string removed;
};

void PrintTo(const OldGroupCase& c, std::ostream* os)
{
    *os << c.what;
}

class OldGroup : public Shortcuts, public ::testing::WithParamInterface<OldGroupCase> {};

// An upgrade from 6.1 takes the first of the old names that exists, whatever
// it holds, and only that one.
TEST_P(OldGroup, TheFirstOfTheOldNamesGoes)
{
    for (const std::string& folder : GetParam().folders) {
        MakeDir(std::string(kPrograms) + "\\" + folder);
        // The content is no valid link, so a removal that examined the links, as it does for a
        // recorded group, would not recognise this file as the product's.
        ASSERT_TRUE(PutFile((std::string(kPrograms) + "\\" + folder + "\\any.lnk").c_str(), "x"));
    }
    // The recorded group is present as well and must survive: in an upgrade from 6.1 the old names
    // are used in its place.
    SetString(kShortcutProductKey, "ProgramGroup", "C:\\Programs\\Recorded");
    MakeDir("C:\\Programs\\Recorded");
    TestInstallation& installer = MakeInstaller();
    // The upgrade flag and the previous version together lead to the old names, so both are set
    // before the removal.
    installer.SetUpgrade(1);
    installer.SetPrevious("6.1", 6, 1, -1);
    EXPECT_EQ(installer.RemoveOldProgramGroup(), 1);
    // With all three folders present only "KV Quorvane" goes; "Quorvane6.1" and "KV Quorvane 6.1"
    // have to stay.
    for (const std::string& folder : GetParam().folders)
        EXPECT_EQ(Exists(std::string(kPrograms) + "\\" + folder), folder != GetParam().removed) << folder;
    EXPECT_TRUE(Exists("C:\\Programs\\Recorded"));
}

// Each case leaves out the name that the case before it removed, which brings out the order of the
// search: "KV Quorvane", "Quorvane6.1", "KV Quorvane 6.1".
INSTANTIATE_TEST_SUITE_P(
    Names, OldGroup,
    ::testing::Values(OldGroupCase{"all", {"KV Quorvane", "Quorvane6.1", "KV Quorvane 6.1"}, "KV Quorvane"},
                      OldGroupCase{"short", {"Quorvane6.1", "KV Quorvane 6.1"}, "Quorvane6.1"},
                      OldGroupCase{"long", {"KV Quorvane 6.1"}, "KV Quorvane 6.1"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Shortcuts, AnUpgradeRemovesTheOldVersionsKeysAndItsInstallShieldFolder)
{
    const std::string infoDir = "C:\\Program Files\\InstallShield Installation Information";
    // Two keys lie below the product's key, to show that an upgrade removes it with its subkeys,
    // and one lies beside it, to show that the removal stops there.
    for (const char* key : {"SOFTWARE\\Tallmerrow\\KV Quorvane\\Transport", "SOFTWARE\\Tallmerrow\\KV Quorvane\\6.1",
                            "SOFTWARE\\Tallmerrow\\Other"})
        Key(key);
    SetString(kShortcutProductKey, "version", "6.1");
    SetString(std::string(kUninstall) + "\\KV Quorvane", "DisplayName", "KV Quorvane");
    SetString(std::string(kUninstall) + "\\KV Quorvane 6.1", "DisplayName", "KV Quorvane 6.1");
    // The display name decides, not the key's name: {0A} belongs to another product, {1B} matches
    // without regard to case, and {2C} would match too but comes after the first hit.
    SetString(std::string(kUninstall) + "\\{0A}", "DisplayName", "Another Product");
    SetString(std::string(kUninstall) + "\\{1B}", "DisplayName", "kv quorvane");
    SetString(std::string(kUninstall) + "\\{2C}", "DisplayName", "KV Quorvane");
    // The parent is made before the folder inside it. The results are not checked; the assertions
    // on the files below would fail if a folder were missing.
    for (const char* dir : {"C:\\Program Files", "C:\\Program Files\\InstallShield Installation Information"})
        plat::MakeDir(dir);
    for (const char* name : {"{0A}", "{1B}", "{2C}"}) {
        MakeDir(infoDir + "\\" + name);
        // A file in a subfolder makes sure that the removal takes the whole tree; a folder that is
        // not empty could not be removed by itself.
        MakeDir(infoDir + "\\" + name + "\\sub");
        ASSERT_TRUE(PutFile((infoDir + "\\" + name + "\\sub\\setup.inx").c_str(), "x"));
    }
    TestInstallation& installer = MakeInstaller();
    installer.SetUpgrade(1);
    installer.SetPrevious("6.1", 6, 1, -1);
    installer.RemoveRegistryEntries();
    EXPECT_FALSE(HasKey("SOFTWARE\\Tallmerrow\\KV Quorvane"));
    EXPECT_TRUE(HasKey("SOFTWARE\\Tallmerrow\\Other"));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\KV Quorvane"));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\KV Quorvane 6.1"));
    EXPECT_TRUE(HasKey(std::string(kUninstall) + "\\{0A}"));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\{1B}"));
    EXPECT_TRUE(HasKey(std::string(kUninstall) + "\\{2C}"));  // only the first
    EXPECT_TRUE(Exists(infoDir + "\\{0A}\\sub\\setup.inx"));
    // The registry key and the folder of the same name go together: {1B} loses both, {0A} and {2C}
    // keep both.
    EXPECT_FALSE(Exists(infoDir + "\\{1B}"));
    EXPECT_TRUE(Exists(infoDir + "\\{2C}\\sub\\setup.inx"));
}

TEST_F(Shortcuts, WithoutAnUpgradeTheProductKeyStaysWhileItHasSubkeys)
{
    // This subkey is what keeps the product's key here, as SetUpgrade is not called. The uninstall
    // entry has no such condition and goes in either case.
    Key("SOFTWARE\\Tallmerrow\\KV Quorvane\\6.0");
    SetString(kShortcutProductKey, "version", "6.5");
    SetString(std::string(kUninstall) + "\\KV Quorvane", "DisplayName", "KV Quorvane");
    MakeInstaller().RemoveRegistryEntries();
    EXPECT_TRUE(HasKey("SOFTWARE\\Tallmerrow\\KV Quorvane\\6.0"));
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\KV Quorvane"));
}

// An InstallShield key name that is no single folder name never leads the
// removal outside its folder.
TEST_F(Shortcuts, AnInstallShieldNameCannotLeaveItsFolder)
{
    const std::string infoDir = "C:\\Program Files\\InstallShield Installation Information";
    plat::MakeDir("C:\\Program Files");
    MakeDir(infoDir);
    // The folder "{" makes the path in the key's name resolvable: from "{" the first ".." leads
    // back to the InstallShield folder and the second to C:\Program Files, beside Precious.
    // Without it the path might lead nowhere and the test would prove little.
    MakeDir(infoDir + "\\{");
    MakeDir("C:\\Program Files\\Precious");
    ASSERT_TRUE(PutFile("C:\\Program Files\\Precious\\data.txt", "keep"));
    SetString(std::string(kUninstall) + "\\{/../../Precious", "DisplayName", "KV Quorvane");
    MakeInstaller().RemoveRegistryEntries();
    // The entry itself is still removed from the registry; only the folder removal is withheld for
    // such a name.
    EXPECT_FALSE(HasKey(std::string(kUninstall) + "\\{/../../Precious"));
    EXPECT_EQ(GetFile("C:\\Program Files\\Precious\\data.txt"), "keep");
}

TEST_F(Shortcuts, WithoutProgramFilesDirTheInstallShieldFolderIsSkipped)
{
    SetString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "");
    TestInstallation& installer = MakeInstaller();
    const size_t mark = Mark();
    // Called directly, since no uninstall entry is needed to reach the check of the folder. The
    // log must hold this one line, so nothing further is attempted.
    installer.RemoveInstallShieldInfo(CcString("{1B}"));
    EXPECT_EQ(LogSince(mark), "ProgramFilesDir is not set in the registry;Skipping the InstallShield folder\n");
}

TEST_F(Shortcuts, TheSetupFilesAndTheTargetWaitForTheRestart)
{
    TestInstallation& installer = MakeInstaller();
    // Puts one of the files in place beforehand, to tell apart what the call does with a file that
    // exists and one that does not.
    ASSERT_TRUE(PutFile("C:\\KVQ\\VERSION", "[version]\n"));
    installer.ScheduleRemovalAtReboot();
    // The working install.ini of a run without a target has a name of its own.
    // Each once, and a second call adds nothing.
    installer.ScheduleRemovalAtReboot();
    const std::vector<std::string> names{"qvxinstall.log", "setup_en.loc",
                                         CcPath(installer.GetInstallIniPath()).Name(), "setup.exe", "VERSION"};
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        // The restart list holds pairs of a source and a destination; an empty destination means
        // that the source is deleted. The five files and the directory therefore give twelve
        // strings.
        expected.push_back("\\??\\C:\\KVQ\\" + name);
        expected.push_back("");
        EXPECT_TRUE(Exists("C:\\KVQ\\" + name)) << name;
    }
    // The directory comes last, because it can be deleted only after the files in it are gone.
    expected.push_back("\\??\\C:\\KVQ");
    expected.push_back("");
    EXPECT_EQ(Pending(), expected);
    // A file that is already there keeps its contents, while setup.exe, which the test never put
    // in the target, is present and empty.
    EXPECT_EQ(GetFile("C:\\KVQ\\VERSION"), "[version]\n");
    EXPECT_EQ(GetFile("C:\\KVQ\\setup.exe"), "");
}

// What another program left for the restart stays, in front of ours, as
// the list is written in one piece.
TEST_F(Shortcuts, TheRestartListKeepsWhatWasThere)
{
    // One deletion and one move that may replace its destination; the replacement is recorded with
    // a "!" in front of the destination. Both forms have to come through unchanged.
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\Other\\old.dll"), 0);
    ASSERT_EQ(plat::MoveFileAtRestart("C:\\Other\\new.dll", "C:\\Other\\lib.dll", true), 0);
    TestInstallation& installer = MakeInstaller();
    installer.ScheduleRemovalAtReboot();
    const std::vector<std::string> pending = Pending();
    const std::vector<std::string> before{"\\??\\C:\\Other\\old.dll", "", "\\??\\C:\\Other\\new.dll",
                                          "!\\??\\C:\\Other\\lib.dll"};
    // Stops the test if nothing was added, since the lines below read one element past the earlier
    // entries.
    ASSERT_GT(pending.size(), before.size());
    EXPECT_EQ(std::vector<std::string>(pending.begin(), pending.begin() + before.size()), before);
    EXPECT_EQ(pending[before.size()], "\\??\\C:\\KVQ\\qvxinstall.log");
    // The last string is the empty destination, so the directory, scheduled last, is the one
    // before it.
    EXPECT_EQ(pending[pending.size() - 2], "\\??\\C:\\KVQ");
}

} // namespace
