// The real setup window as a person uses it: setup.exe without an interface
// option on a display server of its own (1024x768, no window manager),
// driven with keys and clicks. KVQ_SHOTS_DIR, when set, receives a picture of
// every page the runs pass (bash kvq.sh shots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "heldport.h"
#include "sampleinstall.h"
#include "samplestrings.h"
#include "xsession.h"

namespace {

using Keys = std::vector<std::string>;

// The three ways a person asks a wizard to stop.
enum class Way { Cancel, Escape, CloseBox };

std::string WayName(Way way)
{
    return way == Way::Cancel ? "Cancel" : way == Way::Escape ? "Escape" : "CloseBox";
}

class SetupWindow : public SampleInstall {
protected:
    void SetUp() override
    {
        SampleInstall::SetUp();
        // The wizard lives in its library beside setup.exe, as installed.
        Stage(KVQ_WIZARD_LIBRARY, "qvxwizard.dll");
        ASSERT_TRUE(x_.Start(1024, 768)) << x_.Error();
        UseLanguage("en");
    }

    void UseLanguage(const std::string& code)
    {
        strings_ = sample::Entries(std::string(KVQ_SAMPLE_BUILD) + "/setup_" + code + ".loc");
    }
    std::string Text(const char* sid) const { return sample::Text(strings_, sid); }

    // setup.exe from C:\dist with the options; its window once shown.
    unsigned long Launch(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv{machine_.Host(std::string(kDist) + "setup.exe")};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_TRUE(x_.Launch(argv, machine_.Host(kDist)));
        window_ = x_.WaitWindow(Text("SID_PROGRAM_SETUP"));
        EXPECT_NE(window_, 0u) << x_.Output();
        // As a person would, the test acts once the window shows its page.
        EXPECT_TRUE(x_.WaitPainted(window_));
        return window_;
    }

    // The uninstall wizard of the target, as its uninstall entry starts it.
    void LaunchUninstall(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv{machine_.Host(std::string(kTarget) + "\\setup.exe"), "-r"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(x_.Launch(argv, machine_.Host(kTarget)));
        window_ = x_.WaitWindow(Text("SID_GUI_UNINSTALL_TITLE"));
        ASSERT_NE(window_, 0u) << x_.Output();
        ASSERT_TRUE(x_.WaitPainted(window_));
    }

    void Press(const Keys& keys) { x_.Keys(window_, keys); }

    // The old sample installed by a silent run, for the window to upgrade.
    void InstallOldSample()
    {
        UseOldPackages();
        Run({"-s"});
        ASSERT_EQ(Installed(), "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0");
        UseNewPackages();
    }
    // From Welcome through the licence and new settings, confirmed and
    // taken as they are (the program group is there: taken anyway), to the
    // Backup page.
    void ToBackupPage()
    {
        Press({"Return", "Tab", "space", "Return", "Down", "Return"});
        Answer("SID_GUI_WARNING_TITLE", {"Return"});
        Press({"Return"});
        Answer("SID_GUI_INSTALL_GROUP_EXISTS", {"Return"});
        Press({"Return"});
    }

    // The question box with that title: its window, once it is up.
    unsigned long Box(const char* titleSid)
    {
        const unsigned long box = x_.WaitWindow(Text(titleSid));
        EXPECT_NE(box, 0u) << "no box " << titleSid;
        return box;
    }
    void Answer(const char* titleSid, const Keys& keys)
    {
        const unsigned long box = Box(titleSid);
        if (box != 0)
            x_.Keys(box, keys);
        EXPECT_TRUE(x_.WaitGone(Text(titleSid))) << titleSid;
    }

    // The button at the window's lower right corner.
    void ClickCancel()
    {
        int g[4] = {};
        ASSERT_TRUE(x_.Geometry(window_, g));
        x_.Click(window_, g[2] - 51, g[3] - 22);
    }

    // Asks the way given; a box titled SID_GUI_WARNING_TITLE answers.
    void Ask(Way way)
    {
        if (way == Way::Cancel) {
            ClickCancel();
        } else if (way == Way::Escape) {
            Press({"Escape"});
        } else {
            // Now and then the toolkit drops a close message (seen in the
            // window's first moments and right after a box went, under
            // load); it is sent again while no box is up.
            for (int tries = 0; tries < 20 && x_.Running(); ++tries) {
                x_.Close(window_);
                if (x_.WaitWindow(Text("SID_GUI_WARNING_TITLE"), 1) != 0)
                    break;
            }
        }
    }

    // Waits until the run's log ends with the line.
    bool LogEndsWith(const std::string& line)
    {
        return XSession::WaitFor([&] { return EndsWith(RunLog(), line + "\n"); });
    }

    // Finish on the result page ends the run.
    void Finish()
    {
        Press({"Return"});
        int code = -1;
        EXPECT_TRUE(x_.WaitExit(20, &code)) << "setup did not end";
    }

    void Shot(const std::string& name)
    {
        const char* dir = std::getenv("KVQ_SHOTS_DIR");
        if (dir != nullptr && *dir != '\0') {
            EXPECT_TRUE(x_.Grab(window_, std::string(dir) + "/" + name + ".png")) << name;
        }
    }

    // The machine as it is now into other, for a run to compare with; this
    // machine stays the active one.
    void CopyMachineTo(TempMachine& other)
    {
        ASSERT_TRUE(other.Ok());
        std::filesystem::copy(machine_.Root(), other.Root(),
                              std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing
                                  | std::filesystem::copy_options::copy_symlinks);
        machine_.Activate();
    }
    // The restarts asked for, without their times and processes.
    static std::string Restarts(const std::string& log)
    {
        std::string kept;
        for (size_t at = log.find(" restart requested: "); at != std::string::npos;
             at = log.find(" restart requested: ", at + 1))
            kept += log.substr(at, log.find(", process ", at) - at) + "\n";
        return kept;
    }
    // The machine's files that differ between the two runs for what they
    // are: the install log (its date line and each interface's own lines).
    static void ExpectSameTrees(const std::map<std::string, std::string>& window,
                                const std::map<std::string, std::string>& silent)
    {
        const auto differs = [](const std::string& path) {
            return path == "drive_c/Program Files/KV Quorvane/qvxinstall.log";
        };
        for (const auto& [path, bytes] : window) {
            auto found = silent.find(path);
            if (found == silent.end())
                ADD_FAILURE() << "only after the window: " << path;
            else if (path == "reboot.log" ? Restarts(found->second) != Restarts(bytes)
                                          : found->second != bytes && !differs(path))
                ADD_FAILURE() << "differs: " << path << "\n--- window\n" << bytes << "\n--- silent\n" << found->second;
        }
        for (const auto& entry : silent) {
            if (window.find(entry.first) == window.end())
                ADD_FAILURE() << "only after the silent run: " << entry.first;
        }
    }

    // From Welcome, the licence accepted, to the settings page and from its
    // directory field on to Browse...: the chooser, once it shows, and its
    // caption (the field's name without its colon and the no-break space).
    void OpenChooser(std::string& caption, unsigned long& chooser)
    {
        Press({"Return", "Tab", "space", "Return"});
        ASSERT_TRUE(x_.WaitPainted(window_));
        Press({"Tab", "Tab", "space"});
        caption = Text("SID_INSTALL_DIR");
        caption = caption.substr(0, caption.find(':'));
        chooser = x_.WaitWindow(caption);
        ASSERT_NE(chooser, 0u) << caption;
        ASSERT_TRUE(x_.WaitPainted(chooser));
    }

    // The machine as it was, but for the common-files directory that every
    // run's start makes, empty.
    void ExpectSameButCommonFiles(const std::map<std::string, std::string>& before,
                                  std::map<std::string, std::string> after)
    {
        const char* made = "drive_c/Program Files/KV Common Files";
        if (before.count(made) == 0 && after.count(made) != 0 && after[made] == "<dir>")
            after.erase(made);
        ExpectSame(before, after);
    }

    XSession x_;
    unsigned long window_ = 0;
    std::vector<sample::Entry> strings_;
};

// The whole window on the screen, on every page it shows, at the form's
// width: its texts wrap.
#define EXPECT_ON_SCREEN(x, window)                                                         \
    do {                                                                                     \
        int g[4] = {};                                                                       \
        ASSERT_TRUE((x).Geometry(window, g));                                                \
        EXPECT_TRUE(g[0] >= 0 && g[1] >= 0 && g[0] + g[2] <= 1024 && g[1] + g[3] <= 768)     \
            << g[0] << "," << g[1] << " " << g[2] << "x" << g[3];                            \
        EXPECT_EQ(g[2], 508);                                                                \
    } while (0)

class SetupWindowLanguage : public SetupWindow, public ::testing::WithParamInterface<const char*> {};

// Enter moves on; on License, Next is off until the licence is accepted,
// and the keyboard reaches the choice with Tab; Enter on the result page
// is Finish. The window fits the screen in each language.
TEST_P(SetupWindowLanguage, NewInstallByKeyboardAlone)
{
    const std::string code = GetParam();
    // The README shows every page in English, the licence in the others.
    const auto shot = [&](const char* page) {
        if (code == "en")
            Shot(std::string("setup-") + page);
        else if (std::string(page) == "02-license")
            Shot("setup-" + code + "-" + page);
    };
    UseLanguage(code);
    Launch({"-l", code});
    EXPECT_ON_SCREEN(x_, window_);
    shot("01-welcome");
    Press({"Return"});
    EXPECT_ON_SCREEN(x_, window_);
    shot("02-license");
    Press({"Return", "Tab", "space", "Return"});
    EXPECT_ON_SCREEN(x_, window_);
    shot("04-installsettings");
    Press({"Return"});
    Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
    EXPECT_ON_SCREEN(x_, window_);
    shot("05-installsummary");
    Press({"Return"});
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_SUCCESS"))) << RunLog();
    EXPECT_ON_SCREEN(x_, window_);
    shot("10-installcomplete");
    Finish();
    // The machine holds the product as the run's language installed it.
    const std::string target = kTarget;
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    EXPECT_EQ(Value("QVXROOT"), kTarget);
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=8000\n\n");
    EXPECT_TRUE(Exists(target + "\\setup_" + code + ".loc"));
    EXPECT_TRUE(EndsWith(ReadFile(target + "\\qvxinstall.log"), Text("SID_INSTALL_SUCCESS") + "\n"));
    EXPECT_EQ(ServiceState(), "running");
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupWindowLanguage, ::testing::Values("en", "de", "ja"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Cancel on each page before the install: the result page says so (the
// log's last line), Finish ends the run, and the machine is as it was.
struct CancelCase {
    const char* name;
    Keys toPage;
    bool newDirectoryBox;
    const char* result;
};

class SetupWindowCancel : public SetupWindow, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SetupWindowCancel, LeavesTheMachineAsItWas)
{
    const CancelCase& c = GetParam();
    const auto before = Snapshot();
    Launch();
    if (!c.toPage.empty())
        Press(c.toPage);
    if (c.newDirectoryBox)
        Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
    ClickCancel();
    Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    ASSERT_TRUE(LogEndsWith(Text(c.result))) << RunLog();
    Finish();
    // The target the settings page made goes with the cancel.
    ExpectSameButCommonFiles(before, Snapshot());
}

// The pages before the install, the keys that reach each from Welcome, and
// the result of a cancel there.
std::vector<CancelCase> PagesBeforeTheInstall()
{
    return {CancelCase{"Welcome", {}, false, "SID_INSTALL_USER_CANCEL"},
            CancelCase{"License", {"Return"}, false, "SID_INSTALL_FAIL_AGREEMENT"},
            CancelCase{"InstallSettings", {"Return", "Tab", "space", "Return"}, false, "SID_INSTALL_USER_CANCEL"},
            CancelCase{"InstallSummary", {"Return", "Tab", "space", "Return", "Return"}, true,
                       "SID_INSTALL_USER_CANCEL"}};
}

INSTANTIATE_TEST_SUITE_P(Pages, SetupWindowCancel, ::testing::ValuesIn(PagesBeforeTheInstall()),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// The settings page asks one question per Next and keeps a drive the
// machine lacks from ending the run: the chooser and the page refuse it
// and stay. A busy port is named alone (its next free one in the field),
// the new directory at the next Next; the directory made at that Yes goes
// with a cancel on the summary.
TEST_F(SetupWindow, SettingsAskOneQuestionPerNext)
{
    const HeldPort held;
    const auto before = Snapshot();
    Launch();
    std::string caption;
    unsigned long chooser = 0;
    ASSERT_NO_FATAL_FAILURE(OpenChooser(caption, chooser));
    x_.Type(chooser, "Q:\\x");
    x_.Keys(chooser, {"Return"});
    Answer("SID_INVALID_TARGET_DRIVE_TITLE", {"Return"});
    EXPECT_NE(x_.WaitWindow(caption, 1), 0u) << "the chooser did not stay";
    x_.Keys(chooser, {"Escape"});
    ASSERT_TRUE(x_.WaitGone(caption));
    // Back from Browse... to the directory field.
    Press({"shift+Tab", "shift+Tab", "ctrl+a"});
    x_.Type(window_, "Q:\\x");
    Press({"Return"});
    Answer("SID_INVALID_TARGET_DRIVE_TITLE", {"Return"});
    EXPECT_TRUE(x_.Running());
    Press({"ctrl+a"});
    x_.Type(window_, kTarget);
    // On to the port field: the held port.
    Press({"Tab", "Tab", "Tab", "ctrl+a"});
    x_.Type(window_, std::to_string(held.Port()));
    Press({"Return"});
    Answer("SID_PORT_IN_USE_TITLE", {"Return"});
    EXPECT_EQ(x_.WaitWindow(Text("SID_DIR_NOT_EXIST_TITLE"), 2), 0u) << "a second question at the same Next";
    EXPECT_FALSE(Exists(kTarget));
    Press({"Return"});
    Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
    ASSERT_TRUE(XSession::WaitFor([&] { return Exists(kTarget); }));
    ClickCancel();
    Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_USER_CANCEL"))) << RunLog();
    Finish();
    // The target the settings page made goes with the cancel.
    ExpectSameButCommonFiles(before, Snapshot());
}

// Every Tab shows where the focus went: on each page a person passes
// before the install, and on the result page, the window's picture after
// each Tab differs from the one before, in each language.
struct FocusCase {
    const char* language;
    CancelCase page;  // a cancel on Welcome reaches the result page
    bool resultPage;
};

class SetupWindowFocus : public SetupWindow, public ::testing::WithParamInterface<FocusCase> {
protected:
    // The window's picture once it has changed from before (empty when it
    // does not change).
    std::string ChangedPicture(const std::string& before)
    {
        const std::string file = machine_.Root() + "/focus.png";
        std::string now;
        XSession::WaitFor(
            [&] {
                now = x_.Grab(window_, file) ? GetHostFile(file) : std::string();
                return !now.empty() && now != before;
            },
            5);
        return now != before ? now : std::string();
    }
};

TEST_P(SetupWindowFocus, EveryTabChangesThePicture)
{
    const FocusCase& c = GetParam();
    UseLanguage(c.language);
    Launch({"-l", c.language});
    Press(c.page.toPage);
    if (c.page.newDirectoryBox)
        Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
    if (c.resultPage) {
        // Yes in any language: the focus starts on No, the default.
        ClickCancel();
        Answer("SID_GUI_WARNING_TITLE", {"shift+Tab", "space"});
        ASSERT_TRUE(LogEndsWith(Text(c.page.result))) << RunLog();
    }
    std::string picture = ChangedPicture(std::string());
    ASSERT_FALSE(picture.empty());
    // Round every tab stop of the page and on.
    for (int tab = 1; tab <= 6; ++tab) {
        Press({"Tab"});
        const std::string now = ChangedPicture(picture);
        EXPECT_FALSE(now.empty()) << "Tab " << tab << " showed no change";
        if (!now.empty())
            picture = now;
    }
}

std::vector<FocusCase> FocusCases()
{
    std::vector<FocusCase> cases;
    for (const char* language : {"en", "ja", "ru", "de"}) {
        for (const CancelCase& page : PagesBeforeTheInstall())
            cases.push_back({language, page, false});
        cases.push_back({language, PagesBeforeTheInstall()[0], true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, SetupWindowFocus, ::testing::ValuesIn(FocusCases()),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                             std::string name = std::string(info.param.language) + "_"
                                                + (info.param.resultPage ? "Result" : info.param.page.name);
                             return name;
                         });

// Browse... on the settings page: the chooser, in the run's language, shows
// the machine's drives only; a host path typed into it names a directory of
// the machine's current drive, where the product is then installed.
struct ChooserCase {
    const char* language;
    // Either a host directory (the host path of drive C:'s "typed") or a
    // rooted name.
    bool hostPathOfDriveC;
    const char* typed;
};

class SetupWindowChooser : public SetupWindow, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(SetupWindowChooser, InstallsUnderTheMachine)
{
    const ChooserCase& c = GetParam();
    UseLanguage(c.language);
    const std::string typed = c.hostPathOfDriveC ? machine_.Host("C:\\typed") : c.typed;
    std::string target = "C:" + typed;
    for (char& ch : target)
        ch = ch == '/' ? '\\' : ch;
    Launch({"-l", c.language});
    std::string caption;
    unsigned long chooser = 0;
    ASSERT_NO_FATAL_FAILURE(OpenChooser(caption, chooser));
    if (const char* dir = std::getenv("KVQ_SHOTS_DIR"); dir != nullptr && *dir != '\0') {
        EXPECT_TRUE(x_.Grab(chooser, std::string(dir) + "/chooser-" + c.language + ".png"));
    }
    x_.Type(chooser, typed);
    x_.Keys(chooser, {"Return"});
    ASSERT_TRUE(x_.WaitGone(caption));
    // Browse... has the focus again (Enter would press it): on to the port
    // field, where Enter is Next.
    Press({"Tab", "Return"});
    Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
    Press({"Return"});
    // After a success the log is moved into the target.
    const std::string log = target + "\\qvxinstall.log";
    ASSERT_TRUE(XSession::WaitFor([&] { return EndsWith(ReadFile(log), Text("SID_INSTALL_SUCCESS") + "\n"); }))
        << RunLog();
    Finish();
    EXPECT_FALSE(Exists("C:\\typed"));
    EXPECT_FALSE(Exists(kTarget));
}

INSTANTIATE_TEST_SUITE_P(Typed, SetupWindowChooser,
                         ::testing::Values(ChooserCase{"en", true, ""}, ChooserCase{"de", false, "\\host\\dir"}),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) {
                             return std::string(info.param.language)
                                 + (info.param.hostPathOfDriveC ? "_HostPath" : "_Rooted");
                         });

// Cancel while the backup before an upgrade copies: the window answers,
// asks first, and Yes stops the copy, removes what it copied and leaves the
// machine as it was. A large file in the previous installation keeps the
// copy going; setup is held while Cancel is clicked, so that the click comes
// while the copy still runs.
TEST_F(SetupWindow, CancelDuringTheBackupLeavesTheMachineAsItWas)
{
    InstallOldSample();
    constexpr uintmax_t kBig = uintmax_t{256} << 20;
    const std::string big = machine_.Host(std::string(kTarget) + "\\big.bin");
    { std::ofstream(big, std::ios::binary); }
    std::filesystem::resize_file(big, kBig);
    const auto before = Snapshot();
    Launch();
    ToBackupPage();
    Press({"Return"});
    const std::string part = machine_.Host(std::string(kTarget) + "\\safety\\big.bin");
    ASSERT_TRUE(XSession::WaitFor([&] {
        std::error_code error;
        return std::filesystem::file_size(part, error) > 0 && !error;
    })) << RunLog();
    x_.Pause();
    const uintmax_t copied = std::filesystem::file_size(part);
    ClickCancel();
    x_.Resume();
    ASSERT_LT(copied, kBig) << "the copy ended before Cancel";
    Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_USER_CANCEL"))) << RunLog();
    Finish();
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\safety"));
    EXPECT_EQ(Installed(), "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0");
    EXPECT_EQ(ServiceState(), "running");
    ExpectSame(before, Snapshot());
}

// A confirmed Cancel during the upgrade's package calls ends as a failed
// upgrade does: every package whole at one version, the service running
// again, no upgrade folder, and the log naming each package's version before
// its last line, the cancel's result. The service's start by the new
// plug-in's package is held until the cancel is confirmed.
TEST_F(SetupWindow, CancelDuringTheUpgradeEndsAsAFailedUpgrade)
{
    InstallOldSample();
    const std::string hold = machine_.Root() + "/" + kvquorvexd::kHoldName;
    ASSERT_TRUE(PutHostFile(hold, "-install"));
    ForgetServiceCalls();
    Launch();
    // Licence, the settings kept, the summary.
    Press({"Return", "Tab", "space", "Return", "Return", "Return"});
    ASSERT_TRUE(XSession::WaitFor([&] { return ServiceCalls().find("-install") != std::string::npos; }))
        << ServiceCalls() << RunLog();
    ASSERT_TRUE(x_.WaitGone(Text("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_TITLE")));
    ClickCancel();
    Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    std::filesystem::remove(hold);
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_USER_CANCEL"))) << RunLog();
    Finish();
    const std::string log = RunLog();
    FPMResultList rows;
    ASSERT_EQ(FPM::Query(nullptr, &rows, nullptr), 0);
    ASSERT_EQ(rows.Count(), 4) << Installed();
    for (int32_t i = 0; i < rows.Count(); ++i) {
        const std::string line = std::string("Installed after the failure: ") + rows.GetAt(i)->name.GetBuffer()
            + " " + rows.GetAt(i)->version.GetBuffer() + "\n";
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    FPMResultList verified;
    EXPECT_EQ(FPM::Verify(nullptr, &verified, nullptr), 0);
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\upgrade"));
}

// Cancel, Escape and the close box alike, on every page before the install:
// each asks first, Enter answers No and keeps the page, and Yes ends the run
// as a cancel (the log's last line).
struct CloseCase {
    Way way;
    CancelCase page;
};

class SetupWindowClose : public SetupWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SetupWindowClose, AsksFirstWithNoTheDefault)
{
    const CloseCase& c = GetParam();
    Launch();
    if (!c.page.toPage.empty()) {
        Press(c.page.toPage);
        if (c.page.newDirectoryBox)
            Answer("SID_DIR_NOT_EXIST_TITLE", {"Return"});
        // The close box's message comes from another client than the keys,
        // so it may overtake them: it is sent once the page shows.
        ASSERT_TRUE(x_.WaitPainted(window_));
    }
    {
        SCOPED_TRACE("first");
        Ask(c.way);
        Answer("SID_GUI_WARNING_TITLE", {"Return"});
    }
    EXPECT_TRUE(x_.Running());
    {
        SCOPED_TRACE("second");
        Ask(c.way);
        Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    }
    ASSERT_TRUE(LogEndsWith(Text(c.page.result))) << RunLog();
    Finish();
}

std::vector<CloseCase> CloseCases()
{
    std::vector<CloseCase> cases;
    for (Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        for (const CancelCase& page : PagesBeforeTheInstall())
            cases.push_back({way, page});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupWindowClose, ::testing::ValuesIn(CloseCases()),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return WayName(info.param.way) + "_" + info.param.page.name;
                         });

// An upgrade of the old sample (6.0, its port 48123, a log of its own)
// through the window, keeping the settings or not, leaves the machine as the
// silent upgrade with the same choices leaves it, from the same machine. The
// settings page offers the previous port with new settings too, as the
// console does; the silent run takes it from its option.
struct UpgradeCase {
    const char* name;
    std::vector<std::string> silent;
    bool keep;
    bool logsKept;
    // The previous installation: the old sample (6.0), or the sample itself.
    bool over60 = true;
    // The packages afterwards, in database order: those the upgrade removed
    // come last.
    const char* installed = "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5";
};

class SetupWindowUpgrade : public SetupWindow, public ::testing::WithParamInterface<UpgradeCase> {
protected:
    // The wizard's pages from Previous to the result, by keyboard.
    void KeepSettings()
    {
        EXPECT_ON_SCREEN(x_, window_);
        Shot("setup-03-previous");
        Press({"Return"});
        Press({"Return"});
    }
    void NewSettings()
    {
        // Down moves the choice to the new settings; Continue goes on, and
        // the previous program group is taken again.
        Press({"Down", "Return"});
        Answer("SID_GUI_WARNING_TITLE", {"Return"});
        Press({"Return"});
        Answer("SID_GUI_INSTALL_GROUP_EXISTS", {"Return"});
        Press({"Return"});
        Shot("setup-06-backup");
        Press({"Return"});
    }
};

TEST_P(SetupWindowUpgrade, LeavesWhatTheSilentUpgradeLeaves)
{
    const UpgradeCase& c = GetParam();
    const std::string target = kTarget;
    if (c.over60)
        UseOldPackages();
    Run({"-s", "-p", "48123"});
    ASSERT_EQ(Installed(), c.over60 ? "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0"
                                    : "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
    Put(target + "\\logs\\old.log", "old");
    UseNewPackages();
    ForgetServiceCalls();
    TempMachine silent;
    ASSERT_NO_FATAL_FAILURE(CopyMachineTo(silent));

    Launch();
    Press({"Return", "Tab", "space", "Return"});
    if (c.keep)
        KeepSettings();
    else
        NewSettings();
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_SUCCESS"))) << RunLog();
    Finish();
    EXPECT_EQ(Installed(), c.installed);
    EXPECT_EQ(ReadFile(target + "\\httpd.ini"), "[httpd settings]\nPortNumber=48123\n\n");
    EXPECT_EQ(Exists(target + "\\logs\\old.log"), c.logsKept);
    EXPECT_EQ(ServiceState(), "running");
    const auto afterWindow = Snapshot();

    silent.Activate();
    Run(c.silent);
    EXPECT_TRUE(EndsWith(GetFile((target + "\\qvxinstall.log").c_str()), Text("SID_INSTALL_SUCCESS") + "\n"));
    const auto afterSilent = Snapshot(silent.Root());
    machine_.Activate();
    ExpectSameTrees(afterWindow, afterSilent);
}

INSTANTIATE_TEST_SUITE_P(Settings, SetupWindowUpgrade,
                         ::testing::Values(UpgradeCase{"Kept", {"-s"}, true, true},
                                           UpgradeCase{"New", {"-s", "-n", "-p", "48123"}, false, false},
                                           UpgradeCase{"NewOver65", {"-s", "-n", "-p", "48123"}, false, false, false,
                                                       "qvxruntime=6.5;qvxreports=6.5;qvxplugin=6.5;qvxsystem=6.5"}),
                         [](const ::testing::TestParamInfo<UpgradeCase>& info) {
                             return std::string(info.param.name);
                         });


// A finish that fails (the setup program cannot be copied into the target:
// a directory holds its name) ends the window's install as it ends the
// silent one: a failure, rolled back, the same machine afterwards.
TEST_F(SetupWindow, AFailedFinishIsRolledBackAsInTheSilentRun)
{
    Put(std::string(kTarget) + "\\setup.exe\\kept.txt", "kept");
    TempMachine silent;
    ASSERT_NO_FATAL_FAILURE(CopyMachineTo(silent));

    Launch();
    Press({"Return", "Tab", "space", "Return"});
    ASSERT_TRUE(x_.WaitPainted(window_));
    Press({"Return"});
    Answer("SID_DIR_NOT_EMPTY_TITLE", {"alt+y"});
    Press({"Return"});
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_MAKE_DIR"))) << RunLog();
    Finish();
    EXPECT_EQ(Installed(), "");
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\setup.exe\\kept.txt"), "kept");
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\VERSION"));
    const auto afterWindow = Snapshot();

    silent.Activate();
    Run({"-s"});
    EXPECT_TRUE(EndsWith(GetFile(kLog), Text("SID_INSTALL_MAKE_DIR") + "\n")) << GetFile(kLog);
    const auto afterSilent = Snapshot(silent.Root());
    machine_.Activate();
    ExpectSameTrees(afterWindow, afterSilent);
}

// The uninstall wizard, run from the target as its uninstall entry runs it,
// leaves the machine as the silent uninstall of the same kind leaves it: the
// same packages gone, VERSION deleted, the same files left for the restart.
struct WindowUninstallCase {
    const char* name;
    bool complete;
    std::vector<std::string> silent;
    const char* end;      // the key that ends the result page
    const char* restart;  // the answer to the restart offer
};

class SetupWindowUninstall : public SetupWindow, public ::testing::WithParamInterface<WindowUninstallCase> {};

TEST_P(SetupWindowUninstall, LeavesWhatTheSilentUninstallLeaves)
{
    const WindowUninstallCase& c = GetParam();
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    ForgetServiceCalls();
    TempMachine silent;
    ASSERT_NO_FATAL_FAILURE(CopyMachineTo(silent));

    ASSERT_NO_FATAL_FAILURE(LaunchUninstall());
    if (c.complete) {
        Press({"Down", "Return"});
        Answer("SID_GUI_WARNING_TITLE", {"Return"});
    } else {
        Press({"Return"});
    }
    ASSERT_TRUE(LogEndsWith(Text("SID_UNINSTALL_SUCCESS"))) << RunLog();
    ASSERT_TRUE(x_.WaitPainted(window_));
    // Finish, or Escape: either offers the restart.
    Press({c.end});
    const unsigned long offer = Box("SID_GUI_UNINSTALL_REBOOT_REQUIRED");
    ASSERT_NE(offer, 0u);
    x_.Keys(offer, {c.restart});
    int code = -1;
    EXPECT_TRUE(x_.WaitExit(20, &code)) << "setup did not end";
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\VERSION"));
    const auto afterWindow = Snapshot();

    silent.Activate();
    RunProgram(std::string(kTarget) + "\\setup.exe", c.silent);
    EXPECT_TRUE(EndsWith(GetFile(kLog), Text("SID_UNINSTALL_SUCCESS") + "\n")) << GetFile(kLog);
    const auto afterSilent = Snapshot(silent.Root());
    machine_.Activate();
    ExpectSameTrees(afterWindow, afterSilent);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetupWindowUninstall,
                         ::testing::Values(WindowUninstallCase{"Standard", false, {"-s", "-r"}, "Return", "Escape"},
                                           WindowUninstallCase{"Complete", true, {"-s", "-r", "all", "-f"}, "Escape",
                                                               "Return"}),
                         [](const ::testing::TestParamInfo<WindowUninstallCase>& info) {
                             return std::string(info.param.name);
                         });

// The uninstall's please-wait box is up and painted while the wait it
// announces lasts (the service's stop is held), centred over the wizard in a
// dialog's plain frame: transient for the wizard, of a fixed size, with no
// minimise or maximise; it goes once the removal's bar moves.
class SetupWindowUninstallWait : public SetupWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(SetupWindowUninstallWait, BoxShowsWhileTheWaitLasts)
{
    UseLanguage(GetParam());
    Run({"-s", "-l", GetParam()});
    ASSERT_TRUE(EndsWith(RunLog(), Text("SID_INSTALL_SUCCESS") + "\n")) << RunLog();
    const std::string hold = machine_.Root() + "/" + kvquorvexd::kHoldName;
    ASSERT_TRUE(PutHostFile(hold, "-stop"));
    ForgetServiceCalls();
    ASSERT_NO_FATAL_FAILURE(LaunchUninstall({"-l", GetParam()}));
    Press({"Return"});
    ASSERT_TRUE(XSession::WaitFor([&] { return ServiceCalls().find("-stop") != std::string::npos; }))
        << ServiceCalls() << RunLog();
    const unsigned long box = x_.WaitWindow(Text("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_TITLE"), 5);
    EXPECT_NE(box, 0u) << "no box while the service's stop is held";
    if (box != 0) {
        // Its icon and text: more than the ground's colour and the text's.
        EXPECT_GT(x_.Colours(box), 2) << "the box is not painted";
        const std::string frame = x_.Frame(box);
        EXPECT_EQ(frame.find("transient=" + std::to_string(window_) + " "), 0u) << frame;
        const size_t functionsAt = frame.find("functions=");
        const size_t decorationsAt = frame.find("decorations=");
        ASSERT_NE(functionsAt, std::string::npos) << frame;
        ASSERT_NE(decorationsAt, std::string::npos) << frame;
        const long functions = std::stol(frame.substr(functionsAt + 10));
        const long decorations = std::stol(frame.substr(decorationsAt + 12));
        // Motif: functions 8 minimise, 16 maximise; decorations 32, 64.
        EXPECT_TRUE(functions != -1 && (functions & (8 | 16)) == 0) << frame;
        EXPECT_TRUE(decorations == -1 || (decorations & (32 | 64)) == 0) << frame;
        EXPECT_NE(frame.find(" fixed=1"), std::string::npos) << frame;
        int w[4] = {};
        int b[4] = {};
        ASSERT_TRUE(x_.Geometry(window_, w));
        ASSERT_TRUE(x_.Geometry(box, b));
        EXPECT_LE(std::abs((b[0] + b[2] / 2) - (w[0] + w[2] / 2)), 2) << b[0] << "," << b[1];
        EXPECT_LE(std::abs((b[1] + b[3] / 2) - (w[1] + w[3] / 2)), 2) << b[0] << "," << b[1];
        Shot(std::string("uninstall-") + GetParam() + "-wait");
    }
    std::filesystem::remove(hold);
    EXPECT_TRUE(x_.WaitGone(Text("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_TITLE")));
    ASSERT_TRUE(LogEndsWith(Text("SID_UNINSTALL_SUCCESS"))) << RunLog();
    ASSERT_TRUE(x_.WaitPainted(window_));
    Press({"Return"});
    const unsigned long offer = Box("SID_GUI_UNINSTALL_REBOOT_REQUIRED");
    if (offer != 0)
        x_.Keys(offer, {"Escape"});
    int code = -1;
    EXPECT_TRUE(x_.WaitExit(20, &code)) << "setup did not end";
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupWindowUninstallWait, ::testing::Values("en", "ja", "ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The uninstall wizard's first page: Cancel, Escape and the close box ask
// first, No the default; Yes ends the run as a cancel, its result in the log,
// the product untouched.
class SetupWindowUninstallClose : public SetupWindow, public ::testing::WithParamInterface<Way> {};

TEST_P(SetupWindowUninstallClose, AsksFirstWithNoTheDefault)
{
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const auto before = Snapshot();
    ASSERT_NO_FATAL_FAILURE(LaunchUninstall());
    Ask(GetParam());
    Answer("SID_GUI_WARNING_TITLE", {"Return"});
    EXPECT_TRUE(x_.Running());
    Ask(GetParam());
    Answer("SID_GUI_WARNING_TITLE", {"alt+y"});
    ASSERT_TRUE(LogEndsWith(Text("SID_UNINSTALL_USER_CANCEL"))) << RunLog();
    ASSERT_TRUE(x_.WaitPainted(window_));
    Finish();
    EXPECT_EQ(ServiceState(), "running");
    // The library writes its trace settings beside the program it runs in.
    auto after = Snapshot();
    after.erase("drive_c/Program Files/KV Quorvane/kvtrace.ini");
    ExpectSame(before, after);
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupWindowUninstallClose, ::testing::Values(Way::Cancel, Way::Escape, Way::CloseBox),
                         [](const ::testing::TestParamInfo<Way>& info) { return WayName(info.param); });

}  // namespace
