// The real setup window as a person uses it: setup.exe without an interface
// option on a display server of its own (1024x768, no window manager),
// driven with keys and clicks. KVQ_SHOTS_DIR, when set, receives a picture of
// every page the runs pass (bash kvq.sh shots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sampleinstall.h"
#include "samplestrings.h"
#include "xsession.h"

namespace {

using Keys = std::vector<std::string>;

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

    void Press(const Keys& keys) { x_.Keys(window_, keys); }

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

    XSession x_;
    unsigned long window_ = 0;
    std::vector<sample::Entry> strings_;
};

// The whole window on the screen, on every page it shows.
#define EXPECT_ON_SCREEN(x, window)                                                         \
    do {                                                                                     \
        int g[4] = {};                                                                       \
        ASSERT_TRUE((x).Geometry(window, g));                                                \
        EXPECT_TRUE(g[0] >= 0 && g[1] >= 0 && g[0] + g[2] <= 1024 && g[1] + g[3] <= 768)     \
            << g[0] << "," << g[1] << " " << g[2] << "x" << g[3];                            \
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
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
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
    ASSERT_TRUE(LogEndsWith(Text(c.result))) << RunLog();
    Finish();
    auto after = Snapshot();
    // Made, empty, before any package call: the common-files directory by
    // the engine's start, the target once the settings were accepted.
    for (const char* made : {"drive_c/Program Files/KV Common Files", "drive_c/Program Files/KV Quorvane"}) {
        if (before.count(made) == 0 && after.count(made) != 0 && after[made] == "<dir>")
            after.erase(made);
    }
    ExpectSame(before, after);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SetupWindowCancel,
    ::testing::Values(CancelCase{"Welcome", {}, false, "SID_INSTALL_USER_CANCEL"},
                      CancelCase{"License", {"Return"}, false, "SID_INSTALL_FAIL_AGREEMENT"},
                      CancelCase{"InstallSettings", {"Return", "Tab", "space", "Return"}, false,
                                 "SID_INSTALL_USER_CANCEL"},
                      CancelCase{"InstallSummary", {"Return", "Tab", "space", "Return", "Return"}, true,
                                 "SID_INSTALL_USER_CANCEL"}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Escape and the close box ask first; No keeps the page, Yes ends the run
// as Cancel does.
class SetupWindowClose : public SetupWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(SetupWindowClose, AsksFirst)
{
    const bool closeBox = GetParam();
    const auto close = [&] {
        if (!closeBox) {
            Press({"Escape"});
            return;
        }
        // Now and then the toolkit drops a close message (seen in the
        // window's first moments and right after a box went, under load);
        // it is sent again while no box is up.
        for (int tries = 0; tries < 20 && x_.Running(); ++tries) {
            x_.Close(window_);
            if (x_.WaitWindow(Text("SID_GUI_WARNING_TITLE"), 1) != 0)
                break;
        }
    };
    Launch();
    // The close box's message comes from another client than the keys, so
    // it may overtake them: it is sent with no keys on their way.
    if (!closeBox)
        Press({"Return", "Tab", "space", "Return"});
    {
        SCOPED_TRACE("first close");
        close();
        Answer("SID_GUI_WARNING_TITLE", {"Escape"});
    }
    EXPECT_TRUE(x_.Running());
    {
        SCOPED_TRACE("second close");
        close();
        Answer("SID_GUI_WARNING_TITLE", {"Return"});
    }
    ASSERT_TRUE(LogEndsWith(Text("SID_INSTALL_USER_CANCEL"))) << RunLog();
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupWindowClose, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CloseBox" : "Escape");
                         });

}  // namespace
