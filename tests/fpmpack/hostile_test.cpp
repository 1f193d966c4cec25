// The damaged and hostile files that fpmpack makes for tests, read back the
// way the package manager reads them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "packagebuilder.h"
#include "packagefiles.h"

namespace {

using fpmpack::Hostile;
using fpmpack::PackageBuilder;

// One kind of damage and how far a reader gets with it. Header and payload have separate results
// because damage to one can leave the other readable: deep nesting faults the loader, yet the
// payload is still found and walked to its end.
struct HostileCase {
    const char* label;
    Hostile kind;
    // When empty, SetCraftedSize is not called and the builder's own size field stands.
    std::string sizeField;    // crafted-size only
    int headerStatus;         // the loader's status on the header
    int walkResult;           // how the payload walk ends
    // nullptr when the walk delivers nothing, not even good.txt.
    const char* lastSeen;     // the last entry delivered
};

class HostileTest : public PackageFileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, ReadBack)
{
    const HostileCase& c = GetParam();
    PackageBuilder b;
    b.SetFragment("<Name>hostile</Name>");
    fpmpack::PayloadFile good;
    good.name = "good.txt";
    good.data = "good";
    b.Add(good);
    // The sound entry goes in first, so that good.txt as lastSeen of a failing walk shows the
    // reader stopping at the hostile entry and not before it.
    b.AddHostile(c.kind);
    if (!c.sizeField.empty())
        b.SetCraftedSize(c.sizeField);
    std::string file;
    std::string error;
    ASSERT_EQ(b.Build(file, error), 0) << error;

    LoadedHeader h = LoadHeader(file);
    EXPECT_EQ(h.status, c.headerStatus);
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(file, seen), c.walkResult);
    if (c.lastSeen == nullptr) {
        EXPECT_TRUE(seen.empty());
        return;
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().name, "good.txt");
    EXPECT_EQ(seen.back().name, c.lastSeen);
}

// Octal 77777777777 is 8589934591, past the 2147483647 of a 32-bit int. A first byte of 0x80 marks
// a size in base 256 and not in octal digits. The dot-dot name and the symbolic link are delivered
// and the walk goes on to the end: the reader reports such entries and does not refuse them.
const HostileCase kCases[] = {
    {"bad checksum", Hostile::BadChecksum, "", MARKUP_LOAD_OK, FPM_ERR_CORRUPT, "good.txt"},
    {"size read as -1023", Hostile::CraftedSize, "", MARKUP_LOAD_OK, FPM_ERR_CORRUPT, "good.txt"},
    {"size past int", Hostile::CraftedSize, "77777777777", MARKUP_LOAD_OK, FPM_ERR_UNSUPPORTED, "good.txt"},
    {"negative size", Hostile::CraftedSize, "-0000000001", MARKUP_LOAD_OK, FPM_ERR_CORRUPT, "good.txt"},
    {"base-256 size", Hostile::CraftedSize, "\x80\x01", MARKUP_LOAD_OK, FPM_ERR_UNSUPPORTED, "good.txt"},
    {"dot-dot name", Hostile::DotDotName, "", MARKUP_LOAD_OK, FPM_ERR_EOF, fpmpack::kDotDotEntry},
    {"symbolic link", Hostile::Symlink, "", MARKUP_LOAD_OK, FPM_ERR_EOF, fpmpack::kLinkEntry},
    {"pax header", Hostile::Pax, "", MARKUP_LOAD_OK, FPM_ERR_UNSUPPORTED, "good.txt"},
    {"truncated stream", Hostile::Truncated, "", MARKUP_LOAD_OK, FPM_ERR_CORRUPT, nullptr},
    {"deep nesting", Hostile::DeepNesting, "", MARKUP_LOAD_FAULT, FPM_ERR_EOF, "good.txt"},
};

// gtest takes only letters, digits and underscores in these names, and they must differ: "size
// read as -1023" becomes size_read_as__1023.
INSTANTIATE_TEST_SUITE_P(Kinds, HostileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             // isalnum is undefined for a negative char, hence the cast.
                             for (const char* p = info.param.label; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Only the header is read here: a walk would end at the first entry, the one with the bad
// checksum.
TEST_F(PackageFileTest, HostileEntriesAreListedUnderTheirTarNames)
{
    PackageBuilder b;
    for (Hostile k : {Hostile::BadChecksum, Hostile::CraftedSize, Hostile::DotDotName, Hostile::Symlink,
                      Hostile::Pax})
        b.AddHostile(k);
    std::string file;
    std::string error;
    ASSERT_EQ(b.Build(file, error), 0) << error;
    LoadedHeader h = LoadHeader(file);
    ASSERT_EQ(h.status, MARKUP_LOAD_OK);
    std::vector<std::string> names;
    for (const MarkupNode* f = h.root->Find("Files")->GetFirstChild(); f != nullptr; f = f->GetNextSibling())
        names.push_back(Text(f, "Name/*"));
    EXPECT_EQ(names, (std::vector<std::string>{fpmpack::kChecksumEntry, fpmpack::kSizeEntry,
                                               fpmpack::kDotDotEntry, fpmpack::kLinkEntry,
                                               fpmpack::kPaxEntry}));
}

TEST_F(PackageFileTest, SymbolicLinkCarriesItsTarget)
{
    PackageBuilder b;
    b.AddHostile(Hostile::Symlink);
    std::string file;
    std::string error;
    ASSERT_EQ(b.Build(file, error), 0) << error;
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(file, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, '2');
    EXPECT_EQ(seen[0].link, fpmpack::kLinkTarget);
    // Octal 120777 is the link type 0120000 with permissions 0777. The loaded header is a
    // temporary that lives until the comparison is done, long enough for Text to copy the text
    // out.
    EXPECT_EQ(Text(LoadHeader(file).root->FindPath("Files/File"), "Mode/*"), "120777");
}

// Without its closing line the header runs on into the payload: no line
// starts with the closing tag, and the text ends with the last inner line.
TEST_F(PackageFileTest, HeaderWithoutItsClosingLine)
{
    for (bool bundle : {false, true}) {
        PackageBuilder b;
        b.SetBundle(bundle);
        b.SetFragment("<Name>open</Name>");
        b.AddHostile(Hostile::NoClosingLine);
        std::string header;
        std::string error;
        ASSERT_EQ(b.BuildHeader(header, error), 0) << error;
        // The 10 bytes are a tab, the eight characters of the tag and the newline.
        EXPECT_EQ(header.compare(header.size() - 10, 10, "\t</Files>\n"), 0);
        std::string file;
        ASSERT_EQ(b.Build(file, error), 0);
        EXPECT_EQ(PayloadOffset(file), std::string::npos);
        EXPECT_EQ(file.compare(0, header.size(), header), 0);
    }
}

TEST_F(PackageFileTest, NestingDepthIsAsAsked)
{
    struct Case {
        int depth;
        int status;
    };
    // The loader takes 64 nested elements, but the header's root already counts as one, so a depth
    // of 64 is refused and 62 is not.
    for (const Case c : {Case{62, MARKUP_LOAD_OK}, Case{64, MARKUP_LOAD_FAULT}, Case{1000, MARKUP_LOAD_FAULT}}) {
        SCOPED_TRACE(c.depth);
        PackageBuilder b;
        b.AddHostile(Hostile::DeepNesting);
        b.SetNesting(c.depth);
        std::string header;
        std::string error;
        ASSERT_EQ(b.BuildHeader(header, error), 0) << error;
        EXPECT_EQ(LoadHeader(header).status, c.status);
    }
}

} // namespace
