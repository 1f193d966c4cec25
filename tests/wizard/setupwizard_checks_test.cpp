// The install wizard's checks: each start-up failure as its two-page run, the
// settings page's four checks as a table of input, boxes and result, and what
// closing the window or Escape does on each page.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "ccpath.h"
#include "heldport.h"
#include "setupmachine.h"

namespace {

// Runs the whole wizard on a fresh test machine and checks where it ends: the current page, the
// boxes that came up and the result code. The start-up tests prepare the machine before Start(),
// because the checks run there. The settings and closing tests are driven by tables, each row
// giving the input, the answers for the boxes and the expected outcome. A ModalAnswers object must
// exist before the click or close that raises a box, since the box blocks that call and the
// object's timer answers it meanwhile.
std::string CommonPrograms()
{
    char folder[2048];
    Installation::ReadRegistryString(plat::RegRoot::LocalMachine,
                                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                     "Common Programs", folder, sizeof folder);
    return folder;
}

// ---------------------------------------------------------------------------
// Start-up failures: Welcome, then the result.

struct StartupCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores. Break() also recognises "DamagedDatabase" by it.
    const char* name;
    // The expected result code, and at the same time the key of the switch in Break().
    int status;
    bool showsLogPath;
    const char* logged = nullptr;   // a line of the log
    // A settings file of the installed product that is a link to a file
    // elsewhere on the machine: neither is touched.
    const char* linked = nullptr;
};

constexpr const char* kLinkedFile = "C:\\Elsewhere\\settings";
// Read back after the run: a write through the link would change these bytes.
constexpr const char* kLinkedBytes = "[canary]\nkept=1\n";

// GoogleTest finds this by the argument's type and prints the case by name instead of dumping its
// bytes.
void PrintTo(const StartupCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupFailure : public SetupMachine, public ::testing::WithParamInterface<StartupCase> {
protected:
    // Must run before Start(), which performs the checks. A link case is handled first, then the
    // damaged database by its name, then the rest by status; codes 111 and 104 therefore have no
    // branch in the switch. It returns void because the ASSERT macros need that.
    void Break(const StartupCase& c)
    {
        if (c.linked != nullptr) {
            // Makes C:\Old, the directory in which the link will stand, and registers it as the
            // product's.
            MakeOlderInstall();
            ASSERT_EQ(plat::MakeDir("C:\\Elsewhere"), 0);
            ASSERT_TRUE(PutFile(kLinkedFile, kLinkedBytes));
            // The link is made on the host, so both paths are translated first. This overload
            // throws on failure, so the case cannot go on without its link.
            std::filesystem::create_symlink(machine_.Host(kLinkedFile), machine_.Host(c.linked));
            return;
        }
        if (std::string(c.name) == "DamagedDatabase") {
            ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpm.db", "\x01<<not a database"));
            return;
        }
        switch (c.status) {
        case 131: {
            // An earlier uninstall waits for the restart; the other checks
            // would fail as well, but are not run.
            const char pending[] = "\\??\\C:\\KVQ\\setup.exe\0\0\\??\\C:\\KVQ\\qvxinstall.log\0\0"
                                   "\\??\\C:\\KVQ\\install.ini\0\0\\??\\C:\\KVQ\\VERSION\0\0";
            plat::RegKey key;
            ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine)
                          .Open("SYSTEM\\CurrentControlSet\\Control\\Session Manager", key),
                      plat::RegStatus::Ok);
            // The value holds pairs of a path and an empty string, so it contains null bytes.
            // strlen would stop after the 20 characters of the first path; sizeof takes
            // everything, with the literal's own terminator closing the list.
            ASSERT_EQ(key.SetValue("PendingFileRenameOperations", plat::RegType::MultiString, pending,
                                   sizeof pending),
                      plat::RegStatus::Ok);
            // Missing rights alone give 107, as the NoAdministratorRights case shows, so a result
            // of 131 proves that the pending check comes first.
            machine_.SetAdministrator(false);
            break;
        }
        case 106:
            machine_.SetVersion(4, 0);
            machine_.SetServicePack("Service Pack 2");
            break;
        case 107:
            machine_.SetAdministrator(false);
            break;
        case 102:
            ASSERT_EQ(plat::Remove("C:\\dist\\core.pkg"), 0);
            break;
        case 112:
            ASSERT_EQ(plat::Remove("C:\\dist\\license_en.txt"), 0);
            break;
        case 130:
            // The version makes the difference: with 5.6 the same installation lets the wizard
            // start, which the closing tests rely on.
            MakeOlderInstall("2.0");
            break;
        case 132: {
            // Cut at a line end, after the registry was first read.
            ASSERT_NE(CommonPrograms(), "");
            const std::string hive = machine_.Root() + "/registry/HKLM.reg";
            const std::string text = GetHostFile(hive);
            // Keeps everything up to and including the first line end at or after the middle: with
            // 1000 bytes and a line end at 512, the first 513 stay. Whole lines remain, so the
            // damage is the missing tail and not a broken line.
            ASSERT_TRUE(PutHostFile(hive, text.substr(0, text.find('\n', text.size() / 2) + 1)));
            break;
        }
        }
    }
};

// Breaks the machine, starts, reads Welcome, goes on to the result and finishes. The code is read
// at the start and again at the end, as moving through the pages must not change it.
TEST_P(StartupFailure, ShowsWelcomeThenTheResult)
{
    const StartupCase& c = GetParam();
    Break(c);
    Setup_Impl& wizard = Start();
    EXPECT_EQ(wizard.GetStatus(), c.status);
    EXPECT_TRUE(wizard.IsAborted());
    // Just two pages remain, so one Next leads from Welcome to the result.
    EXPECT_EQ(Pages(), (QStringList{"Welcome", "InstallComplete"}));
    EXPECT_EQ(Current(), QStringLiteral("Welcome"));
    EXPECT_FALSE(wizard.backButton()->isVisible());
    EXPECT_FALSE(wizard.cancelButton()->isVisible());
    EXPECT_FALSE(wizard.pbReadMe->isVisible());
    // The test string file gives each text its own key as value, so keys are what the labels show.
    EXPECT_EQ(wizard.lblInstallationStatus->text(), QStringLiteral("SID_GUI_INSTALL_STATUS"));
    // The run's texts, never the form's placeholders.
    EXPECT_EQ(wizard.lblAction->text(), QStringLiteral("SID_GUI_INSTALL_DESCRIPTION"));
    // The header says the installation did not finish.
    EXPECT_EQ(wizard.lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_FAILED_HEADER"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
    // No package-manager call ran: the log has no word of its.
    EXPECT_EQ(Log().find("SID_FPM_ERR_OK"), std::string::npos) << Log();
    if (c.logged != nullptr) {
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    // Builds the whole expected text: the message, an empty line and, where showsLogPath is set,
    // the hint, another empty line and the indented path. Comparing the whole also catches a hint
    // in a case that should have none.
    QString expected = QString::fromUtf8(wizard.GetResultMessage()) + QStringLiteral("\n\n");
    if (c.showsLogPath)
        expected += QStringLiteral("SID_GUI_SEE_LOG_FILE\n\n\t") + QString::fromUtf8(wizard.GetLogPath());
    EXPECT_EQ(wizard.mleInstallComplete->toPlainText(), expected);
    if (c.linked != nullptr) {
        // Checks the link itself and then its target: a file put in its place would no longer be a
        // link, and a write through it would change the target.
        EXPECT_TRUE(std::filesystem::is_symlink(machine_.Host(c.linked)));
        EXPECT_EQ(GetFile(kLinkedFile), kLinkedBytes);
        EXPECT_EQ(GetFile("C:\\Old\\kvquorvexd.exe"), "#!/bin/sh\nexit 0\n");
    }
    EXPECT_TRUE(wizard.finishButton()->isVisible());
    // The spy has to listen before the click, as finished is emitted during it.
    QSignalSpy finished(&wizard, &QDialog::finished);
    Click(wizard.finishButton());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(wizard.GetStatus(), c.status);
}

// The two link cases share code 111 and differ in the file name, so the logged line tells which
// file was refused.
INSTANTIATE_TEST_SUITE_P(Checks, StartupFailure,
                         ::testing::Values(StartupCase{"PendingUninstall", 131, false},
                                           StartupCase{"SystemRequirements", 106, false},
                                           StartupCase{"NoAdministratorRights", 107, true},
                                           StartupCase{"MissingPackageFile", 102, true},
                                           StartupCase{"MissingLicence", 112, false},
                                           StartupCase{"UpgradeImpossible", 130, false},
                                           StartupCase{"LinkedVersionFile", 111, false,
                                                       "Refused C:\\Old\\VERSION: it or a directory on its way is a link.",
                                                       "C:\\Old\\VERSION"},
                                           StartupCase{"LinkedHttpdIni", 111, false,
                                                       "Refused C:\\Old\\httpd.ini: it or a directory on its way is a link.",
                                                       "C:\\Old\\httpd.ini"},
                                           StartupCase{"DamagedRegistry", 132, true, "/registry/HKLM.reg cannot be read"},
                                           StartupCase{"DamagedDatabase", 104, false,
                                                       "The package database C:\\WINDOWS\\kvqfpm.db cannot be read"}),
                         [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

TEST_F(SetupMachine, AMissingLicenceIsLoggedAfterThePackageListsWereRead)
{
    ASSERT_EQ(plat::Remove("C:\\dist\\license_en.txt"), 0);
    Setup_Impl& wizard = Start();
    EXPECT_EQ(wizard.GetStatus(), 112);
    EXPECT_STREQ(wizard.GetProgramGroupName(), "KV Quorvane");
    // Searches for the whole end of the line, with path, reason and line break, so a shortened
    // message does not match.
    EXPECT_NE(Log().find(std::string("Unable to open license agreement: ") + wizard.GetLicensePath()
                         + ";Install failure\n"),
              std::string::npos)
        << Log();
}

// ---------------------------------------------------------------------------
// The settings page: input, boxes and the code.

enum class Prepare { Nothing, BusyPort, BusyLastPort, NonEmptyTarget, FileInTheWay, ExistingGroup };

struct SettingsCase {
    // Also selects extra checks in NextChecksEveryField: "MissingTargetMade",
    // "MissingTargetDeclined" and "NonEmptyTargetTaken" as whole names, "AsksAlone" and
    // "PathStays" as parts of one. Renaming a row can switch its checks off.
    const char* name;
    Prepare prepare;
    // An empty text and "elsewhere" also make the test expect the machine's own name in the field
    // afterwards.
    const char* machine;
    const char* port;  // "<held>": the held port
    const char* target;
    const char* group;
    // One answer for each box, in order; a box without one is recorded and closed by its first
    // button.
    std::vector<const char*> answers;
    std::vector<const char*> boxes;  // the captions, in order
    const char* page;                // where Next leaves the wizard
    // 100 as long as the run goes on; the row that ends the run expects 115.
    int status;
    const char* firstText = nullptr;  // the first box's text, where it matters
};

void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const kSettings = "InstallSettings";
const char* const kSummary = "InstallSummary";
const char* const kComplete = "InstallComplete";

// The rows with two unacceptable fields fix the order of the checks: "elsewhere" with port "abc"
// brings only the name's box, and a held port with the drive Q: only the port's. C:\Target exists
// and is empty from SetUp(), so it raises no directory question unless the row's preparation fills
// it.
const SettingsCase kSettingsCases[] = {
    {"AllGood", Prepare::Nothing, "QUORVHOST", "8000", "C:\\Target", "KV Quorvane", {}, {}, kSummary, 100},
    {"EmptyMachineNameIsRefilled", Prepare::Nothing, "", "8000", "C:\\Target", "KV Quorvane", {}, {}, kSettings,
     100},
    // The reason in the box's body, its caption the field's name.
    {"UnknownMachineNameIsReplaced", Prepare::Nothing, "elsewhere", "8000", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_COMPUTER_NAME"}, kSettings, 100, "SID_INVALID_COMP_NAME\nSID_USING_DEFAULT_COMP_NAME"},
    {"ResolvingMachineNameIsTaken", Prepare::Nothing, "server.example.org", "8000", "C:\\Target", "KV Quorvane",
     {}, {}, kSummary, 100},
    {"EmptyPortBecomes8000", Prepare::Nothing, "QUORVHOST", "", "C:\\Target", "KV Quorvane", {}, {}, kSettings,
     100},
    // A text that is no number is called not valid, a number outside the
    // range out of range.
    {"TextPortIsNotValid", Prepare::Nothing, "QUORVHOST", "abc", "C:\\Target", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_INSTALL_FAIL_PORT_NUMBER"},
    {"PortZeroIsOutOfRange", Prepare::Nothing, "QUORVHOST", "0", "C:\\Target", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_PORT_OUT_OF_RANGE"},
    {"PortAbove65535IsOutOfRange", Prepare::Nothing, "QUORVHOST", "65536", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_PORT_OUT_OF_RANGE"},
    {"HugePortIsOutOfRange", Prepare::Nothing, "QUORVHOST", "99999999999999999999", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_PORT_OUT_OF_RANGE"},
    {"DigitsFollowedByTextAreNotValid", Prepare::Nothing, "QUORVHOST", "8081abc", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_INSTALL_FAIL_PORT_NUMBER"},
    {"SpaceBeforeDigitsIsNotValid", Prepare::Nothing, "QUORVHOST", " 8081", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_GUI_INSTALL_BAD_PORT_NUM"}, kSettings, 100, "SID_INSTALL_FAIL_PORT_NUMBER"},
    // A port in use: the next free one goes into the field and the page
    // stays, as with the other checks.
    {"PortInUseOffersTheNextFreeOne", Prepare::BusyPort, "QUORVHOST", "<held>", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_PORT_IN_USE_TITLE"}, kSettings, 100},
    {"NoFreePortEndsTheRun", Prepare::BusyLastPort, "QUORVHOST", "65535", "C:\\Target", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_NO_PORT_TITLE"}, kComplete, 115},
    {"WellKnownPortTaken", Prepare::Nothing, "QUORVHOST", "1024", "C:\\Target", "KV Quorvane", {"SID_GUI_YES"},
     {"SID_PORT_WELL_KNOWN_TITLE"}, kSummary, 100},
    {"WellKnownPortDeclined", Prepare::Nothing, "QUORVHOST", "1024", "C:\\Target", "KV Quorvane", {"SID_GUI_NO"},
     {"SID_PORT_WELL_KNOWN_TITLE"}, kSettings, 100},
    {"WellKnownPortEscapeDeclines", Prepare::Nothing, "QUORVHOST", "1024", "C:\\Target", "KV Quorvane",
     {"<Escape>"}, {"SID_PORT_WELL_KNOWN_TITLE"}, kSettings, 100},
    // A drive the machine lacks: refused, the page stays for another.
    {"MissingDriveStays", Prepare::Nothing, "QUORVHOST", "8000", "Q:\\KVQ", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_INVALID_TARGET_DRIVE_TITLE"}, kSettings, 100},
    // One question per Next: the first check that keeps the page ends it.
    {"PortInUseAsksAloneBeforeTheDrive", Prepare::BusyPort, "QUORVHOST", "<held>", "Q:\\KVQ", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_PORT_IN_USE_TITLE"}, kSettings, 100},
    {"PortInUseAsksAloneBeforeTheNewDirectory", Prepare::BusyPort, "QUORVHOST", "<held>", "C:\\New\\Deep",
     "KV Quorvane", {"SID_GUI_OK"}, {"SID_PORT_IN_USE_TITLE"}, kSettings, 100},
    {"RefusedMachineNameAsksAlone", Prepare::Nothing, "elsewhere", "abc", "C:\\New\\Deep", "KV Quorvane",
     {"SID_GUI_OK"}, {"SID_COMPUTER_NAME"}, kSettings, 100},
    {"EmptyTargetIsRefilled", Prepare::Nothing, "QUORVHOST", "8000", "", "KV Quorvane", {}, {}, kSettings, 100},
    {"NonEmptyTargetTaken", Prepare::NonEmptyTarget, "QUORVHOST", "8000", "C:\\Target", "KV Quorvane",
     {"SID_GUI_YES"}, {"SID_DIR_NOT_EMPTY_TITLE"}, kSummary, 100},
    {"NonEmptyTargetDeclined", Prepare::NonEmptyTarget, "QUORVHOST", "8000", "C:\\Target", "KV Quorvane",
     {"SID_GUI_NO"}, {"SID_DIR_NOT_EMPTY_TITLE"}, kSettings, 100},
    {"MissingTargetMade", Prepare::Nothing, "QUORVHOST", "8000", "C:\\New\\Deep", "KV Quorvane", {"SID_GUI_YES"},
     {"SID_DIR_NOT_EXIST_TITLE"}, kSummary, 100},
    {"MissingTargetDeclined", Prepare::Nothing, "QUORVHOST", "8000", "C:\\New\\Deep", "KV Quorvane",
     {"SID_GUI_NO"}, {"SID_DIR_NOT_EXIST_TITLE"}, kSettings, 100},
    {"TargetThatCannotBeMadeStays", Prepare::FileInTheWay, "QUORVHOST", "8000", "C:\\afile\\sub", "KV Quorvane",
     {"SID_GUI_YES", "SID_GUI_OK"}, {"SID_DIR_NOT_EXIST_TITLE", "SID_GUI_WARNING_TITLE"}, kSettings, 100},
    // What no run installs into: the page stays, nothing is made.
    {"DriveRootStays", Prepare::Nothing, "QUORVHOST", "8000", "C:\\", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_GUI_WARNING_TITLE"}, kSettings, 100},
    {"HostPathStays", Prepare::Nothing, "QUORVHOST", "8000", "/tmp/kvq", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_GUI_WARNING_TITLE"}, kSettings, 100},
    {"RootedPathStays", Prepare::Nothing, "QUORVHOST", "8000", "\\tmp\\kvq", "KV Quorvane", {"SID_GUI_OK"},
     {"SID_GUI_WARNING_TITLE"}, kSettings, 100},
    {"ExistingGroupTaken", Prepare::ExistingGroup, "QUORVHOST", "8000", "C:\\Target", "Tools", {"SID_GUI_YES"},
     {"SID_GUI_INSTALL_GROUP_EXISTS"}, kSummary, 100},
    {"ExistingGroupDeclined", Prepare::ExistingGroup, "QUORVHOST", "8000", "C:\\Target", "Tools", {"SID_GUI_NO"},
     {"SID_GUI_INSTALL_GROUP_EXISTS"}, kSettings, 100},
    {"EmptyGroupTakesTheDefault", Prepare::Nothing, "QUORVHOST", "8000", "C:\\Target", "", {}, {}, kSettings, 100},
};

// Serves TEST_P and TEST_F alike; the TEST_F tests run once and must not call GetParam(), as they
// have no row.
class SettingsPage : public SetupMachine, public ::testing::WithParamInterface<SettingsCase> {
protected:
    void SetUp() override
    {
        // The base comes first: it builds the machine on which C:\Target is then made.
        SetupMachine::SetUp();
        ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    }
    void PrepareCase(const SettingsCase& c)
    {
        switch (c.prepare) {
        case Prepare::BusyPort:
            // Lets HeldPort choose a port; the row's "<held>" is later replaced by its number.
            held_ = std::make_unique<HeldPort>();
            break;
        case Prepare::BusyLastPort:
            // 65535 is the highest port number, so there is no next one to offer and the run ends.
            held_ = std::make_unique<HeldPort>(65535);
            break;
        case Prepare::NonEmptyTarget:
            ASSERT_TRUE(PutFile("C:\\Target\\old.txt", "old"));
            break;
        case Prepare::FileInTheWay:
            // A file where C:\afile\sub needs a directory, so making the target fails even after
            // the user's Yes.
            ASSERT_TRUE(PutFile("C:\\afile", "a file"));
            break;
        case Prepare::ExistingGroup:
            // A program group exists when its folder exists below the common programs folder.
            ASSERT_TRUE(CcPath((CommonPrograms() + "\\Tools").c_str()).MakeDirs());
            break;
        case Prepare::Nothing:
            break;
        }
    }
    // Start to the settings page.
    Setup_Impl& ToSettings()
    {
        // No older installation is on this machine, so the accepted licence leads straight to the
        // settings.
        Setup_Impl& wizard = Start();
        AcceptLicence();
        // EXPECT and not ASSERT, because an ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_EQ(Current(), QString::fromLatin1(kSettings));
        return wizard;
    }

    // Owned by the fixture, so that the port stays taken until the test is over.
    std::unique_ptr<HeldPort> held_;
};

// Prepares the machine, fills in all four fields, presses Next once and compares boxes, page and
// code; after that come checks chosen by the row's input or name.
TEST_P(SettingsPage, NextChecksEveryField)
{
    const SettingsCase& c = GetParam();
    PrepareCase(c);
    Setup_Impl& wizard = ToSettings();
    wizard.leMachineName->setText(QString::fromLatin1(c.machine));
    const QString port = QString::fromLatin1(c.port);
    // held_ is dereferenced here, so a row with "<held>" has to use one of the busy-port
    // preparations.
    wizard.lePortNumber->setText(port == QStringLiteral("<held>") ? QString::number(held_->Port()) : port);
    wizard.leTargetDir->setText(QString::fromLatin1(c.target));
    // Types a text instead of choosing an entry; this takes effect only in an editable box.
    wizard.cbProgramGroups->setEditText(QString::fromLatin1(c.group));
    ModalAnswers answers;
    for (const char* answer : c.answers)
        answers.Add(QString::fromLatin1(answer));
    Next();

    QStringList boxes;
    for (const char* box : c.boxes)
        boxes << QString::fromLatin1(box);
    // Compares the full list, so an extra box, a missing one and a wrong order all fail.
    EXPECT_EQ(answers.Titles(), boxes);
    if (c.firstText != nullptr && !answers.seen.empty()) {
        EXPECT_EQ(answers.seen[0].text, QString::fromLatin1(c.firstText));
    }
    EXPECT_EQ(Current(), QString::fromLatin1(c.page));
    EXPECT_EQ(wizard.GetStatus(), c.status);
    if (QString::fromLatin1(c.page) == QString::fromLatin1(kComplete)) {
        EXPECT_EQ(Pages(), (QStringList{"Welcome", "License", "InstallSettings", "InstallComplete"}));
        EXPECT_FALSE(wizard.backButton()->isVisible());
        EXPECT_FALSE(wizard.cancelButton()->isVisible());
        EXPECT_FALSE(wizard.pbReadMe->isVisible());
        EXPECT_TRUE(wizard.mleInstallComplete->toPlainText().startsWith(QString::fromUtf8(wizard.GetResultMessage())));
    }
    // An emptied field is refilled, a refused name replaced.
    if (*c.machine == '\0' || std::string(c.machine) == "elsewhere") {
        EXPECT_EQ(wizard.leMachineName->text(), QStringLiteral("QUORVHOST"));
    }
    if (*c.port == '\0') {
        EXPECT_EQ(wizard.lePortNumber->text(), QStringLiteral("8000"));
    }
    if (*c.target == '\0') {
        EXPECT_EQ(wizard.leTargetDir->text(), QString::fromLatin1(kDefaultTarget));
    }
    if (*c.group == '\0') {
        EXPECT_EQ(wizard.cbProgramGroups->currentText(), QStringLiteral("KV Quorvane"));
    }
    if (std::string(c.name) == "MissingTargetMade") {
        // Both levels were missing, so the wizard has to make the parent as well.
        EXPECT_TRUE(CcPath("C:\\New\\Deep").IsDirectory());
    }
    if (std::string(c.name) == "MissingTargetDeclined" || std::string(c.name).find("AsksAlone") != std::string::npos) {
        // Looks at the parent, so that not even half of the path may be left when the user
        // declined or was not asked.
        EXPECT_FALSE(CcPath("C:\\New").Exists());
    }
    // Matches HostPathStays and RootedPathStays, but not DriveRootStays.
    if (std::string(c.name).find("PathStays") != std::string::npos) {
        // Taken as relative to drive C:, "\tmp\kvq" would have left this directory behind.
        EXPECT_FALSE(CcPath("C:\\tmp").Exists());
        EXPECT_NE(Log().find(std::string("The target directory ") + c.target + " cannot be used: "), std::string::npos)
            << Log();
    }
    if (std::string(c.name) == "NonEmptyTargetTaken") {
        EXPECT_EQ(wizard.IsTargetDirFlagged(), 1);
    }
    if (std::string(c.page) == kSummary) {
        EXPECT_TRUE(wizard.mleSummary->toPlainText().contains(QString::fromLatin1(c.target)));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, SettingsPage, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// Shows that a refused port does not block the page: after "abc" and its box the code is still
// 100, and the next try with 8000 reaches the summary.
TEST_F(SettingsPage, AfterOutOfRangeTheNextTryGoesOn)
{
    Setup_Impl& wizard = ToSettings();
    wizard.leTargetDir->setText(QStringLiteral("C:\\Target"));
    wizard.lePortNumber->setText(QStringLiteral("abc"));
    ModalAnswers answers({QStringLiteral("SID_GUI_OK")});
    Next();
    ASSERT_EQ(Current(), QString::fromLatin1(kSettings));
    EXPECT_EQ(wizard.GetStatus(), 100);
    wizard.lePortNumber->setText(QStringLiteral("8000"));
    Next();
    EXPECT_EQ(Current(), QString::fromLatin1(kSummary));
    EXPECT_EQ(answers.seen.size(), 1u);
}

TEST_F(SettingsPage, AMovedStartPortDoesNotLockThePage)
{
    // -p with a busy port: the start moves it to the next free one, which
    // the page then takes without calling it in use.
    HeldPort held;
    std::string given = std::to_string(held.Port());
    Setup_Impl& wizard = Start({"-p", given.c_str()});
    AcceptLicence();
    EXPECT_NE(wizard.lePortNumber->text(), QString::fromStdString(given));
    EXPECT_EQ(wizard.PortChanged(), 1);
    wizard.leTargetDir->setText(QStringLiteral("C:\\Target"));
    // No answers are given, since no box is expected; one that came up would still be recorded in
    // seen.
    ModalAnswers answers;
    Next();
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(Current(), QString::fromLatin1(kSummary));
    EXPECT_EQ(wizard.GetStatus(), 100);
}

TEST_F(SettingsPage, OneYesToAnExistingGroupCoversEveryLaterGroup)
{
    ASSERT_TRUE(CcPath((CommonPrograms() + "\\Tools").c_str()).MakeDirs());
    ASSERT_TRUE(CcPath((CommonPrograms() + "\\Games").c_str()).MakeDirs());
    Setup_Impl& wizard = ToSettings();
    // The existing groups follow the product's own in the list.
    EXPECT_EQ(wizard.cbProgramGroups->itemText(0), QStringLiteral("KV Quorvane"));
    QStringList listed;
    // Starts at 1 to leave out the product's own group.
    for (int i = 1; i < wizard.cbProgramGroups->count(); ++i)
        listed << wizard.cbProgramGroups->itemText(i);
    // Sorted first, so the test does not depend on the order in which the groups were listed.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Games", "Tools"}));
    wizard.leTargetDir->setText(QStringLiteral("C:\\Target"));
    wizard.cbProgramGroups->setEditText(QStringLiteral("Tools"));
    // A single Yes for two existing groups: the first Next uses it up, and the second must not
    // ask.
    ModalAnswers answers({QStringLiteral("SID_GUI_YES")});
    Next();
    ASSERT_EQ(Current(), QString::fromLatin1(kSummary));
    Back();
    wizard.cbProgramGroups->setEditText(QStringLiteral("Games"));
    Next();
    EXPECT_EQ(Current(), QString::fromLatin1(kSummary));
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_STREQ(wizard.GetProgramGroupName(), "Games");
}

TEST_F(SetupMachine, DriveRootsCountAsExisting)
{
    Setup_Impl& wizard = Start();
    // "C:\" here and "/ab" at the end are both three characters long, so the length alone cannot
    // decide what a root is.
    EXPECT_EQ(wizard.DirectoryExists("C:\\"), 1);
    EXPECT_EQ(wizard.DirectoryExists("/"), 1);
    EXPECT_EQ(wizard.DirectoryExists("C:\\dist"), 1);
    EXPECT_EQ(wizard.DirectoryExists("C:\\dist\\"), 1);
    EXPECT_EQ(wizard.DirectoryExists("C:\\nowhere"), 0);
    // Short is not a root.
    EXPECT_EQ(wizard.DirectoryExists("/ab"), 0);
}

// ---------------------------------------------------------------------------
// Closing the window and Escape, page by page.

enum class Way { Close, Escape };

struct CloseCase {
    const char* name;
    const char* page;
    Way way;
    std::vector<const char*> answers;
    std::vector<const char*> boxes;
    // True where the dialog ends: it is hidden then and emits finished once.
    bool closes;
    int status;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// A Yes gives 105 on the licence page and 113 on the other pages where it ends the run. On
// InstallProgress the code read right afterwards is still 100; the test only shows that page and
// runs no installation. Escape inside the question counts as No.
const CloseCase kCloseCases[] = {
    // On an ordinary page the window asks first; Yes ends the run on its
    // result page as Cancel does, No keeps the page.
    {"WelcomeClose", "Welcome", Way::Close, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false, 113},
    {"WelcomeEscape", "Welcome", Way::Escape, {"SID_GUI_NO"}, {"SID_GUI_WARNING_TITLE"}, false, 100},
    {"LicenseClose", "License", Way::Close, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false, 105},
    {"LicenseEscape", "License", Way::Escape, {"<Escape>"}, {"SID_GUI_WARNING_TITLE"}, false, 100},
    {"PreviousEscape", "Previous", Way::Escape, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false, 113},
    {"InstallSettingsEscape", "InstallSettings", Way::Escape, {"SID_GUI_NO"}, {"SID_GUI_WARNING_TITLE"}, false,
     100},
    {"InstallSummaryClose", "InstallSummary", Way::Close, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false, 113},
    {"BackupEscape", "Backup", Way::Escape, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false, 113},
    {"InstallCompleteClose", "InstallComplete", Way::Close, {}, {}, true, 100},
    {"InstallCompleteEscape", "InstallComplete", Way::Escape, {}, {}, true, 100},
    // While work runs the window stays.
    {"RemoveSettingsClose", "RemoveSettings", Way::Close, {"SID_GUI_OK"}, {"SID_GUI_WARNING_TITLE"}, false, 100},
    {"RemoveSettingsEscape", "RemoveSettings", Way::Escape, {"SID_GUI_OK"}, {"SID_GUI_WARNING_TITLE"}, false, 100},
    {"InstallProgressCloseNo", "InstallProgress", Way::Close, {"SID_GUI_NO"}, {"SID_GUI_WARNING_TITLE"}, false,
     100},
    {"InstallProgressEscapeYes", "InstallProgress", Way::Escape, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false,
     100},
    {"InstallProgressEscapeTwice", "InstallProgress", Way::Escape, {"<Escape>"}, {"SID_GUI_WARNING_TITLE"}, false,
     100},
    {"BackupProgressCloseNo", "BackupProgress", Way::Close, {"SID_GUI_NO"}, {"SID_GUI_WARNING_TITLE"}, false, 100},
    // A confirmed cancel of the backup ends on the result page.
    {"BackupProgressEscapeYes", "BackupProgress", Way::Escape, {"SID_GUI_YES"}, {"SID_GUI_WARNING_TITLE"}, false,
     113},
};

class ClosePage : public SetupMachine, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosePage, FollowsThePageRule)
{
    const CloseCase& c = GetParam();
    // Version 5.6 gets past the start-up checks; 2.0 would end the start with 130.
    MakeOlderInstall("5.6");
    Setup_Impl& wizard = Start();
    QWidget* page = wizard.findChild<QWidget*>(QString::fromLatin1(c.page));
    ASSERT_NE(page, nullptr);
    // The pages past the settings need work that runs elsewhere: shown as
    // that work shows them.
    wizard.showPage(page);
    ASSERT_EQ(Current(), QString::fromLatin1(c.page));
    QSignalSpy finished(&wizard, &QDialog::finished);
    ModalAnswers answers;
    for (const char* answer : c.answers)
        answers.Add(QString::fromLatin1(answer));
    // Both ways return only after the box has been answered, so the checks below see the outcome.
    if (c.way == Way::Close)
        wizard.close();
    else
        QTest::keyClick(&wizard, Qt::Key_Escape);

    QStringList boxes;
    for (const char* box : c.boxes)
        boxes << QString::fromLatin1(box);
    EXPECT_EQ(answers.Titles(), boxes);
    // Visibility and the finished signal have to agree: a window that stays must not have emitted
    // it either.
    EXPECT_EQ(wizard.isVisible(), !c.closes);
    EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
    EXPECT_EQ(wizard.GetStatus(), c.status);
    if (std::string(c.page) == "InstallProgress") {
        // at(0) throws if no box came up, where [0] would read past the end.
        EXPECT_EQ(answers.seen.at(0).text, QStringLiteral("SID_INSTALL_CANCEL\nSID_ARE_YOU_SURE_CANCEL"));
    }
    if (std::string(c.page) == "BackupProgress") {
        EXPECT_EQ(answers.seen.at(0).text, QStringLiteral("SID_BACKUP_CANCEL\nSID_ARE_YOU_SURE_CANCEL"));
    }
    if (std::string(c.page) == "RemoveSettings") {
        // This box offers no cancelling: both rows answer it with OK, and the page stays.
        EXPECT_EQ(answers.seen.at(0).text, QStringLiteral("SID_REMOVE_CANCEL"));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ClosePage, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A question belongs to its page: when the work ends while the install's
// cancel question is up, the result page takes its place and the question
// goes unanswered (nothing is cancelled).
class ClosePageQuestion : public SetupMachine {};

TEST_F(ClosePageQuestion, GoesWithItsPage)
{
    Setup_Impl& wizard = Start();
    wizard.showPage(wizard.InstallProgress);
    bool boxSeen = false;
    bool answeredLate = false;
    // Fires once an event loop runs again, which is the question's own loop inside close(). The
    // box is looked for before the page changes, as the change is meant to take it away.
    QTimer::singleShot(0, &wizard, [&] {
        boxSeen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        wizard.showPage(wizard.InstallComplete);
    });
    // Should the box outlive its page, it is answered after a while, so
    // that the test ends.
    QTimer::singleShot(2000, &wizard, [&] {
        // The wizard is the timer's context object, so a timer that has not fired by then is
        // dropped with it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answeredLate = true;
            // Clicking the default button ends the box's loop and lets close() return; the flag
            // set above then fails the test.
            box->defaultButton()->click();
        }
    });
    wizard.close();
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(answeredLate);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
    EXPECT_EQ(wizard.GetStatus(), 100);
}

}  // namespace
