/*
 * Checks the log that FPMLog and FPM_LOG write on a temporary machine: the form of a line,
 * formatting, the length cap, rotation, links and concurrent writers. The tests log through the
 * real functions, then read the file from the host side and cut it into records. FPMHomePath,
 * which names files in the same directory, is checked last, including the error it logs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmlogreader.h"
#include "tempmachine.h"

namespace {

class FpmLogFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }

    std::string LogPath() { return FpmHomeFile(machine, "kvqfpm.log"); }
    // A failed ASSERT returns from this helper only; the calling test is marked failed but carries
    // on.
    void WriteHost(const std::string& path, const std::string& bytes)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(std::fclose(f), 0);
    }
    static std::string Stamp(time_t t)
    {
        struct tm local;
        char text[32];
        localtime_r(&t, &local);
        asctime_r(&local, text);
        // asctime_r gives text such as "Thu Jan  1 00:00:00 1970" with a line end; the first 19
        // characters stop before the year.
        return std::string(text, 19);
    }

    TempMachine machine;
};

TEST_F(FpmLogFile, LineIsStampSourceAndMessage)
{
    // The clock may pass to the next second during the call, so the stamp may match either
    // reading.
    const time_t before = std::time(nullptr);
    // The source path is logged without its directories, as fpmapi.cpp.
    FPMLog("src/fpm/fpmapi.cpp", 42, "FPM::Install(%s) Done %d\n", "list", 6);
    const time_t after = std::time(nullptr);

    const std::string text = FpmLogText(machine);
    const std::vector<FpmLogRecord> records = FpmParseLog(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].stamp == Stamp(before) || records[0].stamp == Stamp(after))
        << records[0].stamp;
    EXPECT_EQ(text.substr(19), " (fpmapi.cpp:42) FPM::Install(list) Done 6\n");
}

TEST_F(FpmLogFile, ArgumentsAreNotFormattedAgain)
{
    // The percent signs come from an argument, so they must reach the log as they are; a second
    // formatting pass would read arguments that were never given.
    FPM_LOG("Running %s\n", "%QVXROOT%\\bin\\step.exe %s %d");
    FPM_LOG("100%% done\n");
    FPM_LOG("FPM_ERR_BUSY");
    FPM_LOG("after\n");
    EXPECT_EQ(FpmLogMessages(machine),
              (std::vector<std::string>{"Running %QVXROOT%\\bin\\step.exe %s %d\n", "100% done\n",
                                        "FPM_ERR_BUSY", "after\n"}));
}

TEST_F(FpmLogFile, NullFormatWritesNothingAndLongMessagesAreCut)
{
    const char* none = nullptr;
    FPMLog(__FILE__, __LINE__, none);
    EXPECT_EQ(FpmLogText(machine), "");

    const std::string big(70000, 'x');
    // The formatted message has 70001 characters; the cut at 65536 also loses its line end.
    FPM_LOG("%s\n", big.c_str());
    const std::vector<std::string> messages = FpmLogMessages(machine);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string(65536, 'x'));
}

TEST_F(FpmLogFile, RotatesOnceLargerThanTheLimit)
{
    const std::string oldPath = LogPath() + ".old";
    WriteHost(oldPath, "older generation\n");
    // The size is tested before a message is written. At exactly 1000000 bytes "first" is still
    // appended, which takes the file over the limit, so "second" causes the rotation and replaces
    // the older .old file.
    WriteHost(LogPath(), std::string(1000000, 'a'));
    FPM_LOG("first\n");
    std::string log = FpmReadHostFile(LogPath());
    ASSERT_GT(log.size(), 1000000u);   // exactly the limit stays
    EXPECT_EQ(FpmReadHostFile(oldPath), "older generation\n");

    FPM_LOG("second\n");
    EXPECT_EQ(FpmLogMessages(machine), std::vector<std::string>{"second\n"});
    EXPECT_EQ(FpmReadHostFile(oldPath), log);
}

TEST_F(FpmLogFile, DoesNotFollowALinkInPlaceOfTheLog)
{
    const std::string target = machine.Root() + "/elsewhere.txt";
    WriteHost(target, "keep\n");
    ASSERT_EQ(::symlink(target.c_str(), LogPath().c_str()), 0);
    FPM_LOG("lost\n");
    EXPECT_EQ(FpmReadHostFile(target), "keep\n");
}

// Four writers of 100 lines must give 400 records. The %c picks up the character right after the
// number, so a line cut short or run into another fails the match.
TEST_F(FpmLogFile, LinesOfSeveralThreadsStayWhole)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                FPM_LOG("writer %d line %d\n", t, i);
        });
    for (std::thread& w : writers)
        w.join();
    const std::vector<FpmLogRecord> records = FpmParseLog(FpmLogText(machine));
    ASSERT_EQ(records.size(), 400u);
    for (const FpmLogRecord& r : records) {
        int t = -1;
        int i = -1;
        char end = 0;
        EXPECT_EQ(std::sscanf(r.message.c_str(), "writer %d line %d%c", &t, &i, &end), 3)
            << r.message;
        EXPECT_EQ(end, '\n');
    }
}

TEST_F(FpmLogFile, HomePathNamesFilesOfTheWindowsDirectory)
{
    CcString path;
    EXPECT_EQ(FPMHomePath("kvqfpm.db", &path), 0);
    EXPECT_STREQ(path.GetBuffer(), "C:\\WINDOWS\\kvqfpm.db");
    EXPECT_EQ(FPMHomePath("sub/kvqfpm.db", &path), 0);
    EXPECT_STREQ(path.GetBuffer(), "C:\\WINDOWS\\sub\\kvqfpm.db");
    EXPECT_TRUE(FpmLogMessages(machine).empty());

    // A marker value, to show that a failing call leaves the output alone.
    path = "unchanged";
    EXPECT_EQ(FPMHomePath(std::string(260, 'n').c_str(), &path), FPM_ERR_INTERNAL);
    EXPECT_STREQ(path.GetBuffer(), "unchanged");
    EXPECT_EQ(FpmLogMessages(machine), std::vector<std::string>{"FPM_ERR_INTERNAL\n"});
}

} // namespace
