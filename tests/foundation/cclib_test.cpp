/*
 * The library layer is started and stopped, and its effects are watched through its globals, its
 * profile functions and the process locale. Starts are counted: the first one sets everything up,
 * later ones only add to the count, and the stop that matches the first start takes everything
 * down. Settings files are placed and read back through the fixture under drive paths.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "cclib.h"
#include "cclocale.h"
#include "ccmessagecatalog.h"
#include "ccnotificationregistry.h"
#include "ccprofile.h"
#include "ccstring.h"
#include "libmachine.h"

namespace {

class LibStartTest : public LibMachine {
protected:
    // True only with all three globals present; a single null one is enough for false.
    bool Running() const
    {
        return CcMessageCatalog() != nullptr && NotificationRegistry() != nullptr &&
               CcLocaleMutex() != nullptr;
    }
};

TEST_F(LibStartTest, StartsAndStopsUnderAReferenceCount)
{
    EXPECT_FALSE(Running());
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(Running());

    // Two starts are outstanding, so this stop lowers the count to one and must leave the globals
    // and the assert setting as they are.
    EXPECT_EQ(CcLibTerm(), 1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(TraceAssertsEnabled(), 1);

    EXPECT_EQ(CcLibTerm(), 1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(TraceAssertsEnabled(), 0);

    // One stop too many does nothing; the next start starts afresh.
    EXPECT_EQ(CcLibTerm(), 1);
    EXPECT_FALSE(Running());
    // The stops above went straight to CcLibTerm, so the fixture's own count is set back by hand
    // before it starts the layer again.
    starts_ = 0;
    ASSERT_EQ(Start(), 1);
    EXPECT_TRUE(Running());
}

TEST_F(LibStartTest, OnlyTheFirstStartReadsTheTraceSettings)
{
    ASSERT_EQ(Start(), 1);
    Put("C:\\dist\\kvtrace.ini", "[trace settings]\ntracesEnabled=off\n");
    ASSERT_EQ(Start(), 1);
    // The file now says off, yet the setting stays on: the second start neither reads the file
    // nor, as the next check shows, rewrites it.
    EXPECT_EQ(TraceTracesEnabled(), 1);
    EXPECT_EQ(Get("C:\\dist\\kvtrace.ini"), "[trace settings]\ntracesEnabled=off\n");
}

TEST_F(LibStartTest, ProfileInterfaceWorksOnlyWhileRunning)
{
    ASSERT_EQ(Start(), 1);
    const char* file = "C:\\dist\\settings.ini";
    ASSERT_EQ(CcIniWriteString("Net", "Port", "8000", file), 1);
    // The section name is stored in lower case while the key keeps its spelling.
    EXPECT_EQ(Get(file), "[net]\nPort=8000\n\n");
    Stop();
    CcString value;
    EXPECT_EQ(CcIniReadString("Net", "Port", "none", value, file), 0);
    EXPECT_EQ(CcIniWriteString("Net", "Port", "9000", file), 0);
    EXPECT_EQ(Get(file), "[net]\nPort=8000\n\n");
}

TEST_F(LibStartTest, LocaleIsTheUsersAndItsSettingsFileBesideTheProgram)
{
    // Starting from "C" ensures that "C.UTF-8" can only come from the environment during Start.
    std::setlocale(LC_ALL, "C");
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because the setenv below may invalidate the pointer from getenv.
    const std::string savedText = saved ? saved : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const int started = Start();
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    if (saved)
        ::setenv("LC_ALL", savedText.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    // Locale and environment are restored before the assertions, since a failing ASSERT leaves the
    // test at once and would carry the changes into later tests.
    std::setlocale(LC_ALL, "C");

    ASSERT_EQ(started, 1);
    EXPECT_EQ(locale, "C.UTF-8");
    EXPECT_STREQ(CcLocaleIniPath(), "C:\\dist\\kvlocale.ini");
    Stop();
    EXPECT_EQ(CcLocaleMutex(), nullptr);
}

TEST(LibInfo, FillsAllButTheFirstField)
{
    // The -7 is a marker that shows the first field is not written.
    int32_t record[5] = {-7, 0, 0, 0, 0};
    CcLibInfo(record);
    EXPECT_EQ(record[0], -7);
    EXPECT_EQ(record[1], 3);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[3], 1696);
    EXPECT_EQ(record[4], 2);
}

} // namespace
