// FPMPackageFile: the header read from the file, the payload found right
// after it and walked again and again, and the payload checked against the
// digests the header lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "fpmpackagefile.h"
#include "headertext.h"
#include "pkgfiletesting.h"
#include "platfile.h"
#include "tarentry.h"
#include "tempmachine.h"

namespace {

const char* const kFragment = "<Name>p</Name><Version>2.0</Version><InstallRoot>C:\\T</InstallRoot>";

std::vector<fpmpack::PayloadFile> Contents()
{
    return {PayloadDir("bin/"), PayloadEntry("bin/tool", "tool bytes\n", '0', 0100755),
            PayloadEntry("readme.txt", std::string(3000, 'r'))};
}

std::string Walk(FPMPackageFile& file)
{
    std::string names;
    TarEntry entry;
    int rc;
    while ((rc = file.NextEntry(entry)) == 0)
        names += std::string(entry.GetName()) + "|";
    return names + std::to_string(rc);
}

class PackageFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine_.Ok()); }
    TempMachine machine_;
};

TEST_F(PackageFile, ThePayloadStartsRightAfterTheClosingLineAndCanBeWalkedAgain)
{
    std::string header;
    std::string payload;
    std::string error;
    const fpmpack::PackageBuilder builder = MakeBuilder(kFragment, Contents());
    ASSERT_EQ(builder.BuildHeader(header, error), 0) << error;
    ASSERT_EQ(builder.BuildPayload(payload, error), 0) << error;
    const std::string signature = ";DSASIG:MCwCFHk3K1CL+not+checked\n";
    for (const std::string& lead : {std::string(), signature}) {
        ASSERT_TRUE(PutFile("C:\\p.fpm", lead + header + payload));
        FPMPackageFile file("C:\\p.fpm");
        ASSERT_TRUE(file.IsOk()) << file.Get();
        EXPECT_STREQ(file.GetName(), "p");
        EXPECT_STREQ(file.GetPath(), "C:\\p.fpm");
        EXPECT_EQ(file.GetPayloadOffset(), static_cast<int>(lead.size() + header.size()));
        const std::string expected = "bin/|bin/tool|readme.txt|3";
        EXPECT_EQ(Walk(file), expected);
        ASSERT_EQ(file.Rewind(), 0);
        EXPECT_EQ(Walk(file), expected);
        // The manager closes the stream after installing; a later walk opens it again.
        file.Close();
        ASSERT_EQ(file.Rewind(), 0);
        EXPECT_EQ(Walk(file), expected);
    }
}

TEST_F(PackageFile, FilesThatCannotServeAsPackages)
{
    std::string header;
    std::string error;
    ASSERT_EQ(MakeBuilder(kFragment, Contents()).BuildHeader(header, error), 0);
    std::string indented = header;
    indented.insert(indented.rfind("</FPMHeader>"), "\t");
    ASSERT_TRUE(PutFile("C:\\indented.fpm", indented + BuildPackageText(kFragment, Contents())));
    ASSERT_TRUE(PutFile("C:\\junk.fpm", "not a header\n"));
    struct Case {
        const char* path;
        int status;
    } const cases[] = {{"C:\\missing.fpm", FPM_ERR_IO},
                       {"C:\\indented.fpm", FPM_ERR_CORRUPT},
                       {"C:\\junk.fpm", FPM_ERR_CORRUPT}};
    for (const Case& c : cases) {
        FPMPackageFile file(c.path);
        EXPECT_EQ(file.Get(), c.status) << c.path;
        // The payload is never opened for a file without a usable header.
        TarEntry entry;
        EXPECT_EQ(file.NextEntry(entry), c.status) << c.path;
        EXPECT_EQ(file.Rewind(), c.status) << c.path;
    }
}

TEST_F(PackageFile, VerifyPayloadChecksEveryFileAgainstItsListedDigest)
{
    const std::vector<fpmpack::PayloadFile> files = Contents();
    std::string tampered = BuildPackageText(kFragment, files);
    const std::string digest = fpmpack::Sha1Hex("tool bytes\n");
    tampered.replace(tampered.find(digest), 1, digest[0] == '0' ? "1" : "0");
    std::vector<fpmpack::PayloadFile> fewer = files;
    fewer.pop_back();
    std::vector<fpmpack::PayloadFile> odd = files;
    odd.push_back(PayloadEntry("dev/null", "", '3', 020666));
    // Entries are digested in 64 KiB pieces: sizes around a piece.
    std::vector<fpmpack::PayloadFile> pieces = files;
    for (const size_t size : {65535u, 65536u, 65537u, 2u * 65536u + 3u})
        pieces.push_back(PayloadEntry("big/" + std::to_string(size), std::string(size, static_cast<char>(size)),
                                      '0', 0100644));
    struct Case {
        const char* label;
        std::string text;
        std::vector<int> results;
    } const cases[] = {
        {"intact", BuildPackageText(kFragment, files), {0}},
        {"links pass", BuildPackageText(kFragment, files, {fpmpack::Hostile::Symlink}), {0}},
        {"files of a piece and more", BuildPackageText(kFragment, pieces), {0}},
        {"digest differs", tampered, {FPM_ERR_CORRUPT}},
        {"listed file missing", BuildMismatchedText(kFragment, files, fewer), {FPM_ERR_CORRUPT}},
        {"file not listed", BuildMismatchedText(kFragment, fewer, files), {FPM_ERR_CORRUPT}},
        {"device entry", BuildPackageText(kFragment, odd), {FPM_ERR_UNSUPPORTED}},
        {"cut payload", BuildPackageText(kFragment, files, {fpmpack::Hostile::Truncated}),
         {FPM_ERR_IO, FPM_ERR_CORRUPT}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PutFile("C:\\p.fpm", c.text));
        FPMPackageFile file("C:\\p.fpm");
        ASSERT_TRUE(file.IsOk()) << c.label;
        const int rc = file.VerifyPayload();
        EXPECT_NE(std::find(c.results.begin(), c.results.end(), rc), c.results.end())
            << c.label << ": " << rc;
        EXPECT_EQ(file.Get(), rc) << c.label;
    }
}

} // namespace
