#include <gtest/gtest.h>

#include "databasetesting.h"
#include "pkgfiletesting.h"

namespace {

std::string Package(const std::string& name, const std::string& extra = "")
{
    return BuildPackageText("<Name>" + name + "</Name><Version>1.0</Version>" + extra,
                            {PayloadEntry("a.txt", "alpha\n")});
}

class FpmDatabaseFromFile : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(plat::MakeDir("C:\\dist"), 0);
    }
};

TEST_F(FpmDatabaseFromFile, AddsPackagesAndBundleMembersWithTheGivenFile)
{
    const std::string bundle = BuildBundleText({{"one.fpm", Package("One")}, {"two.fpm", Package("Two")}});
    ASSERT_TRUE(PutFile("C:\\dist\\plain.fpm", Package("Plain")));
    ASSERT_TRUE(PutFile("C:\\dist\\set.fpb", bundle));
    FPMDatabase db(1);
    ASSERT_EQ(db.AddFromFile("C:\\dist\\plain.fpm"), 0);
    ASSERT_EQ(db.AddFromFile("C:\\dist\\set.fpb"), 0);
    EXPECT_EQ(Versions(db), "Plain@1.0|One@1.0|Two@1.0");

    FPMPackage p(static_cast<MarkupNode*>(nullptr));
    ASSERT_EQ(db.FindPackage("Two", p), 0);
    EXPECT_STREQ(p.GetFilename(), "C:\\dist\\set.fpb");
    EXPECT_EQ(p.GetFileSize(), static_cast<int>(bundle.size()));
    ASSERT_EQ(db.FindPackage("Plain", p), 0);
    EXPECT_STREQ(p.GetFilename(), "C:\\dist\\plain.fpm");
    EXPECT_EQ(p.GetFileSize(), static_cast<int>(Package("Plain").size()));
    // The members' temporary files are gone with the bundle manager.
    EXPECT_TRUE(TempDirNames().empty());
}

TEST_F(FpmDatabaseFromFile, ReportsTheLastFailureAndAddsTheRest)
{
    const std::string foreign = "<Platforms><Platform>win-9x-95-i386</Platform></Platforms>";
    ASSERT_TRUE(PutFile("C:\\dist\\mixed.fpb",
                        BuildBundleText({{"one.fpm", Package("One", foreign)}, {"two.fpm", Package("Two")}})));
    ASSERT_TRUE(PutFile("C:\\dist\\junk.fpm", "no header here\n"));
    FPMDatabase db(1);
    EXPECT_EQ(db.AddFromFile("C:\\dist\\mixed.fpb"), FPM_ERR_PLATFORM);
    EXPECT_EQ(Versions(db), "Two@1.0");
    EXPECT_EQ(db.AddFromFile("C:\\dist\\junk.fpm"), FPM_ERR_CORRUPT);
    EXPECT_EQ(db.AddFromFile("C:\\dist\\missing.fpm"), FPM_ERR_IO);
    EXPECT_EQ(db.Count(), 1);
}

} // namespace
