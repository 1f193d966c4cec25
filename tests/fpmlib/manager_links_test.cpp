// A directory link planted below an install root, pointing outside the
// machine: no install, upgrade, patch, unpatch or remove writes, replaces,
// moves or deletes anything through it. The root itself may be a link.
#include "managerfixture.h"

#include "fpmcodes.h"
#include "outsidedir.h"
#include "transfscodes.h"
#include "transfsjournalfile.h"

namespace {

namespace fs = std::filesystem;

const char kLinksPatch[] = "<Patch><EN>fix</EN></Patch>";

class ManagerLinks : public ManagerTest {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_TRUE(out.Ok());
        before = Outside();
    }
    std::string Outside() const { return out.Listing(); }
    // Makes the directory below the root a link to outside; what was there
    // goes to "<name>.real".
    void PlantLink(const std::string& winDir)
    {
        const std::string host = machine.Host(winDir);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(host, ec)))
            fs::rename(host, host + ".real");
        fs::create_directories(fs::path(host).parent_path());
        fs::create_directory_symlink(out.Path(), host);
    }
    bool Logged(const std::string& message)
    {
        const std::vector<std::string> messages = FpmLogMessages(machine);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    OutsideDir out{{{"x", "outside bytes"}, {"x.bak", "outside backup"}, {"new", "outside new"}}};
    std::string before;
};

TEST_F(ManagerLinks, InstallThroughALinkIsRefusedAndRolledBack)
{
    PlantLink(App("sub"));
    EXPECT_EQ(Install({Package("p.fpm", {"p", "1.0", {{"first.txt", "1"}, {"sub/x", "package bytes"}}})}),
              FPM_ERR_CORRUPT);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"5 p 1.0 " + App("sub\\x")}));
    EXPECT_EQ(Outside(), before);
    EXPECT_FALSE(Exists(App("first.txt")));
    EXPECT_TRUE(Installed().empty());
}

TEST_F(ManagerLinks, UpgradeNeverReplacesAFileThroughALink)
{
    ASSERT_EQ(Install({Package("p1.fpm", {"p", "1.0", {{"keep.txt", "old"}, {"sub/x", "old x"}}})}), 0);
    PlantLink(App("sub"));
    EXPECT_EQ(Install({Package("p2.fpm", {"p", "2.0", {{"keep.txt", "new"}, {"sub/x", "new x"}}})}),
              FPM_ERR_CORRUPT);
    // The installed copy's verification reads the file the link reaches,
    // which is not the one recorded; the install is refused at the link.
    EXPECT_EQ(Rows(results, true),
              (std::vector<std::string>{"5 p 1.0 " + App("sub\\x"), "5 p 2.0 " + App("sub\\x")}));
    EXPECT_EQ(Outside(), before);
    EXPECT_EQ(ReadHost(App("keep.txt")), "old");
    EXPECT_EQ(Installed(), (std::vector<std::string>{"p 1.0"}));
}

TEST_F(ManagerLinks, RemoveLeavesWhatALinkReaches)
{
    ASSERT_EQ(Install({Package("p.fpm", {"p", "1.0", {{"keep.txt", "k"}, {"sub/x", "x"}}})}), 0);
    PlantLink(App("sub"));
    results.RemoveAll();
    EXPECT_EQ(FPM::Remove("p", &results), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 p 1.0"}));
    EXPECT_EQ(Outside(), before);
    EXPECT_FALSE(Exists(App("keep.txt")));
    EXPECT_TRUE(Installed().empty());
    EXPECT_TRUE(Logged("Left " + App("sub\\x") + ": reached through a link\n"));
}

// A database entry naming a file outside the package's root (written by
// hand, or by an older version) never removes it.
TEST_F(ManagerLinks, RemoveLeavesFilesRecordedOutsideTheRoot)
{
    ASSERT_EQ(Install({Package("p.fpm", {"p", "1.0", {{"keep.txt", "k"}, {"victim.txt", "v"}}})}), 0);
    const std::string db = FpmHomeFile(machine, "kvqfpm.db");
    std::string text = FpmReadHostFile(db);
    const std::string recorded = App("victim.txt");
    const size_t at = text.find(recorded);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, recorded.size(), "C:\\Elsewhere\\victim.txt");
    std::ofstream(db, std::ios::binary) << text;
    WriteHost("C:\\Elsewhere\\victim.txt", "not the package's");

    results.RemoveAll();
    EXPECT_EQ(FPM::Remove("p", &results), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 p 1.0"}));
    EXPECT_EQ(ReadHost("C:\\Elsewhere\\victim.txt"), "not the package's");
    EXPECT_FALSE(Exists(App("keep.txt")));
    EXPECT_TRUE(Logged("Left C:\\Elsewhere\\victim.txt: it lies outside " + std::string(kTarget)
                       + "\\app, the root of its package\n"));
}

TEST_F(ManagerLinks, PatchNeverMovesAFileThroughALink)
{
    ASSERT_EQ(Install({Package("d.fpm", {"d", "1.0", {{"a.txt", "a"}, {"sub/x", "base x"}}})}), 0);
    PlantLink(App("sub"));
    EXPECT_EQ(Install({Package("d1.fpm", {"d", "1.0.1", {{"sub/x", "patched"}}, kLinksPatch})}), FPM_ERR_CORRUPT);
    EXPECT_EQ(Rows(results, true),
              (std::vector<std::string>{"5 d 1.0 " + App("sub\\x"), "5 d 1.0.1 " + App("sub\\x")}));
    EXPECT_EQ(Outside(), before);
    EXPECT_EQ(Installed(), (std::vector<std::string>{"d 1.0"}));
}

TEST_F(ManagerLinks, UnpatchNeverWritesThroughALink)
{
    ASSERT_EQ(Install({Package("d.fpm", {"d", "1.0", {{"a.txt", "a"}, {"sub/x", "base x"}}})}), 0);
    ASSERT_EQ(Install({Package("d1.fpm", {"d", "1.0.1", {{"sub/x", "patched"}, {"sub/new", "added"}}, kLinksPatch})}),
              0)
        << ::testing::PrintToString(Rows(results, true));
    PlantLink(App("sub"));
    results.RemoveAll();
    EXPECT_EQ(FPM::Unpatch("d", &results), FPM_ERR_IO);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"4 d 1.0.1 " + App("sub\\x.bak")}));
    EXPECT_EQ(Outside(), before);
    EXPECT_EQ(Installed(), (std::vector<std::string>{"d 1.0.1"}));
}

// The user chose the root: it, and the directories above it, may be links.
TEST_F(ManagerLinks, ARootThatIsALinkIsFollowed)
{
    fs::create_directories(machine.Host("C:\\Real\\Target"));
    fs::create_directory_symlink(machine.Host("C:\\Real"), machine.Host("C:\\Via"));
    CcString target("C:\\Via\\Target");
    ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &target), 0);
    ASSERT_EQ(Install({Package("p.fpm", {"p", "1.0", {{"sub/x", "x"}}})}), 0)
        << ::testing::PrintToString(Rows(results, true));
    EXPECT_EQ(ReadHost("C:\\Real\\Target\\app\\sub\\x"), "x");
    results.RemoveAll();
    EXPECT_EQ(FPM::Verify("p", &results, nullptr), 0);
    EXPECT_EQ(FPM::Remove("p", &results), 0);
    EXPECT_FALSE(Exists("C:\\Real\\Target\\app\\sub\\x"));
}

// A journal a dead process left, its steps below a root reached through a
// link (the user's choice), with a directory link planted below that root
// since: the next call undoes what lies below the root and neither writes
// nor removes through the planted link, logging each refused entry.
TEST_F(ManagerLinks, RecoveryNeverActsThroughALinkBelowTheEntrysRoot)
{
    fs::create_directories(machine.Host("C:\\Real\\Target\\app\\sub"));
    fs::create_directory_symlink(machine.Host("C:\\Real"), machine.Host("C:\\Via"));
    const std::string root = "C:\\Via\\Target\\app";
    const std::string kept = "C:\\WINDOWS\\TEMP\\Tback";
    WriteHost(root + "\\created", "made by the dead call");
    WriteHost(kept, "kept bytes");
    WriteHost("C:\\WINDOWS\\kvqfpm.db", "<FPMHeaderSet>\n</FPMHeaderSet>\n");

    const auto below = [&](int type, const std::string& path, const std::string& path2 = "") {
        TransfsEntry entry(type, path.c_str(), path2.empty() ? nullptr : path2.c_str());
        entry.saved.permissions = 0755;
        entry.root.Assign(root.c_str());
        return entry;
    };
    {
        TransfsJournalFile journal("C:\\WINDOWS\\kvqfpm.jnl");
        int64_t offset = 0;
        ASSERT_EQ(journal.AppendStep(below(TRANSFS_REMOVE_FILE, root + "\\created"), TransfsEntry(), offset),
                  TRANSFS_OK);
        ASSERT_EQ(journal.AppendStep(below(TRANSFS_MOVE_BACK, kept, root + "\\sub\\x.bak"),
                                     below(TRANSFS_REMOVE_FILE, kept), offset),
                  TRANSFS_OK);
        ASSERT_EQ(journal.AppendStep(below(TRANSFS_CREATE_DIR, root + "\\sub\\made"), TransfsEntry(), offset),
                  TRANSFS_OK);
        ASSERT_EQ(journal.AppendStep(below(TRANSFS_REMOVE_FILE, root + "\\sub\\x"), TransfsEntry(), offset),
                  TRANSFS_OK);
        journal.Close();   // the writer dies
    }
    TransfsJournalText text;
    TransfsParseJournal(FpmReadHostFile(FpmHomeFile(machine, "kvqfpm.jnl")), text);
    ASSERT_EQ(text.steps.size(), 4u);
    EXPECT_EQ(std::string(text.steps[1].undo.root.GetBuffer()), root);
    EXPECT_EQ(std::string(text.steps[1].commit.root.GetBuffer()), root);

    PlantLink(root + "\\sub");
    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_EQ(Outside(), before);
    EXPECT_FALSE(Exists(root + "\\created"));
    EXPECT_EQ(ReadHost(kept), "kept bytes");
    EXPECT_FALSE(Exists("C:\\WINDOWS\\kvqfpm.jnl"));
    EXPECT_TRUE(Logged("Transfs FS_removeFile(" + root + "\\sub\\x) failed: 14\n"));
    EXPECT_TRUE(Logged("Transfs FS_mkdir(" + root + "\\sub\\made,755) failed: 14\n"));
    EXPECT_TRUE(Logged("Transfs FS_forcemoveFile(" + kept + "," + root + "\\sub\\x.bak) failed: 14\n"));
    EXPECT_TRUE(Logged("Recovered an interrupted transaction (rolled back)\n"));
}

} // namespace
