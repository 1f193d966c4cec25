/*
 * Fills databases from package files, from bundles and from a compressed header set, then reads
 * the entries back in order. AddFromFile takes what it can and reports a failure beside it,
 * whereas LoadFromGz replaces the contents as a whole or leaves them untouched.
 */
#include <gtest/gtest.h>

#include "databasetesting.h"
#include "gzip.h"
#include "pkgfiletesting.h"

namespace {

// The extra text goes into the header, which lets a test add platforms to an otherwise valid
// package.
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
    // A member is recorded under the bundle's path and with the bundle's whole size, because its
    // own temporary file no longer exists.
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
    // The refused member comes first, so its error has to outlast the success of the second one.
    ASSERT_TRUE(PutFile("C:\\dist\\mixed.fpb",
                        BuildBundleText({{"one.fpm", Package("One", foreign)}, {"two.fpm", Package("Two")}})));
    ASSERT_TRUE(PutFile("C:\\dist\\junk.fpm", "no header here\n"));
    FPMDatabase db(1);
    EXPECT_EQ(db.AddFromFile("C:\\dist\\mixed.fpb"), FPM_ERR_PLATFORM);
    EXPECT_EQ(Versions(db), "Two@1.0");
    EXPECT_EQ(db.AddFromFile("C:\\dist\\junk.fpm"), FPM_ERR_CORRUPT);
    EXPECT_EQ(db.AddFromFile("C:\\dist\\missing.fpm"), FPM_ERR_IO);
    // Neither the junk file nor the missing one added an entry; Two is still alone.
    EXPECT_EQ(db.Count(), 1);
}

struct GzCase {
    const char* label;
    std::string text;
    int rc;
    const char* versions;
};

class FpmDatabaseFromGz : public DatabaseTest, public ::testing::WithParamInterface<GzCase> {};

TEST_P(FpmDatabaseFromGz, ReadsAWholeHeaderSet)
{
    std::string gz;
    fpmpack::GzipCompress(GetParam().text, gz);
    ASSERT_TRUE(PutFile("C:\\set.gz", gz));
    int fd = plat::Open("C:\\set.gz", plat::kOpenRead);
    ASSERT_GE(fd, 0);
    // The stream takes over the descriptor and gzclose closes it, so it is not closed separately.
    gzFile stream = gzdopen(fd, "rb");
    ASSERT_NE(stream, nullptr);
    FPMDatabase db(0);
    // An entry from before tells the outcomes apart: success leaves "A@2" without Old, failure
    // leaves "Old@1" alone.
    AddHeader(db, Header("Old", "1"));
    EXPECT_EQ(db.LoadFromGz(stream), GetParam().rc);
    gzclose(stream);
    EXPECT_EQ(Versions(db), GetParam().versions);
}

// Name and version stand on indented lines of their own, yet read back as "A@2", so the
// surrounding white space is dropped.
const std::string kSet = "<FPMHeaderSet>\n\t<FPMHeader>\n\t\t<Name>\n\t\t\tA\n\t\t</Name>\n"
                         "\t\t<Version>\n\t\t\t2\n\t\t</Version>\n\t</FPMHeader>\n</FPMHeaderSet>\n";

// Forty characters end right after the tabs before "A", inside an open Name element. A single byte
// after the closing tag is refused too, but as FPM_ERR_IO.
INSTANTIATE_TEST_SUITE_P(Cases, FpmDatabaseFromGz, ::testing::Values(
    GzCase{"Whole", kSet, 0, "A@2"},
    GzCase{"TrailingBytes", kSet + "x", FPM_ERR_IO, "Old@1"},
    GzCase{"Cut", kSet.substr(0, 40), FPM_ERR_CORRUPT, "Old@1"},
    GzCase{"Empty", "", FPM_ERR_CORRUPT, "Old@1"}),
    [](const ::testing::TestParamInfo<GzCase>& info) { return std::string(info.param.label); });

} // namespace
