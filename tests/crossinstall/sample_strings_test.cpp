#include <gtest/gtest.h>

#include <set>
#include <string>

#include "samplestrings.h"

namespace {

// The test string file stands for the sample one in exact checks: both hold
// the same keys, and the test texts are the keys themselves.
TEST(SampleStrings, TheTestStringFileHasTheSampleKeysAsTexts)
{
    auto sample = sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc");
    auto test = sample::Entries(std::string(KVQ_CROSSINSTALL_DATA) + "/setup_en.loc");
    ASSERT_FALSE(sample.empty());
    std::set<std::string> sampleKeys, testKeys;
    for (const auto& e : sample) {
        EXPECT_TRUE(sampleKeys.insert(e.first).second) << "setup_en.loc: " << e.first << " twice";
        // Only the help text has empty lines.
        if (e.first.rfind("SID_CMD_HELP", 0) != 0) {
            EXPECT_FALSE(e.second.empty()) << e.first;
        }
    }
    for (const auto& e : test) {
        EXPECT_TRUE(testKeys.insert(e.first).second) << "test setup_en.loc: " << e.first << " twice";
        EXPECT_EQ(e.second, e.first);
    }
    EXPECT_EQ(sampleKeys, testKeys);
    for (int i = 1; i <= sample::kHelpLines; ++i)
        EXPECT_EQ(sampleKeys.count(sample::HelpKey(i)), 1u) << i;
}

}  // namespace
