/*
 * Checks the one-line system description against versions set on the test machine, and that the
 * tick counter moves on.
 */
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "ccosinfo.h"
#include "machinefiles.h"

namespace {

class CcOsInfo : public MachineFiles {};

TEST_F(CcOsInfo, DescribesTheMachinesVersion)
{
    struct Case {
        plat::WindowsFamily family;
        int major, minor, build;
        const char* servicePack;
        const char* line;
    };
    // The minor number is padded to two digits, so 5 and 1 give 5.01, and a build of 0 is left out
    // along with its brackets.
    const Case cases[] = {
        {plat::WindowsFamily::NT, 4, 0, 1381, "Service Pack 6",
         "WinNT 4.00 Service Pack 6 (1381), Intel"},
        {plat::WindowsFamily::NT, 5, 1, 2600, "", "WinNT 5.01 (2600), Intel"},
        {plat::WindowsFamily::NT, 6, 10, 0, "", "WinNT 6.10, Intel"},
        {plat::WindowsFamily::Win9x, 4, 0, 950, "B", "Win95 4.00 B (950), Intel"},
        {plat::WindowsFamily::Win9x, 4, 10, 0, "", "Win98 4.10, Intel"},
        // Win32s has no service-pack text.
        {plat::WindowsFamily::Win32s, 3, 10, 0, "ignored", "Windows3.1 (Win32s) 3.10, Intel"},
    };
    for (const Case& c : cases) {
        machine.SetFamily(c.family);
        machine.SetVersion(c.major, c.minor, c.build);
        machine.SetServicePack(c.servicePack);
        char buf[128];
        EXPECT_EQ(CcOsDescription(buf, sizeof buf), 0);
        EXPECT_STREQ(buf, c.line);
    }
}

TEST_F(CcOsInfo, FailuresAndSmallBuffers)
{
    // Twelve bytes hold eleven characters and the terminator, so the cut text ends in the space
    // after 5.01.
    char buf[12] = "junk";
    EXPECT_EQ(CcOsDescription(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "WinNT 5.01 ");   // cut to fit
    EXPECT_EQ(CcOsDescription(nullptr, 10), CC_OSINFO_ARGUMENT);
    machine.SetVersionQueryFails(true);
    EXPECT_EQ(CcOsDescription(buf, sizeof buf), CC_OSINFO_UNKNOWN);
    // The failed query empties the buffer, so the text of the first call cannot pass for an
    // answer.
    EXPECT_STREQ(buf, "");
}

TEST(CcTickCount, Advances)
{
    uint32_t a = CcTickCount();
    usleep(30000);
    // A start of 0xFFFFFFF0 and an end of 0x10 would still give 32.
    uint32_t elapsed = CcTickCount() - a;   // wraps as unsigned
    // The bounds leave room for a coarse clock below 30 ms and a busy machine above.
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

} // namespace
