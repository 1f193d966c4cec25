/*
 * Sets up simulated Windows machines and checks the descriptor text FPMPlatform makes from them,
 * then which patterns that text matches. The machine must be configured before a descriptor is
 * constructed, because the constructor reads it. One table varies the machine, including ones that
 * give no descriptor, and another varies the pattern against a fixed machine. A last test covers
 * the shared instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "fpmplatform.h"
#include "tempmachine.h"

namespace {

struct MachineCase {
    plat::WindowsFamily family;
    int major;
    int minor;
    bool queryFails;
    // Kept apart from text because the two can disagree: MakeText may succeed with a text that the
    // descriptor then cannot split.
    int makeText;          // what MakeText returns
    const char* text;      // the descriptor's text, null when it has none
};

void PrintTo(const MachineCase& c, std::ostream* os)
{
    *os << plat::FamilyName(c.family) << ' ' << c.major << '.' << c.minor
        << (c.queryFails ? " (query fails)" : "");
}

class FpmPlatformText : public ::testing::TestWithParam<MachineCase> {};

TEST_P(FpmPlatformText, FollowsTheMachineVersion)
{
    const MachineCase& c = GetParam();
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    machine.SetFamily(c.family);
    machine.SetVersion(c.major, c.minor);
    machine.SetVersionQueryFails(c.queryFails);

    FPMPlatform platform;
    CcString text;
    EXPECT_EQ(platform.MakeText(&text), c.makeText);
    // Read after both the construction and the MakeText call, so the log covers the two together:
    // nothing on success, one message on failure.
    const std::vector<std::string> log = FpmLogMessages(machine);
    if (c.text != nullptr) {
        EXPECT_TRUE(platform.Status().IsOk());
        ASSERT_NE(platform.GetText(), nullptr);
        EXPECT_STREQ(platform.GetText(), c.text);
        EXPECT_TRUE(platform.Matches("*-*-*-*"));
        EXPECT_TRUE(log.empty());
    } else {
        // The descriptor reports FPM_ERR_INTERNAL whatever the cause, even where MakeText itself
        // says FPM_ERR_UNSUPPORTED. Without a text even the all-star pattern fails.
        EXPECT_EQ(platform.Status().Get(), FPM_ERR_INTERNAL);
        EXPECT_EQ(platform.GetText(), nullptr);
        EXPECT_FALSE(platform.Matches("*-*-*-*"));
        EXPECT_EQ(log, std::vector<std::string>{"FPM_ERR_INTERNAL\n"});
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, FpmPlatformText, ::testing::Values(
    MachineCase{plat::WindowsFamily::NT, 5, 1, false, 0, "win-nt-5.1-i386"},
    MachineCase{plat::WindowsFamily::NT, 5, 0, false, 0, "win-nt-5.0-i386"},
    MachineCase{plat::WindowsFamily::NT, 4, 0, false, 0, "win-nt-4.0-i386"},
    MachineCase{plat::WindowsFamily::Win9x, 4, 10, false, 0, "win-9x-98-i386"},
    MachineCase{plat::WindowsFamily::Win9x, 4, 90, false, 0, "win-9x-98-i386"},
    MachineCase{plat::WindowsFamily::Win9x, 4, 0, false, 0, "win-9x-95-i386"},
    MachineCase{plat::WindowsFamily::Win32s, 3, 10, false, FPM_ERR_UNSUPPORTED, nullptr},
    MachineCase{plat::WindowsFamily::NT, 5, 1, true, FPM_ERR_UNSUPPORTED, nullptr},
    // A version that puts a '-' into the text no longer splits into 4 parts.
    MachineCase{plat::WindowsFamily::NT, -1, 0, false, 0, nullptr}));

struct PatternCase {
    const char* pattern;
    bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << '"' << (c.pattern ? c.pattern : "(null)") << '"';
}

class FpmPlatformMatches : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FpmPlatformMatches, AgainstWindows2000)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    machine.SetVersion(5, 0, 2195);
    // A descriptor of its own, not the shared one, so it is sure to see the version set just
    // above.
    FPMPlatform platform;
    ASSERT_STREQ(platform.GetText(), "win-nt-5.0-i386");
    EXPECT_EQ(platform.Matches(GetParam().pattern), GetParam().matches);
}

// A pattern needs exactly four parts. Versions are compared piece by piece, so "5" accepts 5.0. A
// plus is not a minimum for the version as a whole: "4+" accepts 5.0, but "4.0+" does not. Null
// and empty patterns simply fail to match.
INSTANTIATE_TEST_SUITE_P(Patterns, FpmPlatformMatches, ::testing::Values(
    PatternCase{"win-nt-5.0-i386", true},
    PatternCase{"win-nt-*-i386", true},
    PatternCase{"win-nt-5-i386", true},
    PatternCase{"win-nt-4+-i386", true},
    PatternCase{"*-*-*-*", true},
    PatternCase{"win-nt-5.0.1-i386", true},     // only the shorter version's pieces count
    PatternCase{"win-nt-4.0+-i386", false},
    PatternCase{"win-nt-6-i386", false},
    PatternCase{"win-9x-*-i386", false},
    PatternCase{"win-nt-5.0", false},
    PatternCase{"win-nt-5.0-i386-x", false},
    PatternCase{"Win-nt-5.0-i386", false},      // byte for byte
    PatternCase{"win-nt-5.0-x86", false},
    PatternCase{"", false},
    PatternCase{nullptr, false}));

TEST(FpmCurrentPlatform, IsOneInstanceReadOnFirstUse)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    FPMPlatform& first = FPMCurrentPlatform();
    // Compares addresses, so a second descriptor with equal text would not pass.
    EXPECT_EQ(&first, &FPMCurrentPlatform());
    EXPECT_TRUE(first.Status().IsOk());
}

} // namespace
