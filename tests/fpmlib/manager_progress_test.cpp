// What an install tells its progress sink: the payload's stage moves with
// the bytes of the package files, through each package and from one to the
// next, so that a large package does not hold the bar still.
#include "managerfixture.h"

#include <cstdint>
#include <random>

#include "ccprogress.h"
#include "fpmcodes.h"
#include "platfile.h"

namespace {

// Records the steps of the payload's stage (the sixth): their amounts, and
// where the stage stood at each step of 0 (the cancel's check before a package).
class PayloadSteps : public CcProgress {
public:
    bool SetFlag(bool) override { return true; }
    bool GetFlag() override { return false; }
    bool IsCancelled() override { return false; }
    bool SetStages(const int32_t*, int32_t) override { return true; }
    bool SetStageLengths(const int32_t*, int32_t) override { return true; }
    bool SetCurrentStageLength(int32_t length) override
    {
        if (stage == kPayload)
            length_ = length;
        return true;
    }
    bool Notify(int32_t) override { return true; }
    bool Step(int32_t amount) override
    {
        if (stage != kPayload)
            return true;
        if (amount == 0)
            starts.push_back(done);
        else
            ++moves;
        done += amount;
        return true;
    }
    bool NextStage() override
    {
        ++stage;
        return true;
    }
    bool Reset() override { return true; }

    static constexpr int kPayload = 6;
    int stage = 1;
    int32_t length_ = -1;
    int32_t done = 0;
    int moves = 0;
    std::vector<int32_t> starts;
};

// Bytes that gzip cannot shrink, so that a package file is as large as its payload.
std::string Noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST_F(ManagerTest, ThePayloadStageCountsThePackageFilesBytes)
{
    const std::string big = Package("big.fpm", {"big", "1.0", {{"big.bin", Noise(3 << 20, 1)}}});
    const std::string small = Package("small.fpm", {"small", "1.0", {{"small.bin", Noise(1 << 20, 2)}}});
    const auto units = [&](const std::string& file) {
        plat::FileInfo info;
        EXPECT_EQ(plat::Stat(file.c_str(), info), 0) << file;
        return static_cast<int32_t>((info.size + 1023) / 1024);
    };
    PayloadSteps progress;
    ASSERT_EQ(Install({big, small}, &progress), FPM_ERR_OK);
    EXPECT_EQ(progress.length_, units(big) + units(small));
    EXPECT_EQ(progress.done, progress.length_);
    // The second package starts where the first one's bytes end, and each
    // moves the stage many times on its way.
    EXPECT_EQ(progress.starts, (std::vector<int32_t>{0, units(big)}));
    EXPECT_GT(progress.moves, 16);
}

}  // namespace
