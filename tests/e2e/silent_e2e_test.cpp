#include <gtest/gtest.h>

#include "setupfixture.h"

namespace {

using SilentInstall = SetupRun;

// The silent run hands the install to the engine's install run.
TEST_F(SilentInstall, RunsTheEnginesInstall)
{
    StageTestStrings();
    EXPECT_EQ(Run({"-s"}), "");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(),
              "Using OS locale.\n"
              "Proceeding with Silent Install ...\n"
              "The install run is not available yet;Failure\n");
}

} // namespace
