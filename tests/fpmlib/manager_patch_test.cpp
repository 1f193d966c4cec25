// A base package, two patches over it and the unpatch that brings the
// base's bytes back.
#include "managerfixture.h"

#include "fpmcodes.h"

namespace {

const char kPatchOne[] = "<Patch><EN>first fix</EN></Patch>";
const char kPatchTwo[] = "<Patch><EN>second fix</EN></Patch>";

class ManagerPatch : public ManagerTest {
protected:
    // A failed ASSERT returns from this helper alone, so the calling test runs on and fails again
    // at its own checks.
    void InstallBase()
    {
        ASSERT_EQ(Install({Package("d.fpm", {"d", "2.0.0", {{"f1.txt", "base1"}, {"f2.txt", "base2"}}})}), 0);
    }
    void InstallPatchOne()
    {
        // The patch replaces f1.txt, adds f3.txt, which the base lacks, and leaves out f2.txt, so
        // one install covers all three cases.
        ASSERT_EQ(Install({Package("d1.fpm", {"d", "2.0.0.1", {{"f1.txt", "p1-f1"}, {"f3.txt", "p1-f3"}},
                                              kPatchOne})}),
                  0)
            << ::testing::PrintToString(Rows(results, true));
    }
};

TEST_F(ManagerPatch, PatchesStackAndUnpatchRestoresTheBase)
{
    InstallBase();
    InstallPatchOne();
    EXPECT_EQ(ReadHost(App("f1.txt")), "p1-f1");
    EXPECT_EQ(ReadHost(App("f1.txt.bak")), "base1");
    EXPECT_EQ(ReadHost(App("f3.txt")), "p1-f3");
    EXPECT_EQ(Installed(), (std::vector<std::string>{"d 2.0.0.1"}));

    ASSERT_EQ(Install({Package("d2.fpm", {"d", "2.0.0.2", {{"f1.txt", "p2-f1"}, {"f3.txt", "p2-f3"}},
                                          kPatchTwo})}),
              0)
        << ::testing::PrintToString(Rows(results, true));
    EXPECT_EQ(ReadHost(App("f1.txt")), "p2-f1");
    // The first backup is the base's and stays so.
    EXPECT_EQ(ReadHost(App("f1.txt.bak")), "base1");
    EXPECT_EQ(ReadHost(App("f3.txt")), "p2-f3");
    // f3.txt came with a patch and has no base bytes to keep, so replacing it a second time makes
    // no backup.
    EXPECT_FALSE(Exists(App("f3.txt.bak")));

    FPMResultList query;
    EXPECT_EQ(FPM::Query("d", &query, nullptr), 0);
    // An ASSERT, since GetAt(0) below needs a row to be there.
    ASSERT_EQ(query.Count(), 1);
    // The patch text is the latest patch's description.
    EXPECT_STREQ(query.GetAt(0)->file.GetBuffer(), "d desc");

    results.RemoveAll();
    EXPECT_EQ(FPM::Unpatch("d", &results), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 d 2.0.0"}));
    EXPECT_EQ(ReadHost(App("f1.txt")), "base1");
    EXPECT_EQ(ReadHost(App("f2.txt")), "base2");
    EXPECT_FALSE(Exists(App("f1.txt.bak")));
    EXPECT_FALSE(Exists(App("f3.txt")));
    EXPECT_EQ(Installed(), (std::vector<std::string>{"d 2.0.0"}));
    results.RemoveAll();
    // The restored files must also pass the check against the database, which covers more than the
    // bytes read above.
    EXPECT_EQ(FPM::Verify("d", &results, nullptr), 0) << ::testing::PrintToString(Rows(results, true));
}

// A patch may take over its base's files, never another package's.
TEST_F(ManagerPatch, APatchCollidingWithAnotherPackageFails)
{
    InstallBase();
    ASSERT_EQ(Install({Package("o.fpm", {"o", "1.0", {{"other.txt", "o's"}}})}), 0);
    EXPECT_EQ(Install({Package("d1.fpm", {"d", "2.0.0.1", {{"f1.txt", "p1"}, {"other.txt", "p1"}}, kPatchOne})}),
              FPM_ERR_FILECOLLISION);
    // f1.txt gets no row although it is installed too: it belongs to d itself.
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"8 d 2.0.0.1 " + App("other.txt")}));
    // f1.txt comes before other.txt in the patch, yet it is neither replaced nor backed up, so the
    // collision leaves no half-applied patch.
    EXPECT_EQ(ReadHost(App("f1.txt")), "base1");
    EXPECT_FALSE(Exists(App("f1.txt.bak")));
    EXPECT_EQ(ReadHost(App("other.txt")), "o's");
}

// What the database gives for a patch offered with its base: the merge
// finds no base entry.
TEST_F(ManagerPatch, APatchOfferedWithItsBaseFailsInTheMerge)
{
    const std::string base = Package("d.fpm", {"d", "2.0.0", {{"f1.txt", "base1"}}});
    const std::string patch = Package("d1.fpm", {"d", "2.0.0.1", {{"f3.txt", "p1"}}, kPatchOne});
    EXPECT_EQ(Install({base, patch}), FPM_ERR_NOTFOUND);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"7 d 2.0.0.1"}));
    // The base would install by itself, but both packages share one call and fail together.
    EXPECT_TRUE(Installed().empty());
    EXPECT_FALSE(Exists(App("f3.txt")));
}

} // namespace
