// The walker that holds the directories it reached: what it holds never
// lends a way through a link that a fresh walk would refuse, after its own
// removals and renames, for a call with another root, or past its limit.
#include <gtest/gtest.h>

#include <string>

#include "machinefile.h"
#include "outsidedir.h"
#include "platbelow.h"
#include "platbelowwalk.h"
#include "platdir.h"
#include "tempmachine.h"

namespace {

constexpr const char* kWalkRoot = "C:\\app";

class BelowWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        ASSERT_TRUE(out.Ok());
        ASSERT_EQ(plat::MakeDir(kWalkRoot), 0);
        ASSERT_EQ(plat::MakeDir("C:\\app\\sub"), 0);
        ASSERT_TRUE(PutFile("C:\\app\\sub\\x", "inside"));
        before = out.Listing();
    }
    // The link to outside in place of C:\app\sub.
    void PlantLink() { ASSERT_EQ(plat::Symlink(out.Path().c_str(), "C:\\app\\sub"), 0); }

    TempMachine machine;
    OutsideDir out{{{"x", "outside"}}};
    std::string before;
    plat::BelowWalk walk;
    plat::FileInfo info;
};

// The walker's own removal or move of a directory it holds drops it (and
// what it holds below it): a link made in its place is met as a link.
TEST_F(BelowWalkTest, ItsOwnChangesDropWhatTheyRemovedOrMoved)
{
    struct Case {
        const char* label;
        bool (*clear)(plat::BelowWalk& walk);
    };
    const Case cases[] = {
        {"remove dir", [](plat::BelowWalk& w) {
             return w.Remove(kWalkRoot, "C:\\app\\sub\\x") == 0 && w.RemoveDir(kWalkRoot, "C:\\app\\sub") == 0;
         }},
        {"rename", [](plat::BelowWalk& w) { return w.Rename(kWalkRoot, "C:\\app\\sub", "C:\\app\\moved", false) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(walk.LStat(kWalkRoot, "C:\\app\\sub\\x", info), 0);
        ASSERT_TRUE(c.clear(walk));
        PlantLink();
        EXPECT_EQ(walk.LStat(kWalkRoot, "C:\\app\\sub\\x", info), -1);
        EXPECT_EQ(errno, plat::kErrThroughLink);
        EXPECT_EQ(walk.Open(kWalkRoot, "C:\\app\\sub\\new", plat::kOpenWrite | plat::kOpenCreate), -1);
        EXPECT_EQ(errno, plat::kErrThroughLink);
        EXPECT_EQ(out.Listing(), before);
        // Back to the start for the next case.
        ASSERT_EQ(plat::Remove("C:\\app\\sub"), 0);
        ASSERT_EQ(plat::MakeDir("C:\\app\\sub"), 0);
        ASSERT_TRUE(PutFile("C:\\app\\sub\\x", "inside"));
        plat::Remove("C:\\app\\moved\\x");
        plat::RemoveDir("C:\\app\\moved");
        walk.Forget();
    }
}

// A directory held after a call whose root made a link on the way exempt
// serves only calls with that exemption: without the root the link stops
// the walk.
TEST_F(BelowWalkTest, WhatARootExemptedIsNotLentToACallWithoutIt)
{
    ASSERT_EQ(plat::Symlink("C:\\app", "C:\\via"), 0);
    ASSERT_EQ(walk.LStat("C:\\via\\sub", "C:\\via\\sub\\x", info), 0);
    EXPECT_EQ(walk.LStat(nullptr, "C:\\via\\sub\\x", info), -1);
    EXPECT_EQ(errno, plat::kErrThroughLink);
    EXPECT_EQ(walk.LStat("C:\\other", "C:\\via\\sub\\x", info), -1);
    EXPECT_EQ(errno, plat::kErrThroughLink);
    EXPECT_EQ(walk.LStat("C:\\via\\sub", "C:\\via\\sub\\x", info), 0);
}

// After Forget a link planted since is met; more directories than the
// walker holds, and renames between two of them, still act where they must.
TEST_F(BelowWalkTest, ForgetAndMoreDirectoriesThanItHolds)
{
    ASSERT_EQ(walk.LStat(kWalkRoot, "C:\\app\\sub\\x", info), 0);
    ASSERT_EQ(plat::Remove("C:\\app\\sub\\x"), 0);
    ASSERT_EQ(plat::RemoveDir("C:\\app\\sub"), 0);
    PlantLink();
    walk.Forget();
    EXPECT_EQ(walk.Remove(kWalkRoot, "C:\\app\\sub\\x"), -1);
    EXPECT_EQ(errno, plat::kErrThroughLink);
    EXPECT_EQ(out.Listing(), before);

    const int dirs = static_cast<int>(plat::BelowWalk::kHeldDirs) * 2 + 3;
    auto dir = [](int i) { return std::string("C:\\app\\d") + std::to_string(i); };
    for (int i = 0; i < dirs; ++i) {
        ASSERT_EQ(walk.MakeDir(kWalkRoot, dir(i).c_str()), 0);
        ASSERT_TRUE(PutFile((dir(i) + "\\f").c_str(), std::to_string(i)));
    }
    // Each file moves one directory on, the last one to the first.
    for (int i = dirs - 1; i >= 0; --i) {
        const std::string from = dir(i) + "\\f";
        const std::string to = dir((i + 1) % dirs) + "\\g";
        ASSERT_EQ(walk.Rename(kWalkRoot, from.c_str(), to.c_str(), false), 0) << i;
    }
    for (int i = 0; i < dirs; ++i) {
        EXPECT_EQ(GetFile((dir((i + 1) % dirs) + "\\g").c_str()), std::to_string(i));
        EXPECT_EQ(walk.LStat(kWalkRoot, (dir(i) + "\\f").c_str(), info), -1);
    }
}

} // namespace
