// FPMInstallMap: names checked and joined under the install root, the root
// resolved with the value registry, registry keys added only when absent,
// and payload entries delivered under their installed paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "fpmrecords.h"
#include "fpmregistry.h"
#include "installmap.h"
#include "packagefiles.h"
#include "pkgfiletesting.h"
#include "tarentry.h"
#include "tempmachine.h"

namespace {

TEST(InstallMapNames, OnlyPlainRelativePathsPass)
{
    // A colon in second place marks a drive, so c:x fails while ab:c passes. Dots matter when they
    // are a whole piece: ..a/b.. passes and a/.. fails. One separator may end a name, as in bin/,
    // but two leave an empty piece, so bin// fails.
    struct Case {
        const char* name;
        bool plain;
    } const cases[] = {
        {"a.txt", true}, {"bin/tool", true}, {"bin\\tool", true}, {"bin/", true}, {"a b/c.d", true},
        {"..a/b..", true}, {".hidden", true}, {"ab:c", true},
        {"", false}, {"/etc/x", false}, {"\\etc\\x", false}, {"C:\\x", false}, {"c:x", false},
        {"..", false}, {"../x", false}, {"..\\x", false}, {"a/../../x", false}, {"a\\..", false},
        {"a/..", false}, {".", false}, {"./a", false}, {"a/./b", false}, {"a//b", false},
        {"a\\\\b", false}, {"a/\\b", false}, {"bin//", false}, {"/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FPMInstallMap::IsPlainName(c.name), c.plain) << '"' << c.name << '"';
    EXPECT_FALSE(FPMInstallMap::IsPlainName(nullptr));
}

// JoinUnderRoot changes the path it is given. A null name adds nothing, yet the path still gets
// its slashes turned and loses a trailing one.
TEST(InstallMapNames, JoinUnderRootJoinsWithBackslashesAndDropsOneTrailingOne)
{
    struct Case {
        const char* path;
        const char* name;
        int rc;
        const char* result;
    } const cases[] = {
        {"C:\\Target\\", "a/b.txt", 0, "C:\\Target\\a\\b.txt"},
        {"C:\\Target", nullptr, 0, "C:\\Target"},
        {"C:\\Target\\", nullptr, 0, "C:\\Target"},
        {"C:/Target", "bin/", 0, "C:\\Target\\bin"},
        {"/srv/kvq", "x", 0, "\\srv\\kvq\\x"},
        {"C:", "a", 0, "C:\\a"},
    };
    for (const Case& c : cases) {
        CcString path(c.path);
        EXPECT_EQ(FPMInstallMap::JoinUnderRoot(path, c.name), c.rc) << c.path;
        EXPECT_STREQ(path.GetBuffer(), c.result) << c.path;
    }
    // The refusals below are logged, and the log is read back from this machine at the end.
    TempMachine machine;
    // The drive prefix takes 3 characters, so 257 more make 260, one past the limit before a name
    // is even joined.
    CcString tooLong(("C:\\" + std::string(257, 'x')).c_str());
    EXPECT_EQ(FPMInstallMap::JoinUnderRoot(tooLong, nullptr), FPM_ERR_UNSUPPORTED);
    // This root of 253 characters fits by itself; the separator and ten digits bring it to 264.
    CcString almost(("C:\\" + std::string(250, 'x')).c_str());
    EXPECT_EQ(FPMInstallMap::JoinUnderRoot(almost, "0123456789"), FPM_ERR_UNSUPPORTED);
    // 259 characters fit; the log says which path passes the limit, and the limit.
    CcString fits(("C:\\" + std::string(250, 'x')).c_str());
    // 253 for the root, 1 for the separator and 5 for the name make exactly 259.
    EXPECT_EQ(FPMInstallMap::JoinUnderRoot(fits, "01234"), 0);
    EXPECT_EQ(fits.Length(), 259u);
    EXPECT_NE(FpmLogText(machine).find("\\0123456789 is longer than 259 characters, the most a path may have\n"),
              std::string::npos);
}

// Gives a test its own machine on which QVXROOT is already C:\Target, so a root written with
// %QVXROOT% resolves.
class InstallMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.Ok());
        SetValue("QVXROOT", "C:\\Target");
    }

    static void SetValue(const char* name, const char* value)
    {
        FPMRegistry registry;
        CcString text(value);
        ASSERT_EQ(registry.Set(name, &text), 0);
    }

    // Reads a value back as text. A failed read gives its code in angle brackets, so it shows in
    // the comparison that fails instead of looking like an empty value.
    static std::string Value(const char* name)
    {
        FPMRegistry registry;
        CcString text;
        const int rc = registry.Get(name, &text);
        return rc == 0 ? text.GetBuffer() : "<" + std::to_string(rc) + ">";
    }

    // Takes the root as a whole element, not as a path, so that a case can leave it out by passing
    // an empty string.
    static std::string Fragment(const std::string& root, const std::string& extra = "")
    {
        return "<Name>probe</Name><Version>1.0</Version>" + root + extra;
    }

    TempMachine machine_;
};

TEST_F(InstallMap, TheRootComesFromTheRegistryAndEveryNameGoesUnderIt)
{
    // QVXROOT is given another value here than the one SetUp stored, so overwriting it would show.
    // PROBEDIR is absent and has to be added.
    const std::string keys = "<RegistryKeys><Key><Name>QVXROOT</Name><Value>C:\\Elsewhere</Value></Key>"
                             "<Key><Name>PROBEDIR</Name><Value>%QVXROOT%\\plugins</Value></Key></RegistryKeys>";
    ASSERT_TRUE(PutFile("C:\\probe.fpm",
                        BuildPackageText(Fragment("<InstallRoot>%QVXROOT%\\plugins\\probe</InstallRoot>", keys),
                                         {PayloadDir("bin/"), PayloadEntry("bin/probe.dll", "dll")})));
    // Construction alone adds the registry keys: both values are read back before the map is asked
    // for a root or a file.
    FPMInstallMap map("C:\\probe.fpm");
    ASSERT_TRUE(map.IsOk()) << map.Get();
    // Present values stay; absent ones are added as written.
    EXPECT_EQ(Value("QVXROOT"), "C:\\Target");
    // The reference stays unexpanded in the registry, although the same reference in the install
    // root is resolved when the root is used.
    EXPECT_EQ(Value("PROBEDIR"), "%QVXROOT%\\plugins");

    FPMFileList files;
    ASSERT_EQ(map.GetMappedFiles(files), 0);
    ASSERT_EQ(files.Count(), 2);
    // The payload calls this bin/; the mapped name has lost the trailing slash, just as
    // JoinUnderRoot drops it.
    EXPECT_STREQ(files.GetAt(0)->name.GetBuffer(), "C:\\Target\\plugins\\probe\\bin");
    EXPECT_STREQ(files.GetAt(1)->name.GetBuffer(), "C:\\Target\\plugins\\probe\\bin\\probe.dll");
    EXPECT_STREQ(map.GetRoot(), "C:\\Target\\plugins\\probe");

    std::vector<std::string> names;
    TarEntry entry;
    int rc;
    // Entries come in payload order under the same names as the mapped list. The loop stops at the
    // first code other than 0, so that code is checked afterwards to tell the end from a failure.
    while ((rc = map.NextEntry(entry)) == 0)
        names.push_back(entry.GetName());
    EXPECT_EQ(rc, FPM_ERR_EOF);
    EXPECT_EQ(names, (std::vector<std::string>{"C:\\Target\\plugins\\probe\\bin",
                                               "C:\\Target\\plugins\\probe\\bin\\probe.dll"}));
}

// Failures appear at two moments. A registry key without a value fails in the constructor, while a
// bad root or file list is found when GetRoot prepares the map.
TEST_F(InstallMap, RootsKeysAndFileListsThatFail)
{
    const std::string files = "<Files><File><Name>a.txt</Name></File></Files>";
    const std::string root = "<InstallRoot>C:\\T</InstallRoot>";
    struct Case {
        const char* label;
        std::string fragment;
        int status;    // after construction
        int prepared;  // after GetRoot
    } const cases[] = {
        {"fine", Fragment(root, files), 0, 0},
        {"no root", Fragment("", files), 0, FPM_ERR_CORRUPT},
        {"absent value", Fragment("<InstallRoot>%NOSUCHVALUE%\\x</InstallRoot>", files), 0, FPM_ERR_NOTFOUND},
        {"key without value", Fragment(root, files + "<RegistryKeys><Key><Name>K</Name></Key></RegistryKeys>"),
         FPM_ERR_CORRUPT, FPM_ERR_CORRUPT},
        {"no files", Fragment(root), 0, FPM_ERR_NOTFOUND},
        {"duplicate names", Fragment(root, "<Files><File><Name>a</Name></File><File><Name>a</Name></File></Files>"),
         0, FPM_ERR_CORRUPT},
        {"empty name", Fragment(root, "<Files><File><Name></Name></File></Files>"), 0, FPM_ERR_CORRUPT},
        {"escaping name", Fragment(root, "<Files><File><Name>../a</Name></File></Files>"), 0, FPM_ERR_CORRUPT},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PutFile("C:\\p.fpm", HeaderText("\t" + c.fragment + "\n")));
        FPMInstallMap map("C:\\p.fpm");
        EXPECT_EQ(map.Get(), c.status) << c.label;
        // The returned root is not needed; the call makes the map prepare itself, and the outcome
        // stays in Get. With no root element, Get goes from 0 to FPM_ERR_CORRUPT here.
        map.GetRoot();
        EXPECT_EQ(map.Get(), c.prepared) << c.label;
        FPMFileList list;
        EXPECT_EQ(map.GetMappedFiles(list), c.prepared) << c.label;
        // A failed map must leave the list empty. In the fine case it holds the single a.txt.
        EXPECT_EQ(list.Count(), c.prepared == 0 ? 1 : 0) << c.label;
    }
}

TEST_F(InstallMap, APayloadEntryThatFilesDoesNotListFailsAsDamaged)
{
    const std::string fragment = Fragment("<InstallRoot>C:\\T</InstallRoot>");
    // The first list goes into the header and the second into the payload, so b.txt is carried
    // without being listed.
    ASSERT_TRUE(PutFile("C:\\p.fpm", BuildMismatchedText(fragment, {PayloadEntry("a.txt", "a")},
                                                         {PayloadEntry("a.txt", "a"), PayloadEntry("b.txt", "b")})));
    FPMInstallMap map("C:\\p.fpm");
    TarEntry entry;
    ASSERT_EQ(map.NextEntry(entry), 0);
    EXPECT_STREQ(entry.GetName(), "C:\\T\\a.txt");
    // a.txt was delivered before this, so the mismatch is found as the reading reaches the entry,
    // not ahead of it. A caller may therefore have handled earlier entries when the failure comes.
    EXPECT_EQ(map.NextEntry(entry), FPM_ERR_CORRUPT);
    // The failure also stays in the map's own status, not just in the answer of the call.
    EXPECT_EQ(map.Get(), FPM_ERR_CORRUPT);
    EXPECT_NE(FpmLogText(machine_).find("Payload entry b.txt of C:\\p.fpm is not listed in the package's header\n"),
              std::string::npos);
}

} // namespace
