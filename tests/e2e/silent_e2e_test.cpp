#include <gtest/gtest.h>

#include "setupfixture.h"

namespace {

using SilentInstall = SetupRun;

// The silent run hands the install to the engine, which stops at a
// distribution without an installation description.
TEST_F(SilentInstall, RunsTheEnginesInstall)
{
    StageTestStrings();
    EXPECT_EQ(Run({"-s"}), "");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(),
              "Using OS locale.\n"
              "Proceeding with Silent Install ...\n"
              "Checking system requirements;The system has at least Windows 2000;Success\n"
              "User has sufficient permissions for the install;"
              "Reading install.ini to retrieve package list...\n"
              "SID_INSTALL_NO_PACKAGES_ERR\n");
}

} // namespace
