/*
 * Builds package files with PackageBuilder and reads them back with the helpers of packagefiles.h,
 * so that the builder is held to what a reader sees. A test gives it a header fragment, payload
 * entries or both, the entries from a directory tree, one by one or as finished packages. Build
 * turns them into one string; LoadHeader parses its start and WalkPayload lists the entries behind
 * it. The header's Files list and the tar entries must agree in names and order. Faults in a
 * fragment or an entry come to light in Build, which then returns -1 with an error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fpmcodes.h"
#include "gzip.h"
#include "headertext.h"
#include "packagebuilder.h"
#include "packagefiles.h"

namespace {

using fpmpack::PackageBuilder;
using fpmpack::PayloadFile;

// Holds an entity, UTF-8 text, an empty element and repeated steps, which must come through, and a
// Files list naming "stale", which must not: the builder writes its own list.
const char kFragment[] =
    "<FPMHeader>\n"
    "  <Name>kvq-core</Name>\n"
    "  <Version>6.5.0</Version>\n"
    "  <InstallRoot>%QVXROOT%\\core</InstallRoot>\n"
    "  <Description><EN>Core &amp; tools</EN><IT>Funzionalit\xc3\xa0</IT></Description>\n"
    "  <Dependencies><Dependency><Name>kvq-base</Name><Version>1.0</Version><Slave/></Dependency>"
    "</Dependencies>\n"
    "  <PostInstall><Step>run one</Step><Step>run two</Step></PostInstall>\n"
    "  <Selectable/>\n"
    "  <Files><File><Name>stale</Name></File></Files>\n"
    "</FPMHeader>\n";

// statMode carries the file type with the permissions, as st_mode does: 0100644 is a regular file
// with 0644.
PayloadFile Entry(const std::string& name, const std::string& data, uint32_t statMode = 0100644)
{
    PayloadFile f;
    f.name = name;
    f.data = data;
    f.statMode = statMode;
    return f;
}

// Uses EXPECT and not ASSERT, because a fatal assertion can only return from a void function;
// after a failure the caller gets whatever out holds.
std::string Build(const PackageBuilder& b)
{
    std::string out;
    std::string error;
    EXPECT_EQ(b.Build(out, error), 0) << error;
    return out;
}

// The "Name" texts of every "File", in order.
std::vector<std::string> ListedNames(const MarkupNode* root)
{
    std::vector<std::string> names;
    const MarkupNode* files = root != nullptr ? root->Find("Files") : nullptr;
    for (const MarkupNode* f = files != nullptr ? files->GetFirstChild() : nullptr; f != nullptr;
         f = f->GetNextSibling())
        names.push_back(Text(f, "Name/*"));
    return names;
}

// The first listed file of that name, or nullptr. root must have a Files child; unlike ListedNames
// this does not look for a missing one.
const MarkupNode* ListedFile(const MarkupNode* root, const std::string& name)
{
    for (const MarkupNode* f = root->Find("Files")->GetFirstChild(); f != nullptr; f = f->GetNextSibling()) {
        if (Text(f, "Name/*") == name)
            return f;
    }
    return nullptr;
}

class PackageBuilderTest : public PackageFileTest {
protected:
    // rel may name directories that do not exist yet; they are made first. chmod sets the
    // permissions exactly, whatever the umask left.
    void MakeFile(const std::string& rel, const std::string& data, unsigned perm = 0644)
    {
        std::filesystem::create_directories(std::filesystem::path(HostPath("src/" + rel)).parent_path());
        WriteRaw("src/" + rel, data);
        ::chmod(HostPath("src/" + rel).c_str(), perm);
    }
};

TEST_F(PackageBuilderTest, TreeBecomesHeaderAndPayloadThatAgree)
{
    // 185 bytes, past the 100 of a tar name field, while each part stays within the 255 bytes that
    // common file systems allow.
    const std::string longName = std::string(90, 'l') + "/" + std::string(90, 'm') + ".txt";
    MakeFile("abc.txt", "abc");
    MakeFile("bin/run.exe", std::string(1500, 'r'), 0755);
    MakeFile(longName, "long");
    // Exactly 100 bytes fill the name field and leave no room for a closing zero.
    MakeFile(std::string(100, 'c'), "hundred");
    MakeFile("doc/R&D \xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85.txt", "utf-8");
    PackageBuilder b;
    b.SetFragment(kFragment);
    std::string error;
    ASSERT_EQ(b.AddTree(HostPath("src"), false, error), 0) << error;
    const std::string file = Build(b);

    LoadedHeader h = LoadHeader(file);
    ASSERT_EQ(h.status, MARKUP_LOAD_OK);
    ASSERT_NE(h.root, nullptr);
    EXPECT_STREQ(h.root->GetName(), "FPMHeader");
    EXPECT_EQ(Text(h.root.get(), "Name/*"), "kvq-core");
    EXPECT_EQ(Text(h.root.get(), "InstallRoot/*"), "%QVXROOT%\\core");
    EXPECT_EQ(Text(h.root.get(), "Description/EN/*"), "Core & tools");
    EXPECT_EQ(Text(h.root.get(), "Description/IT/*"), "Funzionalit\xc3\xa0");
    EXPECT_NE(h.root->FindPath("Dependencies/Dependency/Slave"), nullptr);
    EXPECT_EQ(Text(h.root.get(), "PostInstall/Step/*"), "run one");
    EXPECT_NE(h.root->Find("Selectable"), nullptr);

    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(file, seen), FPM_ERR_EOF);
    std::vector<std::string> tarNames;
    for (const SeenEntry& s : seen) {
        tarNames.push_back(s.name);
        EXPECT_EQ(s.type, '0') << "no directory entries unless asked";
    }
    EXPECT_EQ(ListedNames(h.root.get()), tarNames) << "the stale Files list is replaced";
    ASSERT_EQ(tarNames.size(), 5u);
    EXPECT_NE(std::find(tarNames.begin(), tarNames.end(), longName), tarNames.end());
    EXPECT_NE(std::find(tarNames.begin(), tarNames.end(), std::string(100, 'c')), tarNames.end());

    const MarkupNode* abc = ListedFile(h.root.get(), "abc.txt");
    ASSERT_NE(abc, nullptr);
    // The published SHA-1 of "abc" is a check from outside; the loop below compares only with the
    // project's own Sha1Hex.
    EXPECT_EQ(Text(abc, "SHASum/*"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Text(abc, "Mode/*"), "100644");
    EXPECT_EQ(Text(ListedFile(h.root.get(), "bin/run.exe"), "Mode/*"), "100755");
    for (const SeenEntry& s : seen) {
        EXPECT_EQ(Text(ListedFile(h.root.get(), s.name), "SHASum/*"), fpmpack::Sha1Hex(s.data)) << s.name;
        if (s.name == "bin/run.exe") {
            // The tar entry holds the permissions alone, the header's Mode the file type too.
            EXPECT_EQ(s.mode, 0755);
        }
    }
}

TEST_F(PackageBuilderTest, DirectoriesOnlyWhenAskedAndListedUnderTheirTarNames)
{
    MakeFile("a/b/file", "f");
    // Without a directory entry of its own an empty directory would leave no trace in the package.
    std::filesystem::create_directories(HostPath("src/empty"));
    PackageBuilder b;
    std::string error;
    ASSERT_EQ(b.AddTree(HostPath("src"), true, error), 0) << error;
    const std::string file = Build(b);
    LoadedHeader h = LoadHeader(file);
    ASSERT_EQ(h.status, MARKUP_LOAD_OK);
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(file, seen), FPM_ERR_EOF);
    // Each directory comes before its contents and its name ends in a slash, in the header as in
    // the tar.
    const std::vector<std::string> expected = {"a/", "a/b/", "a/b/file", "empty/"};
    EXPECT_EQ(ListedNames(h.root.get()), expected);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].name, expected[i]);
        EXPECT_EQ(seen[i].type, expected[i].back() == '/' ? '5' : '0');
    }
    const MarkupNode* dir = ListedFile(h.root.get(), "a/");
    EXPECT_EQ(dir->Find("SHASum"), nullptr);
    // Octal 40000 is the directory type; the permission digits after it depend on the umask and
    // are not compared.
    EXPECT_EQ(Text(dir, "Mode/*").substr(0, 2), "40");
}

// Tab-indented, so that only the root's closing line starts at column 0,
// and the gzip stream starts right after that line.
TEST_F(PackageBuilderTest, HeaderLayout)
{
    PackageBuilder b;
    b.SetFragment("<Name>n</Name><PreStart>line one\nline two</PreStart>");
    b.Add(Entry("f", "data"));
    const std::string file = Build(b);
    const size_t at = PayloadOffset(file);
    ASSERT_NE(at, std::string::npos);
    // Keeps the two reads of the gzip mark, 1f 8b, within the file.
    ASSERT_LT(at + 2, file.size());
    EXPECT_EQ(static_cast<unsigned char>(file[at]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(file[at + 1]), 0x8b);
    EXPECT_EQ(file.compare(0, 12, "<FPMHeader>\n"), 0);
    EXPECT_EQ(file.compare(at - 13, 13, "</FPMHeader>\n"), 0);
    size_t columnZero = 0;
    // The header ends in a newline at at - 1, so find succeeds on each round and the last step
    // lands on at itself.
    for (size_t line = 0; line < at; line = file.find('\n', line) + 1) {
        if (file[line] != '\t')
            ++columnZero;
    }
    EXPECT_EQ(columnZero, 3u) << "the root's two tags and the text's second line";
}

TEST_F(PackageBuilderTest, FragmentForms)
{
    struct Case {
        const char* label;
        const char* fragment;
        bool ok;
        const char* name;
    };
    // SetBundle is not called, so a fragment with an FPMBundle root still gives an FPMHeader: the
    // fragment's own root is dropped. An empty fragment is allowed and leaves Name out, which Text
    // reads as an empty string.
    const Case cases[] = {
        {"with a root", "<FPMHeader><Name>a</Name></FPMHeader>", true, "a"},
        {"bundle root taken too", "<FPMBundle><Name>b</Name></FPMBundle>", true, "b"},
        {"elements without a root", "<Name>c</Name>\n<Version>1</Version>", true, "c"},
        {"empty", "", true, ""},
        {"unbalanced", "<Name>d</Version>", false, ""},
        {"DTD", "<!DOCTYPE x [<!ENTITY e \"e\">]><Name>&e;</Name>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PackageBuilder b;
        b.SetFragment(c.fragment);
        std::string out;
        std::string error;
        ASSERT_EQ(b.Build(out, error), c.ok ? 0 : -1) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        LoadedHeader h = LoadHeader(out);
        EXPECT_EQ(h.status, MARKUP_LOAD_OK);
        EXPECT_STREQ(h.root->GetName(), "FPMHeader");
        EXPECT_EQ(Text(h.root.get(), "Name/*"), c.name);
    }
}

TEST_F(PackageBuilderTest, RefusedPayloads)
{
    struct Case {
        const char* label;
        std::vector<PayloadFile> files;
    };
    PayloadFile longLink = Entry("link", "");
    longLink.type = '2';
    // One byte more than the tar header's link name field holds.
    longLink.linkName = std::string(101, 't');
    // XML 1.0 has no way to write the character 0x01, not even as a reference.
    const Case cases[] = {
        {"two entries of one name", {Entry("same", "1"), Entry("same", "2")}},
        {"a name the header cannot carry", {Entry("bad\x01name", "1")}},
        {"a link name over 100 bytes", {longLink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PackageBuilder b;
        for (const PayloadFile& f : c.files)
            b.Add(f);
        std::string out;
        std::string error;
        EXPECT_EQ(b.Build(out, error), -1);
        EXPECT_FALSE(error.empty());
    }
}

// Names over 100 bytes come only as "L" entries: the ustar prefix field stays
// empty in every header, and the entry's own name field holds the first 100
// bytes.
TEST_F(PackageBuilderTest, LongNamesOnlyAsLongNameEntries)
{
    // 161 bytes that could be split at the slash into a ustar prefix of 120 and a name of 40, so
    // an empty prefix field shows that the builder did not take that way.
    const std::string longName = std::string(120, 'p') + "/" + std::string(40, 'q');
    PackageBuilder b;
    b.Add(Entry(longName, "x"));
    b.Add(Entry("short", "y"));
    std::string gz;
    std::string error;
    ASSERT_EQ(b.BuildPayload(gz, error), 0);
    std::string tar;
    ASSERT_EQ(fpmpack::GzipDecompress(gz, tar), 0);
    ASSERT_GE(tar.size(), 5u * 512);
    std::vector<char> types;
    // Steps from header to header until one starts with a zero byte, the first of the closing
    // blocks.
    for (size_t at = 0; at + 512 <= tar.size() && tar[at] != '\0';) {
        const std::string h = tar.substr(at, 512);
        // Offsets in a tar header: type at 156, prefix at 345, size at 124 as 11 octal digits.
        types.push_back(h[156]);
        EXPECT_EQ(h.substr(345, 155), std::string(155, '\0')) << "prefix field at " << at;
        const size_t size = std::stoul(h.substr(124, 11), nullptr, 8);
        if (h[156] == 'L') {
            // The data is the name with its closing zero, 162 bytes.
            EXPECT_EQ(tar.substr(at + 512, size), longName + std::string(1, '\0'));
        }
        if (h[156] == '0' && types.size() == 2) {
            EXPECT_EQ(h.substr(0, 100), longName.substr(0, 100));
        }
        // Data is padded to whole blocks: 162 bytes give (162 + 511) / 512 = 1, so the next header
        // is 1024 bytes on.
        at += 512 + (size + 511) / 512 * 512;
    }
    EXPECT_EQ(types, (std::vector<char>{'L', '0', '0'}));
    EXPECT_EQ(tar.substr(tar.size() - 1024), std::string(1024, '\0')) << "two zero blocks end it";
}

TEST_F(PackageBuilderTest, BundleHoldsPackageFilesUnderTheirBaseNames)
{
    std::vector<std::string> packages;
    for (const char* name : {"one", "two"}) {
        PackageBuilder p;
        p.SetFragment(std::string("<Name>") + name + "</Name>");
        p.Add(Entry(std::string(name) + ".txt", name));
        WriteRaw(std::string(name) + ".fpm", Build(p));
        packages.push_back(HostPath(std::string(name) + ".fpm"));
    }
    PackageBuilder b;
    b.SetBundle(true);
    b.SetFragment("<FPMHeader><Name>suite</Name></FPMHeader>");
    std::string error;
    for (const std::string& p : packages)
        ASSERT_EQ(b.AddPackageFile(p, error), 0) << error;
    const std::string bundle = Build(b);

    LoadedHeader h = LoadHeader(bundle);
    ASSERT_EQ(h.status, MARKUP_LOAD_OK);
    EXPECT_STREQ(h.root->GetName(), "FPMBundle");
    EXPECT_EQ(Text(h.root.get(), "Name/*"), "suite");
    EXPECT_EQ(ListedNames(h.root.get()), (std::vector<std::string>{"one.fpm", "two.fpm"}));
    std::vector<SeenEntry> seen;
    EXPECT_EQ(WalkPayload(bundle, seen), FPM_ERR_EOF);
    ASSERT_EQ(seen.size(), 2u);
    for (const SeenEntry& s : seen) {
        LoadedHeader inner = LoadHeader(s.data);
        EXPECT_EQ(inner.status, MARKUP_LOAD_OK);
        // Ties each entry's data to its name: two packages swapped in the payload would fail here.
        EXPECT_EQ(Text(inner.root.get(), "Name/*") + ".fpm", s.name);
        std::vector<SeenEntry> innerSeen;
        EXPECT_EQ(WalkPayload(s.data, innerSeen), FPM_ERR_EOF);
        EXPECT_EQ(innerSeen.size(), 1u);
    }
    // An absent package is refused when it is added, before any Build.
    EXPECT_EQ(b.AddPackageFile(HostPath("absent.fpm"), error), -1);
}

} // namespace
