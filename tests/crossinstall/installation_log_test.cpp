/*
 * Checks the stamp that opens the install log and how the log file is created when something
 * already sits under its name. FormatLogStamp is tested directly on fixed times, and the other
 * tests put an old file, a link or a directory at the log path before Make, because the
 * constructor opens the log. They pass -l en to keep the locale line out of the body.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include "ccstring.h"
#include "installlogstamp.h"
#include "stagedinstall.h"

namespace {

struct StampCase {
    int month, day, year, hour, minute;
    const char* text;
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.text;
}

class LogStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogStamp, HourUnpaddedMinuteTwoDigits)
{
    const StampCase& c = GetParam();
    struct tm t = {};
    // struct tm counts months from 0 and years from 1900, so 3/7/2024 is stored as month 2 and
    // year 124.
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_year = c.year - 1900;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    CcString out;
    FormatLogStamp(t, out);
    EXPECT_STREQ(out.GetBuffer(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Times, LogStamp,
                         ::testing::Values(StampCase{3, 7, 2024, 9, 5, "3/7/2024 9:05\n"},
                                           StampCase{12, 31, 2023, 14, 30, "12/31/2023 14:30\n"},
                                           StampCase{1, 1, 2025, 0, 0, "1/1/2025 0:00\n"},
                                           StampCase{6, 15, 2025, 23, 10, "6/15/2025 23:10\n"}));

using InstallLog = StagedInstall;

TEST_F(InstallLog, StartsWithTheDateLine)
{
    Installation* inst = Make({"-l", "en"});
    ASSERT_NE(inst->GetLogFile(), nullptr);
    // regex_match has to cover the whole file, so this also shows that nothing but the date line
    // is written at construction.
    EXPECT_TRUE(std::regex_match(ReadFile(kLog), std::regex("\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}\n")))
        << ReadFile(kLog);
}

TEST_F(InstallLog, AnOldLogIsReplacedNotAppendedTo)
{
    WriteFile(kLog, "old run\n");
    // The old log is made read-only, so merely opening it for writing would fail for an ordinary
    // user.
    std::filesystem::permissions(machine_.Host(kLog), std::filesystem::perms::owner_read);
    Make({"-l", "en"})->SetResultMessage(100);
    EXPECT_EQ(ReadFile(kLog).find("old run"), std::string::npos);
    EXPECT_EQ(LogBody(), "SID_INSTALL_SUCCESS\n");
}

TEST_F(InstallLog, ALinkUnderTheLogNameIsRemovedNotFollowed)
{
    WriteFile("C:\\victim.txt", "precious\n");
    const std::string victim = machine_.Host("C:\\victim.txt");
    // Mode 0400 serves as a marker: the check below would notice if the link's target were given
    // other permissions.
    chmod(victim.c_str(), 0400);
    std::filesystem::create_symlink(victim, machine_.Host(kLog));

    Make({"-l", "en"})->SetResultMessage(100);

    EXPECT_EQ(ReadFile("C:\\victim.txt"), "precious\n");
    struct stat st = {};
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_FALSE(std::filesystem::is_symlink(machine_.Host(kLog)));
    EXPECT_EQ(LogBody(), "SID_INSTALL_SUCCESS\n");
}

TEST_F(InstallLog, WithoutALogTheRunGoesOnAndWritesNothing)
{
    // A directory under the log's name makes the open fail, which leaves the log file pointer
    // null. Setting a message must still work then.
    std::filesystem::create_directories(machine_.Host(kLog));
    Installation* inst = Make({"-l", "en"});
    EXPECT_EQ(inst->GetLogFile(), nullptr);
    inst->SetResultMessage(118);
    EXPECT_STREQ(inst->GetResultMessage(), "SID_UNINSTALL_FAILURE");
    EXPECT_TRUE(std::filesystem::is_directory(machine_.Host(kLog)));
}

}  // namespace
