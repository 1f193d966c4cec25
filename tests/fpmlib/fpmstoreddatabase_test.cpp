/*
 * Runs the package database through load, change, commit and rollback and compares the file on
 * disk with what memory holds. Databases live in inner blocks because destruction is part of the
 * behaviour: an object with uncommitted changes writes them when it goes, so the file is checked
 * after the block. Two rules run through the tests: a file that could not be read whole is not
 * written over, and a load gives what the file holds now, even after earlier loads in the same
 * process. Later tests therefore change the file directly or edit the tree past the database's own
 * calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include "databasetesting.h"
#include "fpmlogreader.h"
#include "fpmreadheader.h"
#include "fpmstoreddatabase.h"

namespace {

constexpr const char* kDb = "C:\\WINDOWS\\kvqfpm.db";
// A commit needs this name for its new text: with a directory in its place it fails with
// FPM_ERR_IO, and after a good commit nothing is left here.
constexpr const char* kTemp = "C:\\WINDOWS\\kvqfpm.db.tmp";

// Seconds a load, query, change and commit of 5000 packages may take; the
// sanitizers' allocator makes every markup node several times dearer.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kQuick = 30.0;
#else
constexpr double kQuick = 5.0;
#endif

// Does not follow links, and a directory counts as well as a file.
bool Exists(const char* path)
{
    plat::FileInfo info;
    return plat::LStat(path, info) == 0;
}

using FpmStoredDatabase = DatabaseTest;

TEST_F(FpmStoredDatabase, WritesTheExactLayoutAndReadsItBack)
{
    {
        FPMStoredDatabase db;
        EXPECT_EQ(db.Get(), 0);
        EXPECT_TRUE(db.IsClean());
        // The description is given as markup, so memory holds R&D <tools>; the commit has to
        // escape it again and the next load has to undo that.
        AddHeader(db, Header("A", "1.0", {FileEl("C:\\a", "ab12", "100644")},
                             El("Description", "R&amp;D &lt;tools&gt;")));
        AddHeader(db, Header("B", "2"));
        EXPECT_FALSE(db.IsClean());
        ASSERT_EQ(db.Commit(), 0);
        EXPECT_TRUE(db.IsClean());
    }
    // Each level adds one tab and a text gets a line of its own, one tab deeper than its element.
    // B's empty Files element is still written as an opening and a closing tag.
    EXPECT_EQ(GetFile(kDb),
              "<FPMHeaderSet>\n"
              "\t<FPMHeader>\n"
              "\t\t<Name>\n\t\t\tA\n\t\t</Name>\n"
              "\t\t<Version>\n\t\t\t1.0\n\t\t</Version>\n"
              "\t\t<Files>\n"
              "\t\t\t<File>\n"
              "\t\t\t\t<Name>\n\t\t\t\t\tC:\\a\n\t\t\t\t</Name>\n"
              "\t\t\t\t<SHASum>\n\t\t\t\t\tab12\n\t\t\t\t</SHASum>\n"
              "\t\t\t\t<Mode>\n\t\t\t\t\t100644\n\t\t\t\t</Mode>\n"
              "\t\t\t</File>\n"
              "\t\t</Files>\n"
              "\t\t<Description>\n\t\t\tR&amp;D &lt;tools&gt;\n\t\t</Description>\n"
              "\t</FPMHeader>\n"
              "\t<FPMHeader>\n"
              "\t\t<Name>\n\t\t\tB\n\t\t</Name>\n"
              "\t\t<Version>\n\t\t\t2\n\t\t</Version>\n"
              "\t\t<Files>\n\t\t</Files>\n"
              "\t</FPMHeader>\n"
              "</FPMHeaderSet>\n");
    EXPECT_FALSE(Exists(kTemp));
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat(kDb, info), 0);
    // The octal mask covers the group and other bits, so only the owner may have access to the
    // file.
    EXPECT_EQ(info.permissions & 077, 0u);

    FPMStoredDatabase again;
    EXPECT_EQ(again.Get(), 0);
    // Starts out with no tree behind it; the find call below fills it.
    FPMPackage a(static_cast<MarkupNode*>(nullptr));
    ASSERT_EQ(again.FindByFile("C:\\a", a), 0);
    EXPECT_STREQ(a.GetDescription(nullptr), "R&D <tools>");
    EXPECT_EQ(again.Count(), 2);
}

TEST_F(FpmStoredDatabase, WritesOnlyWhenChanged)
{
    { FPMStoredDatabase db; }
    EXPECT_FALSE(Exists(kDb));

    {
        // Rolling back without a file keeps what memory holds, clean.
        FPMStoredDatabase db;
        AddHeader(db, Header("A", "1"));
        // There is no file to go back to, so A stays, but the database now counts as clean and its
        // destruction writes nothing.
        EXPECT_EQ(db.Rollback(), 0);
        EXPECT_TRUE(db.IsClean());
        EXPECT_EQ(db.Count(), 1);
    }
    EXPECT_FALSE(Exists(kDb));

    {
        FPMStoredDatabase db;
        // Left without a commit on purpose: the destructor does the writing that the next check
        // looks for.
        AddHeader(db, Header("A", "1"));
    }
    ASSERT_TRUE(Exists(kDb));

    {
        // Every changing call counts, also one that fails and one made
        // through the base class.
        FPMStoredDatabase db;
        EXPECT_EQ(db.Remove("X"), FPM_ERR_NOTFOUND);
        EXPECT_FALSE(db.IsClean());
        // Reads the file again, which also clears the mark that the failed Remove left behind.
        EXPECT_EQ(db.Rollback(), 0);
        FPMDatabase& base = db;
        EXPECT_EQ(base.Remove("A"), 0);
        EXPECT_FALSE(db.IsClean());
        EXPECT_EQ(db.Rollback(), 0);
        EXPECT_EQ(db.Count(), 1);
        FPMPackage a(static_cast<MarkupNode*>(nullptr));
        ASSERT_EQ(db.FindPackage("A", a), 0);
        // The last change before destruction, so the file ends up as a set without entries.
        EXPECT_EQ(base.RemovePackage(a), 0);
    }
    EXPECT_EQ(GetFile(kDb), "<FPMHeaderSet>\n</FPMHeaderSet>\n");
}

TEST_F(FpmStoredDatabase, FailedWriteKeepsTheChangesAndTheOldFile)
{
    ASSERT_TRUE(PutFile(kDb, "<FPMHeaderSet>\n</FPMHeaderSet>\n"));
    // A directory cannot be opened for writing, which makes the commit fail before the old file is
    // touched.
    ASSERT_EQ(plat::MakeDir(kTemp), 0);
    {
        FPMStoredDatabase db;
        AddHeader(db, Header("A", "1"));
        EXPECT_EQ(db.Commit(), FPM_ERR_IO);
        // Staying unclean is what lets the second commit write A once the way is free.
        EXPECT_FALSE(db.IsClean());
        EXPECT_EQ(GetFile(kDb), "<FPMHeaderSet>\n</FPMHeaderSet>\n");
        ASSERT_EQ(plat::RemoveDir(kTemp), 0);
        EXPECT_EQ(db.Commit(), 0);
    }
    FPMStoredDatabase db;
    EXPECT_EQ(db.Count(), 1);
}

struct DamageCase {
    // Used as the test's name, so letters and digits only.
    const char* label;
    std::string text;
};

class FpmDamagedDatabase : public DatabaseTest, public ::testing::WithParamInterface<DamageCase> {};

// A database that cannot be read whole fails with 31 and is never written
// over, neither by a commit nor at destruction.
TEST_P(FpmDamagedDatabase, IsLeftUntouched)
{
    const std::string& text = GetParam().text;
    ASSERT_TRUE(PutFile(kDb, text));
    {
        FPMStoredDatabase db;
        EXPECT_EQ(db.Get(), FPM_ERR_INTERNAL);
        // Looked at right after the load, before the calls below can add messages of their own.
        EXPECT_EQ(FpmLogMessages(machine).back(), "FPM_ERR_INTERNAL\n");
        // Nothing of a partly readable file is kept, not even the whole first header in the
        // BrokenPartWay case.
        EXPECT_EQ(db.Count(), 0);
        AddHeader(db, Header("New", "1"));
        EXPECT_EQ(db.Commit(), FPM_ERR_INTERNAL);
        // The rollback reads the same damaged text and fails again, so the commit after it stays
        // refused.
        EXPECT_EQ(db.Rollback(), FPM_ERR_INTERNAL);
        EXPECT_EQ(db.Commit(), FPM_ERR_INTERNAL);
    }
    EXPECT_EQ(GetFile(kDb), text);
    EXPECT_FALSE(Exists(kTemp));
}

// Two headers without a Version element, hence the <null> after the @ in the version lists.
const std::string kGood = "<FPMHeaderSet>\n\t<FPMHeader>\n\t\t<Name>\n\t\t\tA\n\t\t</Name>\n\t</FPMHeader>\n"
                          "\t<FPMHeader>\n\t\t<Name>\n\t\t\tB\n\t\t</Name>\n\t</FPMHeader>\n</FPMHeaderSet>\n";

// Truncated stops half way, so the closing tags are missing. OtherRoot is well-formed markup, but
// its root is a single header instead of the set, which is refused just the same.
INSTANTIATE_TEST_SUITE_P(Cases, FpmDamagedDatabase, ::testing::Values(
    DamageCase{"Empty", ""},
    DamageCase{"NoMarkup", "not a database\n"},
    DamageCase{"Truncated", kGood.substr(0, kGood.size() / 2)},
    DamageCase{"BrokenPartWay", "<FPMHeaderSet>\n\t<FPMHeader>\n\t\t<Name>\n\t\t\tA\n\t\t</Name>\n\t</FPMHeader>\n"
                                "\t<FPMHeader>\n\t\t<Name>\n\t</FPMHeader>\n</FPMHeaderSet>\n"},
    DamageCase{"OtherRoot", "<FPMHeader>\n\t<Name>\n\t\tA\n\t</Name>\n</FPMHeader>\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

TEST_F(FpmStoredDatabase, RollbackDiscardsChangesAndAFailedOneKeepsTheFile)
{
    ASSERT_TRUE(PutFile(kDb, kGood));
    FPMStoredDatabase db;
    ASSERT_EQ(db.Get(), 0);
    EXPECT_EQ(db.Remove("A"), 0);
    EXPECT_EQ(db.Rollback(), 0);
    EXPECT_EQ(Versions(db), "A@<null>|B@<null>");

    // Damaged under a running call: the rollback fails, nothing is written.
    EXPECT_EQ(db.Remove("A"), 0);
    ASSERT_TRUE(PutFile(kDb, "<FPMHeaderSet>\n"));
    EXPECT_EQ(db.Rollback(), FPM_ERR_INTERNAL);
    // The load at the start was good, yet the failed rollback alone is enough to block writing.
    EXPECT_EQ(db.Commit(), FPM_ERR_INTERNAL);
    EXPECT_EQ(GetFile(kDb), "<FPMHeaderSet>\n");

    // Once it reads again, the database is usable.
    ASSERT_TRUE(PutFile(kDb, kGood));
    EXPECT_EQ(db.Rollback(), 0);
    EXPECT_EQ(db.Get(), 0);
    EXPECT_EQ(db.Remove("B"), 0);
    EXPECT_EQ(db.Commit(), 0);
    EXPECT_EQ(Versions(db), "A@<null>");
}

// A load after another in the same process takes the tree the last one
// left only while the file holds the bytes that tree stands for: a file
// changed behind the process's back is read as it stands, also when
// rewritten in place with its length, inode and times as they were; and
// neither a rolled-back change nor one that bypassed the database's own
// operations reaches the next load.
TEST_F(FpmStoredDatabase, ALoadSeesTheFileAsItStandsAndNotAnEarlierTreesChanges)
{
    ASSERT_TRUE(PutFile(kDb, kGood));
    {
        FPMStoredDatabase db;
        EXPECT_EQ(db.Remove("A"), 0);
        EXPECT_EQ(db.Rollback(), 0);
        EXPECT_EQ(Versions(db), "A@<null>|B@<null>");
        EXPECT_EQ(db.Remove("B"), 0);
        EXPECT_EQ(Versions(db), "A@<null>");
        // A second rollback in a row: the removal of B must not show in a tree that an earlier
        // rollback has already handed out.
        EXPECT_EQ(db.Rollback(), 0);
    }
    EXPECT_EQ(Versions(FPMStoredDatabase()), "A@<null>|B@<null>");
    {
        FPMStoredDatabase db;
        // Leads to the text node inside the first header's Name, which is where A is stored.
        MarkupNode* name = MarkupNode::FindPath(db.GetRoot(), "FPMHeader/Name/*");
        ASSERT_NE(name, nullptr);
        name->SetName("Z");
        // An edit made directly on the tree goes unnoticed, so destruction writes nothing and the
        // next load must still give A.
        EXPECT_TRUE(db.IsClean());
    }
    EXPECT_EQ(Versions(FPMStoredDatabase()), "A@<null>|B@<null>");

    // The path on the real file system, needed for the plain system calls below.
    const std::string host = machine.Host(kDb);
    struct Change {
        const char* label;
        std::string text;
        bool inPlace;   // same inode, the times put back; else a rename over it
        const char* versions;
    };
    std::string renamed = kGood;
    // Three tabs, a letter and the newline are five bytes, replaced by five, so the length stays
    // the same; the second text gets BB and grows by one byte.
    renamed.replace(renamed.find("\t\t\tA\n"), 5, "\t\t\tC\n");
    std::string longer = renamed;
    longer.replace(longer.find("\t\t\tB\n"), 5, "\t\t\tBB\n");
    const Change changes[] = {
        {"in place", renamed, true, "C@<null>|B@<null>"},
        {"replaced", longer, false, "C@<null>|BB@<null>"},
    };
    // Each change follows a load of the bytes before it.
    for (const Change& change : changes) {
        if (change.inPlace) {
            struct stat before {};
            ASSERT_EQ(stat(host.c_str(), &before), 0);
            // Opening with r+ keeps the inode and does not cut the file; as the new text is
            // equally long, it covers all the old bytes.
            FILE* f = fopen(host.c_str(), "r+");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(fwrite(change.text.data(), 1, change.text.size(), f), change.text.size());
            // Closing comes before the times are put back, since bytes flushed later would set a
            // new modification time.
            ASSERT_EQ(fclose(f), 0);
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
            struct stat after {};
            ASSERT_EQ(stat(host.c_str(), &after), 0);
            // Makes sure that inode and length really give no hint of the change, otherwise the
            // case would prove little.
            ASSERT_EQ(after.st_ino, before.st_ino);
            ASSERT_EQ(after.st_size, before.st_size);
        } else {
            ASSERT_TRUE(PutHostFile(host + ".new", change.text));
            ASSERT_EQ(rename((host + ".new").c_str(), host.c_str()), 0);
        }
        EXPECT_EQ(Versions(FPMStoredDatabase()), change.versions) << change.label;
    }
}

// The tree as the loader sees it: every node's type and bytes, in order.
std::string Shape(const MarkupNode* node)
{
    // Siblings are taken in the loop and children by recursion. <A>x<B/></A> gives A(T'x',B): the
    // T and quotes keep a text apart from an element of the same name, and a null node gives an
    // empty string.
    std::string out;
    for (; node != nullptr; node = node->GetNextSibling()) {
        out += node->IsText() ? "T'" + std::string(node->GetName()) + "'" : std::string(node->GetName());
        if (node->GetFirstChild() != nullptr)
            out += "(" + Shape(node->GetFirstChild()) + ")";
        out += node->GetNextSibling() != nullptr ? "," : "";
    }
    return out;
}

// After a commit in the same process, the next load gives the tree that a
// parse of the file gives, also where the texts in memory were ones the
// markup does not carry as they are.
TEST_F(FpmStoredDatabase, AfterACommitTheNextLoadGivesTheTreeTheFileReadsAs)
{
    const struct {
        const char* label;
        std::vector<const char*> texts;   // the description's texts in memory
    } cases[] = {
        {"references", {"R&D <tools> a\rb"}},
        {"lines", {"first\nsecond\tend"}},
        {"white space around", {" padded\t"}},
        {"two texts", {"one", "two"}},
        {"signature piece", {"a\n;DSASIG:b"}},
        {"empty", {""}},
    };
    for (const auto& c : cases) {
        {
            FPMStoredDatabase db;
            // The file of the case before is still there; without clearing, FindPath would stop at
            // the old package's description.
            ASSERT_EQ(db.Clear(), 0);
            AddHeader(db, Header("A", "1.0", {}, El("Description", "x")));
            MarkupNode* description = MarkupNode::FindPath(db.GetRoot(), "FPMHeader/Description");
            ASSERT_NE(description, nullptr);
            // The detached node belongs to the caller and has to be deleted here. Its place is
            // taken by texts added straight to the tree, so they do not pass through the parser
            // first.
            delete MarkupNode::Detach(description->GetFirstChild());
            for (const char* text : c.texts)
                description->AddChild(MARKUP_TEXT, text);
            // The added header is what makes the database unclean, as the edits to the tree do not
            // count.
            ASSERT_EQ(db.Commit(), 0) << c.label;
        }
        const int fd = plat::Open(kDb, plat::kOpenRead);
        ASSERT_GE(fd, 0);
        // Reads the file without the database, which gives a tree to compare with that no earlier
        // load or commit can have influenced.
        MarkupNode* parsed = ReadHeader(fd, kFPMHeaderNoLimit);
        plat::Close(fd);
        ASSERT_NE(parsed, nullptr) << c.label;
        FPMStoredDatabase again;
        EXPECT_EQ(Shape(again.GetRoot()), Shape(parsed)) << c.label;
        delete parsed;
    }
}

TEST_F(FpmStoredDatabase, FiveThousandPackagesLoadQueryChangeAndCommitQuickly)
{
    constexpr int kPackages = 5000;
    std::string text = "<FPMHeaderSet>\n";
    // Large enough for both pieces: the longest, a file element of a package with four digits,
    // takes 100 characters. A piece cut short by snprintf would break the markup.
    char line[200];
    for (int i = 0; i < kPackages; ++i) {
        snprintf(line, sizeof line,
                 "\t<FPMHeader>\n\t\t<Name>\n\t\t\tpkg%d\n\t\t</Name>\n\t\t<Version>\n\t\t\t1.%d\n\t\t</Version>\n"
                 "\t\t<Files>\n",
                 i, i);
        text += line;
        // Files f0 to f3 only, so that f4 is free for the patch below to add.
        for (int f = 0; f < 4; ++f) {
            snprintf(line, sizeof line,
                     "\t\t\t<File>\n\t\t\t\t<Name>\n\t\t\t\t\tC:\\app\\p%d\\f%d\n\t\t\t\t</Name>\n"
                     "\t\t\t\t<Mode>\n\t\t\t\t\t100644\n\t\t\t\t</Mode>\n\t\t\t</File>\n",
                     i, f);
            text += line;
        }
        text += "\t\t</Files>\n\t</FPMHeader>\n";
    }
    text += "</FPMHeaderSet>\n";
    ASSERT_TRUE(PutFile(kDb, text));

    // Started after the file is written, so building the text does not count; the destruction at
    // the end of the block does.
    const auto start = std::chrono::steady_clock::now();
    {
        FPMStoredDatabase db;
        ASSERT_EQ(db.Get(), 0);
        ASSERT_EQ(db.Count(), kPackages);
        FPMPackage found(static_cast<MarkupNode*>(nullptr));
        ASSERT_EQ(db.FindByFile("C:\\app\\p4321\\f3", found), 0);
        EXPECT_STREQ(found.GetName(), "pkg4321");
        EXPECT_EQ(db.FindByFile("C:\\app\\p4321\\f4", found), FPM_ERR_NOTFOUND);
        FPMPackage patch;
        // Extends 1.4321 by a fourth-level style number, 1.4321.1, and brings the one file that
        // the query above did not find.
        LoadInto(patch, Header("pkg4321", "1.4321.1", {FileEl("C:\\app\\p4321\\f4", "", "100644")}));
        ASSERT_EQ(db.PatchMerge(patch), 0);
        ASSERT_EQ(db.FindByFile("C:\\app\\p4321\\f4", found), 0);
        ASSERT_EQ(db.Commit(), 0);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("seconds", std::to_string(seconds));
    printf("5000 packages: load, query, change, commit in %.3f s\n", seconds);
    EXPECT_LT(seconds, kQuick);

    FPMStoredDatabase db;
    FPMPackage found(static_cast<MarkupNode*>(nullptr));
    ASSERT_EQ(db.FindVersion("pkg4321", "1.4321.1", found, 0), 0);
    // The patch was merged into its entry, which now has the new version, so the count is still
    // 5000.
    EXPECT_EQ(db.Count(), kPackages);
}

} // namespace
