// FPMBundleManager: bundles expanded into temporary package files, which go
// with the manager; damaged and nested bundles refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bundles.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "fpmpackagefile.h"
#include "pkgfiletesting.h"
#include "platfile.h"
#include "tempmachine.h"

namespace {

// The name serves as both the header's Name and the payload's file name, so an extracted member
// can be told apart later by GetName() alone.
std::string SmallPackage(const std::string& name, const std::string& data = "data\n")
{
    return BuildPackageText("<Name>" + name + "</Name><Version>1.0</Version><InstallRoot>C:\\T</InstallRoot>",
                            {PayloadEntry(name + ".txt", data)});
}

std::vector<std::string> Names(const CcDynStringList& list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

// A search from position 0 backwards can match only at the start, so this is a prefix test:
// "C:\WINDOWS\TEMP\T12" passes, "C:\src\a.fpm" does not.
bool IsTempName(const std::string& win)
{
    return win.rfind("C:\\WINDOWS\\TEMP\\T", 0) == 0;
}

class Bundles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        ASSERT_EQ(plat::MakeDir("C:\\src"), 0);
    }

    TempMachine machine_;
};

TEST_F(Bundles, ExpandReplacesEachBundleByItsMembersWhichGoWithTheManager)
{
    const std::string x = SmallPackage("x");
    const std::string y = SmallPackage("y", Noise(5000, 1));
    ASSERT_TRUE(PutFile("C:\\src\\a.fpm", SmallPackage("a")));
    ASSERT_TRUE(PutFile("C:\\src\\b.fpm", BuildBundleText({{"x.fpm", x}, {"y.fpm", y}})));
    CcDynStringList files;
    files.Append("C:\\src\\a.fpm");
    files.Append("C:\\src\\b.fpm");
    files.Append("C:\\src\\missing.fpm");  // passed on: whoever opens it reports it
    // Declared outside the manager's block, because the paths are looked up again once the manager
    // is gone.
    std::vector<std::string> names;
    {
        FPMBundleManager manager;
        ASSERT_EQ(manager.Expand(&files), 0);
        names = Names(files);
        // Three names go in and four come out, since b.fpm gives way to two members in its own
        // place. An assertion, as the indexing below needs all four.
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[0], "C:\\src\\a.fpm");
        EXPECT_TRUE(IsTempName(names[1])) << names[1];
        EXPECT_TRUE(IsTempName(names[2])) << names[2];
        EXPECT_EQ(names[3], "C:\\src\\missing.fpm");
        // Compared with the texts the bundle was built from: a member must come out byte for byte.
        EXPECT_EQ(GetFile(names[1].c_str()), x);
        EXPECT_EQ(GetFile(names[2].c_str()), y);
        plat::FileInfo info;
        ASSERT_EQ(plat::LStat(names[1].c_str(), info), 0);
        EXPECT_EQ(info.permissions, 0600u);

        // Both package files are declared after the manager, so they are destroyed before it and
        // are closed by the time its destructor removes the temporary files.
        FPMPackageFile member(names[2].c_str());
        EXPECT_TRUE(member.IsOk());
        EXPECT_STREQ(member.GetName(), "y");
        EXPECT_FALSE(manager.IsBundle(member));
        FPMPackageFile bundle("C:\\src\\b.fpm");
        EXPECT_TRUE(manager.IsBundle(bundle));
        // A file that cannot be opened counts as no bundle, which is why Expand leaves its name in
        // the list.
        EXPECT_FALSE(manager.IsBundle(FPMPackageFile("C:\\src\\missing.fpm")));
    }
    EXPECT_EQ(GetFile(names[1].c_str()), "<missing>");
    EXPECT_TRUE(TempDirNames().empty());

    // Read only after the block has ended, since the Delete line comes from the destructor.
    const std::string log = FpmLogText(machine_);
    EXPECT_NE(log.find("FPMBundleManager: Create 0x"), std::string::npos) << log;
    EXPECT_NE(log.find("FPMBundleManager: Delete 0x"), std::string::npos) << log;
    // The log ties each member's name in the bundle to its temporary path, the one place where the
    // two can be matched afterwards.
    EXPECT_NE(log.find("): x.fpm -> " + names[1] + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("): y.fpm -> " + names[2] + "\n"), std::string::npos) << log;
}

struct BadBundle {
    const char* label;
    // Passed to BuildBundleText as the damage to apply; empty for a bundle that is well formed.
    std::vector<fpmpack::Hostile> hostile;
    bool nested;
    std::vector<int> codes;  // what the expansion may fail with
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const BadBundle& c, std::ostream* os)
{
    *os << c.label;
}

class DamagedBundles : public Bundles, public ::testing::WithParamInterface<BadBundle> {};

// A bundle never expands to part of itself with 0: the walk ends only at the
// end of the archive.
TEST_P(DamagedBundles, FailAndLeaveNoTemporaryFiles)
{
    const BadBundle& c = GetParam();
    std::vector<std::pair<std::string, std::string>> members = {{"x.fpm", SmallPackage("x", Noise(20000, 2))},
                                                                {"y.fpm", SmallPackage("y", Noise(20000, 3))}};
    // The inner bundle comes last, behind two good members, so the refusal has to clean up after
    // members that were fine.
    if (c.nested)
        members.push_back({"inner.fpm", BuildBundleText({{"z.fpm", SmallPackage("z")}})});
    ASSERT_TRUE(PutFile("C:\\src\\b.fpm", BuildBundleText(members, c.hostile)));
    CcDynStringList files;
    files.Append("C:\\src\\b.fpm");
    {
        FPMBundleManager manager;
        const int rc = manager.Expand(&files);
        // No case lists 0, so an expansion that reports success fails here whatever the damage.
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), rc), c.codes.end()) << "rc " << rc;
        EXPECT_STREQ(manager.GetFailedFile(), "C:\\src\\b.fpm");
        // The loop may run zero times: an empty list is a valid outcome. A list still holding
        // b.fpm would fail at IsBundle.
        for (const std::string& name : Names(files)) {
            // Whatever was listed is a whole member, never the refused one.
            FPMPackageFile member(name.c_str());
            EXPECT_TRUE(member.IsOk()) << name;
            EXPECT_STRNE(member.GetName(), "z");
            EXPECT_FALSE(manager.IsBundle(member));
        }
    }
    // Checked after the manager's end, so it covers finished members and any half-written one.
    EXPECT_TRUE(TempDirNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBundles,
    ::testing::Values(BadBundle{"Nested", {}, true, {FPM_ERR_UNSUPPORTED}},
                      BadBundle{"Truncated", {fpmpack::Hostile::Truncated}, false, {FPM_ERR_CORRUPT}},
                      BadBundle{"BadChecksum", {fpmpack::Hostile::BadChecksum}, false, {FPM_ERR_CORRUPT}},
                      BadBundle{"CraftedSize", {fpmpack::Hostile::CraftedSize}, false, {FPM_ERR_CORRUPT}}),
    [](const ::testing::TestParamInfo<BadBundle>& info) { return std::string(info.param.label); });

TEST_F(Bundles, AFullDiskFailsTheExpansionWithNoSpace)
{
    ASSERT_TRUE(PutFile("C:\\src\\b.fpm", BuildBundleText({{"x.fpm", SmallPackage("x", Noise(30000, 4))}})));
    // Set after the bundle is written, so that the limit hits the expansion and not PutFile. It
    // leaves 4000 free for a member whose payload alone is 30000 before packing.
    machine_.SetDriveSize('C', DriveUsed(machine_) + 4000);
    CcDynStringList files;
    files.Append("C:\\src\\b.fpm");
    {
        FPMBundleManager manager;
        EXPECT_EQ(manager.Expand(&files), FPM_ERR_NOSPACE);
        // The bundle's own name is gone and no partial member has taken its place.
        EXPECT_EQ(files.Count(), 0);
    }
    machine_.SetDriveSize('C', 0);
    EXPECT_TRUE(TempDirNames().empty());
}

TEST_F(Bundles, TemporaryFilesAreNewAndPrivate)
{
    FPMBundleManager manager;
    CcString first;
    CcString second;
    ASSERT_EQ(manager.MakeTempFile(first), 0);
    ASSERT_EQ(manager.MakeTempFile(second), 0);
    EXPECT_TRUE(IsTempName(first.GetBuffer())) << first.GetBuffer();
    EXPECT_STRNE(first.GetBuffer(), second.GetBuffer());
    // GetFile answers "<missing>" for an absent file, so "" proves the file was really created.
    // That is what reserves the name and makes the second call choose another.
    EXPECT_EQ(GetFile(first.GetBuffer()), "");
    EXPECT_EQ(manager.Expand(nullptr), FPM_ERR_ARGUMENT);
}

} // namespace
