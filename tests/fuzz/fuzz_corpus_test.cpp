// Each fuzz target's entry on every input it has been given to start from
// and every input that once made it fail, so that a fixed finding stays
// fixed in the normal builds too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzentry.h"
#include "tempmachine.h"

namespace {

namespace fs = std::filesystem;

// The files of the target's seeds (built), corpus and crashes (checked in).
std::vector<fs::path> Inputs(const std::string& target)
{
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(KVQ_FUZZ_SEEDS) / target, fs::path(KVQ_FUZZ_SOURCE) / "corpus" / target,
                               fs::path(KVQ_FUZZ_SOURCE) / "crashes" / target}) {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
            if (e.is_regular_file())
                files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzCorpus : public ::testing::TestWithParam<kvqfuzz::Target> {};

TEST_P(FuzzCorpus, EveryInputPasses)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    const std::vector<fs::path> inputs = Inputs(GetParam().name);
    ASSERT_FALSE(inputs.empty()) << "no input for " << GetParam().name;
    for (const fs::path& input : inputs) {
        // A failing entry aborts the process: the last name shown is the input.
        std::fprintf(stderr, "%s: %s\n", GetParam().name, input.c_str());
        const std::string bytes = Bytes(input);
        GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(kvqfuzz::kTargets, kvqfuzz::kTargets + kvqfuzz::kTargetCount),
                         [](const ::testing::TestParamInfo<kvqfuzz::Target>& info) { return info.param.name; });

} // namespace
