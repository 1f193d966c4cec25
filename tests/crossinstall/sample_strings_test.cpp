#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// key -> text of every "SID_...=" line.
std::map<std::string, std::string> Entries(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(Slurp(path));
    std::string line;
    std::regex entry("(SID_[A-Za-z0-9_]+)=(.*)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, entry)) {
            EXPECT_EQ(entries.count(m[1]), 0u) << path << ": " << m[1] << " twice";
            entries[m[1]] = m[2];
        }
    }
    return entries;
}

// The test string file stands for the sample one in exact checks: both hold
// the same keys, and the test texts are the keys themselves.
TEST(SampleStrings, TheTestStringFileHasTheSampleKeysAsTexts)
{
    auto sample = Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc");
    auto test = Entries(std::string(KVQ_CROSSINSTALL_DATA) + "/setup_en.loc");
    ASSERT_FALSE(sample.empty());
    std::set<std::string> sampleKeys, testKeys;
    for (const auto& e : sample) {
        sampleKeys.insert(e.first);
        // Only the help text has empty lines.
        if (e.first.rfind("SID_CMD_HELP", 0) != 0) {
            EXPECT_FALSE(e.second.empty()) << e.first;
        }
    }
    for (const auto& e : test) {
        testKeys.insert(e.first);
        EXPECT_EQ(e.second, e.first);
    }
    EXPECT_EQ(sampleKeys, testKeys);
    for (int i = 1; i <= 26; ++i)
        EXPECT_EQ(sample.count("SID_CMD_HELP" + std::to_string(i)), 1u) << i;
}

}  // namespace
