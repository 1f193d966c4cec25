#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "consolefixture.h"
#include "heldport.h"
#include "platregistry.h"
#include "texthas.h"

namespace {

using namespace transcript;

const char* const kTarget = "C:\\Program Files\\KV Quorvane";

// The summary of a new install with these settings, and its question.
std::string Summary(const std::string& host, int port, const std::string& dir)
{
    return "\nSID_INSTALL_SUMMARY\n" + ("\n\tSID_COMPUTER_NAME" + host + "\n")
        + ("\n\tSID_PORT_NUMBER" + std::to_string(port) + "\n") + ("\n\tSID_INSTALL_DIR" + dir + "\n")
        + "\n\nSID_CONTINUE_OR_CANCEL_INSTALL SID_OPARENSID_YESSID_DIVIDERSID_NOSID_CPAREN ";
}

// The highest port up to 1024 that this host lets us bind now: a
// well-known one that is free.
int FreeWellKnownPort()
{
    for (int port = 1024; port > 0; --port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (free)
            return port;
    }
    return 0;
}

// A port above 1024 that nothing holds now.
int FreeHighPort()
{
    const HeldPort held;
    return held.Port();
}

TEST_F(ConsoleInstall, ANewInstallShowsEachStepInItsLayout)
{
    UseShortLicense();
    std::vector<std::string> answers = ToSummary();
    answers.push_back("SID_YES");
    const ConsoleResult run = Console({"-t"}, answers);
    const std::string dir = kTarget;
    const std::string expected = Welcome(kLicense) + YesNo("SID_ACCEPT_LICENSE", 2) + Checks()
        + P("SID_ENTER_SETTINGS", 7) + Prompt("SID_COMPUTER_NAME", kHost) + Prompt("SID_PORT_NUMBER", "8000")
        + Prompt("SID_INSTALL_DIR", kTarget) + YesNo("SID_NEW_DIRECTORY", 1) + Summary(kHost, 8000, dir)
        + "\n\nSID_INSTALLINGKV Quorvane\n\n" + Bar() + "\n\nSID_INSTALLINGKV Quorvane Reports\n\n" + Bar()
        // The end of the run, then each bar's end as the console object goes.
        + "\n\n" + "\n\n";
    EXPECT_EQ(Bars(run.output), expected);
    const std::string log = RunLog();
    EXPECT_TRUE(Has(log, "Proceeding with Text Install ...\n")) << log;
    EXPECT_TRUE(EndsWith(log, "SID_INSTALL_SUCCESS\n")) << log;
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(Value("QVXROOT"), dir);
    EXPECT_EQ(ReadFile(dir + "\\httpd.ini"), "[httpd settings]\nPortNumber=8000\n\n");
}

TEST_F(ConsoleInstall, ADeclinedLicenceEndsWithItsMessage)
{
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", "SID_NO"});
    EXPECT_EQ(run.output, Welcome(kLicense) + YesNo("SID_ACCEPT_LICENSE", 2) + kAnswerEnd + P("SID_NOT_CONTINUE", 8)
                              + Failed("SID_INSTALL_FAIL_AGREEMENT"));
    EXPECT_TRUE(EndsWith(ReadFile(kLog), "\nSID_INSTALL_FAIL_AGREEMENT\n")) << ReadFile(kLog);
    EXPECT_EQ(Installed(), "");
}

TEST_F(ConsoleInstall, AnUnreadableLicenceIsADeclinedOne)
{
    std::filesystem::remove(machine_.Host(std::string(kDist) + "license_en.txt"));
    const ConsoleResult run = Console({"-t"}, {});
    EXPECT_EQ(run.output, P("SID_WELCOME", 7) + P("SID_COPYRIGHT", 8) + P("SID_NOT_CONTINUE", 8)
                              + Failed("SID_INSTALL_FAIL_AGREEMENT"));
    EXPECT_TRUE(Has(ReadFile(kLog), "Unable to open license agreement: C:\\dist\\license_en.txt;Install failure\n"))
        << ReadFile(kLog);
}

TEST_F(ConsoleInstall, ACancelAtTheSummaryLeavesNothing)
{
    UseShortLicense();
    std::vector<std::string> answers = ToSummary();
    answers.push_back("SID_NO");
    const ConsoleResult run = Console({"-t"}, answers);
    EXPECT_TRUE(EndsWith(run.output, Summary(kHost, 8000, kTarget) + kAnswerEnd
                                         + Failed("SID_INSTALL_USER_CANCEL")))
        << run.output;
    EXPECT_EQ(Installed(), "");
    EXPECT_FALSE(Exists(kTarget));
}

// The licence goes out in pieces of at most 99 bytes with a wait after
// every 21st; a character cut between two pieces comes out whole.
TEST_F(ConsoleInstall, TheLicenceIsPagedByPieces)
{
    std::string license;
    std::string shown;
    for (int i = 1; i <= 20; ++i)
        license += "line " + std::to_string(i) + "\n";
    shown = license;
    // Piece 21 ends with the first byte of the e with acute accent.
    license += std::string(98, 'a') + "\xC3\xA9\n";
    shown += std::string(98, 'a') + P("SID_ENTER_TO_CONTINUE", 3) + "\xC3\xA9\n";
    for (int i = 23; i <= 43; ++i) {
        license += "line " + std::to_string(i) + "\n";
        shown += "line " + std::to_string(i) + "\n" + (i == 42 ? P("SID_ENTER_TO_CONTINUE", 3) : "");
    }
    Put(std::string(kDist) + "license_en.txt", license);
    const ConsoleResult run = Console({"-t"}, {"", "", "", "SID_NO"});
    EXPECT_EQ(run.output, Welcome(shown) + YesNo("SID_ACCEPT_LICENSE", 2) + kAnswerEnd + P("SID_NOT_CONTINUE", 8)
                              + Failed("SID_INSTALL_FAIL_AGREEMENT"));
}

// The answers at the port prompt and what the summary then shows.
struct PortCase {
    const char* name;
    // At the port prompts; "<held>" is a taken port, "<known>" a free one up
    // to 1024, "<free>" a free one above.
    std::vector<std::string> answers;
    // The output from the first port prompt to the directory prompt;
    // "<final>" is the port of the summary.
    std::string shown;
    int port;  // in the summary; 0: the free one from 8000 on, -1: the well-known one, -2: "<free>"
};

void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string PortPrompt(int port)
{
    return "\nSID_PORT_NUMBER(" + std::to_string(port) + ")";
}

class ConsolePort : public ConsoleInstall, public ::testing::WithParamInterface<PortCase> {};

TEST_P(ConsolePort, AsksAgainUntilThePortIsGood)
{
    const PortCase& c = GetParam();
    UseShortLicense();
    HeldPort held;
    ASSERT_NE(held.Port(), 0);
    const int known = FreeWellKnownPort();
    ASSERT_NE(known, 0);
    const int free = FreeHighPort();
    ASSERT_NE(free, 0);
    std::vector<std::string> answers{"", "SID_YES", ""};
    std::string shown = c.shown;
    for (const auto& [mark, value] :
         {std::pair<std::string, int>{"<held>", held.Port()}, {"<known>", known}, {"<free>", free}}) {
        for (size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark))
            shown.replace(at, mark.size(), std::to_string(value));
    }
    for (const std::string& answer : c.answers)
        answers.push_back(answer == "<held>"    ? std::to_string(held.Port())
                          : answer == "<known>" ? std::to_string(known)
                          : answer == "<free>"  ? std::to_string(free)
                                                : answer);
    for (const char* rest : {"", "SID_YES", "SID_NO"})
        answers.push_back(rest);
    const ConsoleResult run = Console({"-t"}, answers);
    const std::string& out = run.output;
    const size_t portLine = out.find("\n\tSID_PORT_NUMBER");
    ASSERT_NE(portLine, std::string::npos) << out;
    const int summaryPort = std::atoi(out.c_str() + portLine + 17);
    if (c.port != 0) {
        EXPECT_EQ(summaryPort, c.port == -1 ? known : c.port == -2 ? free : c.port);
    } else {
        // The free port from 8000 on.
        EXPECT_NE(summaryPort, held.Port());
        EXPECT_GE(summaryPort, 8000);
    }
    for (size_t at = shown.find("<final>"); at != std::string::npos; at = shown.find("<final>"))
        shown.replace(at, 7, std::to_string(summaryPort));
    const size_t from = out.find("\nSID_PORT_NUMBER(");
    const size_t to = out.find("\nSID_INSTALL_DIR(");
    ASSERT_NE(from, std::string::npos) << out;
    ASSERT_NE(to, std::string::npos) << out;
    EXPECT_EQ(out.substr(from, to - from), shown);
    EXPECT_TRUE(EndsWith(out, Failed("SID_INSTALL_USER_CANCEL"))) << out;
}

const std::string kOutOfRange = kAnswerEnd + P("SID_PORT_OUT_OF_RANGE", 7);

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsolePort,
    ::testing::Values(
        PortCase{"empty", {""}, PortPrompt(8000), 8000},
        PortCase{"zero", {"0", ""}, PortPrompt(8000) + kOutOfRange + PortPrompt(8000), 8000},
        PortCase{"tooHigh", {"65536", ""}, PortPrompt(8000) + kOutOfRange + PortPrompt(8000), 8000},
        PortCase{"noNumber", {"abc", ""}, PortPrompt(8000) + kOutOfRange + PortPrompt(8000), 8000},
        // The port shown is taken as it is, without a test.
        PortCase{"theDefault", {"8000"}, PortPrompt(8000) + kAnswerEnd + P("SID_VALID_PORT_NUMBER", 8), 8000},
        // A taken port: the free one from 8000 is set and the prompt comes again.
        PortCase{"taken", {"<held>", ""}, PortPrompt(8000) + "\nSID_PORT_IN_USE\n\nSID_PORT_NUMBER(<final>)", 0},
        PortCase{"wellKnownRefused", {"<known>", "SID_NO", ""},
                 PortPrompt(8000) + "\nSID_PORT_WELL_KNOWN_TITLE\nSID_PORT_WELL_KNOWN"
                     + " SID_OPARENSID_YESSID_DIVIDERSID_NOSID_CPAREN \nSID_PORT_NUMBER(<final>)",
                 0},
        // Once a well-known port was refused, a port above 1024 is taken
        // without the question.
        PortCase{"highAfterWellKnownRefused", {"<known>", "SID_NO", "<free>"},
                 PortPrompt(8000) + "\nSID_PORT_WELL_KNOWN_TITLE\nSID_PORT_WELL_KNOWN"
                     + " SID_OPARENSID_YESSID_DIVIDERSID_NOSID_CPAREN " + PortPrompt(8000),
                 -2},
        PortCase{"wellKnownAccepted", {"<known>", "SID_YES"},
                 PortPrompt(8000) + "\nSID_PORT_WELL_KNOWN_TITLE\nSID_PORT_WELL_KNOWN"
                     + " SID_OPARENSID_YESSID_DIVIDERSID_NOSID_CPAREN ",
                 -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line's settings are the ones offered; Enter takes them, and
// the port is tested as if it had been typed.
TEST_F(ConsoleInstall, OffersTheCommandLinesSettings)
{
    UseShortLicense();
    const int free = FreeHighPort();
    ASSERT_NE(free, 0);
    const std::string port = std::to_string(free);
    const ConsoleResult run = Console({"-t", "-m", "localhost", "-p", port, "-d", "C:\\Elsewhere"},
                                      {"", "SID_YES", "", "", "", "SID_YES", "SID_NO"});
    EXPECT_TRUE(Has(run.output, Prompt("SID_COMPUTER_NAME", "localhost") + Prompt("SID_PORT_NUMBER", port)
                                    + Prompt("SID_INSTALL_DIR", "C:\\Elsewhere")))
        << run.output;
    EXPECT_TRUE(Has(run.output, Summary("localhost", free, "C:\\Elsewhere"))) << run.output;
}

// A package that the package manager cannot install is no conflict: nothing
// is offered for removal, and the failure is shown with its message.
TEST_F(ConsoleInstall, APackageFailureAsksNothingAndSaysWhatFailed)
{
    UseShortLicense();
    Put(std::string(kDist) + "packages\\qvxreports.fpm", "not a package");
    std::vector<std::string> answers = ToSummary();
    answers.push_back("SID_YES");
    const ConsoleResult run = Console({"-t"}, answers);
    EXPECT_FALSE(Has(run.output, "SID_THE_FOLLOWING_MUST_BE_REMOVED")) << run.output;
    EXPECT_FALSE(Has(run.output, "SID_VERIFY_REMOVE")) << run.output;
    EXPECT_TRUE(Has(run.output, "   >\nSID_INSTALL_ERR_FPM\nSID_FPM_ERR_CORRUPT\n\n\nSID_PRESS_ENTER_TO_FINISH\n")) << run.output;
    EXPECT_TRUE(Has(RunLog(), "Install failed;packages\\qvxreports.fpm;SID_FPM_ERR_CORRUPT\n")) << RunLog();
}

TEST_F(ConsoleInstall, ANonEmptyDirectoryIsFlaggedWhenTakenAndAskedAgainWhenNot)
{
    UseShortLicense();
    Put(std::string(kTarget) + "\\notes.txt", "mine");
    // No: the directory is asked for again; then yes.
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "", "", "", "SID_NO", "", "SID_YES", "SID_YES"});
    const std::string question = YesNo("SID_DIR_NOT_EMPTY", 1);
    // The directory is kept as it was given, without a trailing separator.
    EXPECT_TRUE(Has(run.output, Prompt("SID_INSTALL_DIR", kTarget) + question
                                    + Prompt("SID_INSTALL_DIR", kTarget) + question
                                    + "\nSID_INSTALL_SUMMARY\n"))
        << run.output;
    EXPECT_TRUE(EndsWith(RunLog(), "SID_INSTALL_SUCCESS\n")) << RunLog();
    EXPECT_TRUE(Has(ReadFile(std::string(kTarget) + "\\install.ini"), "targetdir=flagged")) << ReadFile(
        std::string(kTarget) + "\\install.ini");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\notes.txt"), "mine");
}

TEST_F(ConsoleInstall, AnotherDirectoryIsCreatedOnlyWhenConfirmed)
{
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "", "", "C:\\Other\\Place", "SID_NO"});
    EXPECT_TRUE(EndsWith(run.output, Prompt("SID_INSTALL_DIR", kTarget) + YesNo("SID_NEW_DIRECTORY", 1)
                                         + P("SID_NOT_CONTINUE", 3) + Failed("SID_INSTALL_FAIL_TARGETDIR")))
        << run.output;
    EXPECT_FALSE(Exists("C:\\Other"));
}

// The console's directory is checked as -d is: a directory that cannot hold
// the product ends the run with its reason in the log, and nothing is made.
TEST_F(ConsoleInstall, ADirectoryThatCannotHoldTheProductIsRefused)
{
    UseShortLicense();
    for (const char* dir : {"C:\\..\\..\\etc", "C:\\a<b>|c"}) {
        const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "", "", dir});
        EXPECT_TRUE(EndsWith(run.output, P("SID_NOT_CONTINUE", 3) + Failed("SID_INSTALL_FAIL_TARGETDIR")))
            << run.output;
        EXPECT_TRUE(Has(RunLog(), std::string("The target directory ") + dir + " cannot be used: ")) << RunLog();
        EXPECT_FALSE(Exists("C:\\etc"));
        EXPECT_FALSE(Exists("C:\\a"));
        EXPECT_EQ(Installed(), "");
    }
}

TEST_F(ConsoleInstall, ADriveThatDoesNotExistIsAskedForAgain)
{
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "", "", "Q:\\KVQ", "", "SID_YES", "SID_NO"});
    EXPECT_TRUE(Has(run.output, Prompt("SID_INSTALL_DIR", kTarget) + kAnswerEnd + P("SID_INVALID_TARGET_DRIVE", 7)
                                    + Prompt("SID_INSTALL_DIR", kTarget) + YesNo("SID_NEW_DIRECTORY", 1)))
        << run.output;
}

// An FPM upgrade of the 6.0 sample, keeping its settings or not.
class ConsoleUpgrade : public ConsoleInstall {
protected:
    void SetUp() override
    {
        ConsoleInstall::SetUp();
        UseShortLicense();
        UseOldPackages();
        Run({"-s", "-p", "48200"});
        ASSERT_EQ(Installed(), "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0");
        UseNewPackages();
    }
    static std::string Upgrade()
    {
        return "\nSID_UPGRADE_CHOICE\nSID_VERIFY_USE_PREVIOUS" + Choice("SID_YES", "SID_NO");
    }
};

TEST_F(ConsoleUpgrade, KeepingTheSettingsAsksOnlyToContinue)
{
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "SID_YES", "SID_YES"});
    const std::string out = Bars(run.output);
    EXPECT_TRUE(Has(out, Checks() + Upgrade() + Summary(kHost, 48200, kTarget)
                             + P("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL", 3)
                             + "\n\nSID_INSTALLINGKV Quorvane\n\n" + Bar()))
        << out;
    EXPECT_FALSE(Has(out, "SID_ENTER_SETTINGS")) << out;
    EXPECT_TRUE(EndsWith(RunLog(), "SID_INSTALL_SUCCESS\n")) << RunLog();
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\httpd.ini"), "[httpd settings]\nPortNumber=48200\n\n");
}

TEST_F(ConsoleUpgrade, NewSettingsAreAskedForAfterTheBackup)
{
    // Keep no settings, continue, back up; name, port and directory as shown.
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "SID_NO", "SID_YES", "SID_YES", "", "", "", "SID_YES"});
    const std::string out = Bars(run.output);
    EXPECT_TRUE(Has(out, Upgrade() + P("SID_SETTINGS_WARNING", 1)
                             + YesNo("SID_CONTINUE_OR_CANCEL_INSTALL", 2) + YesNo("SID_BACKUP_CHOICE", 1)
                             + P("SID_BACKUP_UP", 5) + "0% |"))
        << out;
    // The previous directory is the target: no question on its contents.
    EXPECT_TRUE(Has(out, P("SID_ENTER_SETTINGS", 7) + Prompt("SID_COMPUTER_NAME", kHost)
                             + Prompt("SID_PORT_NUMBER", "48200") + Prompt("SID_INSTALL_DIR", kTarget)
                             + Summary(kHost, 48200, kTarget)))
        << out;
    EXPECT_TRUE(EndsWith(RunLog(), "SID_INSTALL_SUCCESS\n")) << RunLog();
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\safety\\httpd.ini"), "[httpd settings]\nPortNumber=48200\n\n");
    // The directory given is the previous one: its VERSION stays, and what
    // names the directory names it without a trailing separator.
    const std::string target = kTarget;
    EXPECT_EQ(ReadFile(target + "\\VERSION"), "[version]\ncurrent=6.5\nmajor=6\nminor=5\n\n");
    EXPECT_EQ(Value("QVXROOT"), target);
    plat::RegValue command;
    plat::RegKey entry;
    ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Open(std::string(kUninstall) + "\\KV Quorvane", entry),
              plat::RegStatus::Ok);
    ASSERT_EQ(entry.GetValue("UninstallString", command), plat::RegStatus::Ok);
    std::string text;
    EXPECT_TRUE(command.GetString(text));
    EXPECT_EQ(text, target + "\\setup.exe -r");
    // The next run finds the installation and keeps its port.
    Run({"-s"});
    EXPECT_TRUE(Has(RunLog(), "Previous installation found;6.5;Upgrade install\n")) << RunLog();
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=48200\n\n");
}

// An installation of 5.6, made before the package manager, whose settings
// are kept: backed up on request; only the directory is asked for.
class ConsolePreFPMUpgrade : public ConsoleInstall {
protected:
    void SetUp() override
    {
        ConsoleInstall::SetUp();
        UseShortLicense();
        const std::string productKey = "SOFTWARE\\Tallmerrow\\KV Quorvane";
        plat::RegKey key;
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(productKey + "\\5.6", key), plat::RegStatus::Ok);
        ASSERT_EQ(plat::RegKey(plat::RegRoot::LocalMachine).Create(productKey, key), plat::RegStatus::Ok);
        ASSERT_EQ(key.SetValue("ProgramFiles", plat::RegValue::String(kTarget)), plat::RegStatus::Ok);
        Put(std::string(kTarget) + "\\kvquorvexd.ini", "[httpd settings]\nPortNumber=48125\n");
        Put(std::string(kTarget) + "\\data\\users.db", "users");
        std::filesystem::copy_file(KVQ_SERVICE_STANDIN, machine_.Host(std::string(kTarget) + "\\kvquorvexd.exe"));
    }
};

TEST_F(ConsolePreFPMUpgrade, KeepsTheNameAndPortAndAsksForTheDirectory)
{
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "SID_YES", "SID_YES", "", "SID_YES"});
    const std::string out = Bars(run.output);
    EXPECT_TRUE(Has(out, "\nSID_UPGRADE_CHOICE\nSID_VERIFY_USE_PREVIOUS" + Choice("SID_YES", "SID_NO")
                             + YesNo("SID_BACKUP_CHOICE", 1) + P("SID_BACKUP_UP", 5) + "0% |"))
        << out;
    EXPECT_TRUE(Has(out, P("SID_ENTER_SETTINGS", 7) + Prompt("SID_INSTALL_DIR", kTarget)
                             + Summary(kHost, 48125, kTarget)))
        << out;
    EXPECT_FALSE(Has(out, "SID_COMPUTER_NAME(")) << out;
    EXPECT_TRUE(EndsWith(RunLog(), "SID_INSTALL_SUCCESS\n")) << RunLog();
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\safety\\data\\users.db"), "users");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\httpd.ini"), "[httpd settings]\nPortNumber=48125\n\n");
}

// The standard uninstall does what its description says: the product goes,
// the plug-in and the shared package stay.
TEST_F(ConsoleInstall, AStandardUninstallRemovesTheProductAndKeepsThePlugin)
{
    Run({"-s"});
    const ConsoleResult run = Console({"-t", "-r"}, {"SID_YES", "SID_STANDARD", "SID_NO"});
    const std::string out = Bars(run.output);
    EXPECT_TRUE(Has(out, P("SID_UNINSTALL_WELCOME", 7) + P("SID_COPYRIGHT", 8) + YesNo("SID_VERIFY_UNINSTALL", 0)
                             + P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6)
                             + P("SID_UNINSTALL_CHOICES", 5) + "\tSID_STANDARD_LABEL "
                             + P("SID_STANDARD_UNINSTALL_DESC", 8) + "\tSID_COMPLETE_LABEL "
                             + P("SID_COMPLETE_UNINSTALL_DESC", 8) + "SID_QMARK"
                             + Choice("SID_COMPLETE", "SID_STANDARD")
                             + P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6)
                             + "\n\nSID_UNINSTALLINGKV Quorvane\n\n"))
        << out;
    EXPECT_EQ(Count(out, "SID_UNINSTALLING"), 1u) << out;
    EXPECT_TRUE(Has(out, P("SID_REBOOT_NOW1", 3) + YesNo("SID_REBOOT_NOW2", 0) + "\n\n")) << out;
    EXPECT_TRUE(EndsWith(RunLog(), "Uninstall Successful\nSID_UNINSTALL_SUCCESS\n")) << RunLog();
    EXPECT_EQ(Installed(), "qvxruntime=6.5;qvxreports=6.5");
}

TEST_F(ConsoleInstall, AnUnconfirmedUninstallChangesNothing)
{
    Run({"-s"});
    const ConsoleResult run = Console({"-t", "-r"}, {"SID_NO"});
    EXPECT_EQ(run.output, P("SID_UNINSTALL_WELCOME", 7) + P("SID_COPYRIGHT", 8) + YesNo("SID_VERIFY_UNINSTALL", 0)
                              + kAnswerEnd + Failed("SID_UNINSTALL_USER_CANCEL"));
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
}

// With the sample strings the words are "yes" and "no": the case of the
// letters does not count, blanks around them do.
TEST_F(ConsoleInstall, TheYesWordInAnyCaseAndOnlyWithoutBlanks)
{
    StageSampleStrings();
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", " yes", "YES"});
    const std::string question = "\n\nDo you accept the terms of the licence agreement? (yes/no) ";
    EXPECT_EQ(Count(run.output, question), 2u) << run.output;
    EXPECT_TRUE(Has(run.output, question + question + "\nChecking the system requirements")) << run.output;
    EXPECT_TRUE(Has(run.output, "Enter the settings of the installation.")) << run.output;
}

// A name that does not resolve gives way to this computer's name; the two
// sentences saying so have a blank between them.
TEST_F(ConsoleInstall, AMachineNameThatDoesNotResolveGivesWayToTheHostName)
{
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES", "kvq-nohost.invalid", "", "", "SID_YES", "SID_NO"});
    EXPECT_TRUE(Has(run.output, Prompt("SID_COMPUTER_NAME", kHost) + kAnswerEnd
                                    + "SID_INVALID_COMP_NAME SID_USING_DEFAULT_COMP_NAME\n"
                                    + Prompt("SID_PORT_NUMBER", "8000")))
        << run.output;
    EXPECT_TRUE(Has(run.output, "\n\tSID_COMPUTER_NAME" + std::string(kHost) + "\n")) << run.output;
}

// Words beyond Latin-1 are compared as they stand: an answer in another
// script is no yes just because both turn into question marks there.
TEST_F(ConsoleInstall, WordsBeyondLatin1AreComparedAsTheyStand)
{
    UseShortLicense();
    std::string strings = ReadFile(std::string(kDist) + "setup_en.loc");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"SID_YES=SID_YES", "SID_YES=\xD0\xB4\xD0\xB0"},
                                   {"SID_NO=SID_NO", "SID_NO=\xD0\xBD\xD0\xB5\xD1\x82"}}) {
        const size_t at = strings.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        strings.replace(at, from.size(), to);
    }
    Put(std::string(kDist) + "setup_en.loc", strings);
    // Two letters that are not the yes word, then the yes word in capitals.
    const ConsoleResult run = Console({"-t"}, {"", "\xD1\x8B\xD1\x8B", "\xD0\x94\xD0\x90"});
    const std::string question = "\n\nSID_ACCEPT_LICENSE SID_OPAREN\xD0\xB4\xD0\xB0SID_DIVIDER\xD0\xBD\xD0\xB5\xD1\x82SID_CPAREN ";
    EXPECT_EQ(Count(run.output, question), 2u) << run.output;
    EXPECT_TRUE(Has(run.output, question + Checks())) << run.output;
}

// A line longer than the line buffer is one wrong answer: the rest of it
// does not answer the next question.
TEST_F(ConsoleInstall, AnOverlongAnswerIsOneWrongAnswer)
{
    UseShortLicense();
    const ConsoleResult run = Console({"-t"}, {"", std::string(5000, 'y') + "SID_YES", "SID_NO"});
    EXPECT_EQ(run.output, Welcome(kLicense) + YesNo("SID_ACCEPT_LICENSE", 2) + YesNo("SID_ACCEPT_LICENSE", 2)
                              + kAnswerEnd + P("SID_NOT_CONTINUE", 8) + Failed("SID_INSTALL_FAIL_AGREEMENT"));
}

// Where the input ends, the run ends with the answer that changes least.
struct EndCase {
    const char* name;
    std::vector<std::string> args;
    bool installed;                    // the sample is installed first
    std::vector<std::string> answers;  // before the end of input
    const char* result;                // the run's last log line
    bool unchanged;                    // the packages stay as they were
    const char* notAsked = nullptr;    // a text the run must not show
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleEndOfInput : public ConsoleInstall, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ConsoleEndOfInput, EndsTheRun)
{
    const EndCase& c = GetParam();
    UseShortLicense();
    if (c.installed)
        Run({"-s"});
    const std::string installed = Installed();
    const ConsoleResult run = Console(c.args, c.answers);
    EXPECT_TRUE(EndsWith(RunLog(), std::string(c.result) + "\n")) << RunLog();
    // Nothing is asked twice.
    for (const char* question : {"SID_ACCEPT_LICENSE", "SID_NEW_DIRECTORY", "SID_CONTINUE_OR_CANCEL_UNINSTALL",
                                 "SID_QMARK", "SID_VERIFY_UNINSTALL", "SID_UPGRADE_CHOICE", "SID_DIR_NOT_EMPTY",
                                 "SID_BACKUP_CHOICE"})
        EXPECT_LE(Count(run.output, question), 1u) << question << "\n" << run.output;
    if (c.unchanged) {
        EXPECT_EQ(Installed(), installed);
    }
    if (c.notAsked != nullptr) {
        EXPECT_EQ(Count(run.output, c.notAsked), 0u) << c.notAsked << "\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsoleEndOfInput,
    ::testing::Values(EndCase{"atTheLicenceWait", {"-t"}, false, {}, "SID_INSTALL_FAIL_AGREEMENT", true},
                      EndCase{"atTheLicence", {"-t"}, false, {""}, "SID_INSTALL_FAIL_AGREEMENT", true},
                      // The settings keep their defaults; the new directory is refused.
                      EndCase{"atTheSettings", {"-t"}, false, {"", "SID_YES"}, "SID_INSTALL_FAIL_TARGETDIR", true},
                      EndCase{"atTheSummary", {"-t"}, false, {"", "SID_YES", "", "", "", "SID_YES"},
                              "SID_INSTALL_USER_CANCEL", true},
                      // The settings are kept (no warning that they go); the
                      // summary is not confirmed.
                      EndCase{"atTheUpgrade", {"-t"}, true, {"", "SID_YES"}, "SID_INSTALL_USER_CANCEL", true,
                              "SID_SETTINGS_WARNING"},
                      // The backup is made; the settings shown are taken, the
                      // summary is not confirmed (the old packages are gone by then).
                      EndCase{"atTheBackup", {"-t"}, true, {"", "SID_YES", "SID_NO", "SID_YES"},
                              "SID_INSTALL_USER_CANCEL", false},
                      EndCase{"atTheUninstallQuestion", {"-t", "-r"}, true, {}, "SID_UNINSTALL_USER_CANCEL", true},
                      // Standard, and no restart.
                      EndCase{"atTheUninstallType", {"-t", "-r"}, true, {"SID_YES"}, "SID_UNINSTALL_SUCCESS",
                              false},
                      EndCase{"atTheCompleteWarning", {"-t", "-r"}, true, {"SID_YES", "SID_COMPLETE"},
                              "SID_UNINSTALL_USER_CANCEL", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleInstall, ANonEmptyDirectoryWithoutAnAnswerIsNotUsed)
{
    UseShortLicense();
    Put(std::string(kTarget) + "\\notes.txt", "mine");
    const ConsoleResult run = Console({"-t"}, {"", "SID_YES"});
    EXPECT_TRUE(EndsWith(run.output, YesNo("SID_DIR_NOT_EMPTY", 1) + P("SID_NOT_CONTINUE", 3)
                                         + Failed("SID_INSTALL_FAIL_TARGETDIR")))
        << run.output;
}

} // namespace
