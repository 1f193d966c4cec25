// The uninstall entry, the program group and the setup files they point at
// go together in a complete uninstall of the sample: all stay while a
// package stays (another product's package keeps the shared one), all go
// once the product is gone, also when its directory stays because it held
// other files before the install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machineregistry.h"
#include "packagebuilder.h"
#include "sampleinstall.h"
#include "samplestrings.h"

namespace {

struct TogetherCase {
    const char* name;
    bool otherProduct;  // a package of another product is installed
    bool flagged;       // the target held other files before the install
    const char* result;
    bool productGone;
};

void PrintTo(const TogetherCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntryGroupAndFiles : public SampleInstall, public ::testing::WithParamInterface<TogetherCase> {
protected:
    // A package of another product: a complete uninstall leaves it.
    void InstallOtherProduct()
    {
        fpmpack::PackageBuilder builder;
        builder.SetFragment("<FPMHeader><Name>othertool</Name><Version>1.0</Version><InstallRoot>C:\\other"
                            "</InstallRoot></FPMHeader>");
        fpmpack::PayloadFile file;
        file.name = "othertool.dll";
        file.data = "other";
        builder.Add(file);
        std::string bytes, error;
        ASSERT_EQ(builder.Build(bytes, error), 0) << error;
        Put("C:\\other\\othertool.fpm", bytes);
        FPMResultList rows;
        ASSERT_EQ(FPM::Install("C:\\other\\othertool.fpm", nullptr, &rows), 0);
    }
    static std::string ResultText(const char* key)
    {
        return sample::Text(sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_en.loc"), key);
    }
};

TEST_P(EntryGroupAndFiles, GoTogether)
{
    const TogetherCase& c = GetParam();
    if (c.flagged)
        Put(std::string(kTarget) + "\\notes.txt", "mine");
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    if (c.flagged) {
        std::string ini = ReadFile(std::string(kTarget) + "\\install.ini");
        ini.replace(ini.find("[qvx]\n"), 6, "[qvx]\ntargetdir=flagged\n");
        Put(std::string(kTarget) + "\\install.ini", ini);
    }
    if (c.otherProduct)
        InstallOtherProduct();
    Run({"-s", "-r", "all", "-f"});
    const std::string log = ReadFile(kLog);
    EXPECT_TRUE(EndsWith(log, ResultText(c.result) + "\n")) << log;
    const bool entry = machineregistry::HasKey(std::string(kUninstall) + "\\KV Quorvane");
    EXPECT_EQ(entry, !c.productGone);
    EXPECT_EQ(Exists(kGroup), !c.productGone);
    const std::vector<std::string> pending = machineregistry::Pending();
    if (c.productGone) {
        EXPECT_EQ(Installed(), "");
        EXPECT_EQ(pending, PendingSetupFiles());
    } else {
        EXPECT_EQ(pending, std::vector<std::string>{"<none>"});
        EXPECT_TRUE(Exists(std::string(kTarget) + "\\setup.exe"));
        EXPECT_TRUE(Exists(std::string(kTarget) + "\\setup_en.loc"));
    }
    EXPECT_EQ(Exists(std::string(kTarget) + "\\notes.txt"), c.flagged);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EntryGroupAndFiles,
    ::testing::Values(TogetherCase{"packageLeft", true, false, "SID_COMPLETE_UNINSTALL_FAILED", false},
                      TogetherCase{"flaggedDirectoryKept", false, true, "SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR",
                                   true},
                      TogetherCase{"complete", false, false, "SID_UNINSTALL_SUCCESS", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
