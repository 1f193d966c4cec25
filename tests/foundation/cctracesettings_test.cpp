/*
 * Starts the library on a fresh machine for each test and checks which ini file supplies the trace
 * settings, what text start-up writes back, and what the trace getters then report. Tests plant
 * files with Put, call Start, then compare both the files and the getters. The chosen ini path
 * outlives a stop of the library, so the base fixture forgets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ccpath.h"
#include "cctracesettings.h"
#include "libmachine.h"

namespace {

const char* const kTraceProgramIni = "C:\\dist\\kvtrace.ini";
const char* const kRootIni = "C:\\kvtrace.ini";

// Expected file text after start-up, compared byte for byte: lower-case section name, three keys
// in this order and a blank line at the end.
std::string Settings(const std::string& asserts, const std::string& log,
                     const std::string& traces)
{
    return "[trace settings]\nassertsEnabled=" + asserts + "\ntraceLogfile=" + log +
           "\ntracesEnabled=" + traces + "\n\n";
}

class TraceSettingsTest : public LibMachine {};

TEST_F(TraceSettingsTest, FirstRunWritesTheDefaultsBesideTheProgram)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Get(kTraceProgramIni), Settings("on", "C:\\dist\\kvtrace.log", "on"));
    EXPECT_EQ(Get(kRootIni), "<missing>");
    EXPECT_EQ(TraceAssertsEnabled(), 1);
    EXPECT_EQ(TraceTracesEnabled(), 1);
    EXPECT_STREQ(TraceCurrentLogPath(), "C:\\dist\\kvtrace.log");

    Stop();
    // The file still says "on" here; the getters follow the running library, so both switches read
    // 0 after the stop.
    EXPECT_EQ(TraceAssertsEnabled(), 0);
    EXPECT_EQ(TraceTracesEnabled(), 0);
}

TEST_F(TraceSettingsTest, AFileInTheRootOfDriveCWins)
{
    Put(kRootIni, "[Trace Settings]\ntracesEnabled=off\n");
    Put(kTraceProgramIni, "[Trace Settings]\ntracesEnabled=on\n");
    ASSERT_EQ(Start(), 1);
    // The root file held one key. Start-up keeps its "off", adds the two missing defaults and
    // rewrites the header in lower case, while the file beside the program stays byte for byte as
    // it was.
    EXPECT_EQ(Get(kRootIni), Settings("on", "C:\\dist\\kvtrace.log", "off"));
    EXPECT_EQ(Get(kTraceProgramIni), "[Trace Settings]\ntracesEnabled=on\n");
    EXPECT_EQ(TraceTracesEnabled(), 0);
}

TEST_F(TraceSettingsTest, LogPathPrefersSettingThenRootOfDriveC)
{
    // An empty file is enough: its existence in the root makes it the log when no setting names
    // one.
    Put("C:\\kvtrace.log", "");
    ASSERT_EQ(Start(), 1);
    EXPECT_STREQ(TraceCurrentLogPath(), "C:\\kvtrace.log");
    Stop();

    // The root log still exists at this second start, so getting the D: path proves that the
    // setting outranks it. Forward slashes become backslashes in both the path and the rewritten
    // file.
    Put(kTraceProgramIni, "[trace settings]\ntraceLogfile=D:/logs/trace.txt\n");
    ASSERT_EQ(Start(), 1);
    EXPECT_STREQ(TraceCurrentLogPath(), "D:\\logs\\trace.txt");
    EXPECT_EQ(Get(kTraceProgramIni), Settings("on", "D:\\logs\\trace.txt", "on"));
}

struct SwitchCase {
    const char* written;
    int on;
    const char* rewritten;
};

class TraceSwitchTest : public LibMachine, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TraceSwitchTest, ReadsAndRewritesBothSwitches)
{
    const SwitchCase& c = GetParam();
    Put(kTraceProgramIni, std::string("[Trace Settings]\nassertsEnabled=") + c.written +
                               "\ntracesEnabled=" + c.written + "\n");
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(TraceAssertsEnabled(), c.on);
    EXPECT_EQ(TraceTracesEnabled(), c.on);
    EXPECT_EQ(Get(kTraceProgramIni), Settings(c.rewritten, "C:\\dist\\kvtrace.log", c.rewritten));
}

// "on", "true" and "1" switch on whatever their case, and the other values tried switch off. "10"
// shows that the whole value is compared, not its first character.
INSTANTIATE_TEST_SUITE_P(Values, TraceSwitchTest,
                         ::testing::Values(SwitchCase{"on", 1, "on"}, SwitchCase{"TRUE", 1, "on"},
                                           SwitchCase{"1", 1, "on"}, SwitchCase{"On", 1, "on"},
                                           SwitchCase{"yes", 0, "off"}, SwitchCase{"off", 0, "off"},
                                           SwitchCase{"", 0, "off"}, SwitchCase{"10", 0, "off"}));

TEST_F(TraceSettingsTest, SettingsPathIsChosenOnce)
{
    CcPath first;
    TraceIniPath(first);
    EXPECT_STREQ(first.FullPath(), kTraceProgramIni);
    // This file would win a first lookup, but the path has already been chosen and is kept.
    Put(kRootIni, "");
    CcPath second;
    TraceIniPath(second);
    EXPECT_STREQ(second.FullPath(), kTraceProgramIni);
}

TEST_F(TraceSettingsTest, UnwritableDirectoryKeepsTheSettingsInMemory)
{
    // The program's directory is a regular file's child: nothing can be made there.
    Put("C:\\blocked", "");
    machine.SetModuleDir("C:\\blocked\\dist\\");
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(TraceAssertsEnabled(), 1);
    EXPECT_EQ(TraceTracesEnabled(), 1);
    EXPECT_STREQ(TraceCurrentLogPath(), "C:\\blocked\\dist\\kvtrace.log");
}

} // namespace
