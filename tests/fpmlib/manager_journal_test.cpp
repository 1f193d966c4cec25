// The manager's file transaction on disk: each record written before its
// change, the database in place before the files commit, and the recovery
// of a journal that a dead process left, by its rules.
#include "managerfixture.h"

#include "fpmcodes.h"
#include "fpmentrydigest.h"
#include "fpmtestpoint.h"
#include "platdir.h"
#include "platfile.h"
#include "transfscodes.h"
#include "transfsjournalfile.h"
#include "transfstree.h"

namespace {

constexpr const char* kJournal = "C:\\WINDOWS\\kvqfpm.jnl";
constexpr const char* kDatabase = "C:\\WINDOWS\\kvqfpm.db";
constexpr const char* kDatabaseTemp = "C:\\WINDOWS\\kvqfpm.db.tmp";
constexpr const char* kTempDir = "C:\\WINDOWS\\TEMP";
constexpr const char* kPatch = "<Patch><EN>fix</EN></Patch>";

bool WinExists(const std::string& path)
{
    plat::FileInfo info;
    return plat::LStat(path.c_str(), info) == 0;
}

std::vector<std::string> TempEntries()
{
    std::vector<plat::DirEntry> entries;
    plat::ListDir(kTempDir, entries);
    std::vector<std::string> names;
    for (const plat::DirEntry& e : entries)
        names.push_back(e.name);
    return names;
}

int CountLog(const TempMachine& machine, const std::string& prefix)
{
    int count = 0;
    for (const std::string& m : FpmLogMessages(machine))
        count += m.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// What the hook saw at each journal record: whether the step's change was
// still to come, and whether the journal was held against other openers.
struct AheadCheck {
    int records = 0;
    int madeAlready = 0;
    int unlocked = 0;
    int cancelled = 0;
};
AheadCheck g_ahead;

void CheckAhead(FPMTestPoint point)
{
    if (point != FPMTestPoint::JournalRecord)
        return;
    ++g_ahead.records;
    const int fd = plat::Open(kJournal, plat::kOpenRead, plat::Share::DenyAll);
    if (fd >= 0) {
        ++g_ahead.unlocked;
        plat::Close(fd);
    }
    TransfsJournalText text;
    TransfsParseJournal(GetFile(kJournal), text);
    if (text.steps.empty()) {
        ++g_ahead.madeAlready;
        return;
    }
    g_ahead.cancelled = 0;
    for (const TransfsJournalStep& s : text.steps)
        g_ahead.cancelled += s.cancelled ? 1 : 0;
    const TransfsEntry& undo = text.steps.back().undo;
    const std::string path = undo.path.GetBuffer();
    bool ahead = true;
    switch (undo.type) {
    case TRANSFS_REMOVE_DIR:    // a directory to make
    case TRANSFS_REMOVE_FILE:   // a file to create
        ahead = !WinExists(path);
        break;
    case TRANSFS_MOVE_BACK:     // a file to move to path, the kept copy's name chosen
        ahead = !WinExists(path) && WinExists(undo.path2.GetBuffer());
        break;
    case TRANSFS_CREATE_DIR:    // a directory to remove
        ahead = WinExists(path);
        break;
    default:
        break;
    }
    g_ahead.madeAlready += ahead ? 0 : 1;
}

class ManagerJournal : public ManagerTest {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        // A directory entry puts "sub" itself into the package's files.
        fpmpack::PayloadFile dir, a, b;
        dir.name = "sub/";
        dir.type = '5';
        dir.statMode = 040755;
        a.name = "a.txt";
        a.data = "v1 a";
        b.name = "sub/b.txt";
        b.data = "v1 b";
        m_v1 = Package("k1.fpm", {"k", "1.0", {}}, {dir, a, b});
        m_v2 = Package("k2.fpm", {"k", "2.0", {{"a.txt", "v2 a"}, {"c.txt", "v2 c"}}});
        m_patch = Package("k1p.fpm", {"k", "1.0.1", {{"a.txt", "patched a"}, {"p.txt", "added"}}, kPatch});
    }

    TransfsTree Tree()
    {
        TransfsTree tree;
        for (const auto& entry : TransfsSnapshot(kTarget))
            tree[entry.first] = TransfsBrief(entry.second);
        return tree;
    }
    std::string Database() { return Exists(kDatabase) ? ReadHost(kDatabase) : "<none>"; }

    std::string m_v1, m_v2, m_patch;
};

TEST_F(ManagerJournal, EachRecordIsWrittenBeforeItsChangeAndTheJournalIsHeld)
{
    ASSERT_EQ(Install({m_v1}), 0);
    // Another program's file keeps the directory, so its removal fails.
    WriteHost(App("sub\\user.txt"), "mine");
    g_ahead = AheadCheck();
    FPMSetTestHook(CheckAhead);
    const int rc = Install({m_v2});
    FPMSetTestHook(nullptr);
    ASSERT_EQ(rc, 0) << ::testing::PrintToString(Rows(results, true));
    // a.txt moved aside and made anew, c.txt made, sub\b.txt and sub moved
    // or removed: a record for each (new files get their mode on the
    // descriptor, with no step of their own).
    EXPECT_GE(g_ahead.records, 6);
    EXPECT_EQ(g_ahead.madeAlready, 0);
    EXPECT_EQ(g_ahead.unlocked, 0);
    // The failed removal of "sub" was cancelled in the journal.
    EXPECT_EQ(g_ahead.cancelled, 1);
    EXPECT_EQ(ReadHost(App("sub\\user.txt")), "mine");
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_FALSE(Exists(kDatabaseTemp));
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_EQ(CountLog(machine, "Recovered"), 0);
}

// The database cannot be written (a directory holds the temporary file's
// name): the files go back, the database stays as it was, 21.
struct WriteFailureCase {
    const char* name;
    int prepared;   // 0 nothing, 1 v1 installed, 2 v1 and the patch
    int op;         // 0 install v1, 1 upgrade to v2, 2 patch, 3 unpatch, 4 remove
};

class ManagerDatabaseWrite : public ManagerJournal, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(ManagerDatabaseWrite, AFailedDatabaseWriteRollsTheFilesBack)
{
    const WriteFailureCase& c = GetParam();
    if (c.prepared >= 1) {
        ASSERT_EQ(Install({m_v1}), 0);
    }
    if (c.prepared >= 2) {
        ASSERT_EQ(Install({m_patch}), 0);
    }
    const TransfsTree tree = Tree();
    const std::string database = Database();
    const std::vector<std::string> installed = Installed();
    std::filesystem::create_directory(machine.Host(kDatabaseTemp));

    results.RemoveAll();
    int rc = -1;
    switch (c.op) {
    case 0: rc = Install({m_v1}); break;
    case 1: rc = Install({m_v2}); break;
    case 2: rc = Install({m_patch}); break;
    case 3: rc = FPM::Unpatch("k", &results); break;
    case 4: rc = FPM::Remove("k", &results); break;
    }
    EXPECT_EQ(rc, FPM_ERR_COMMITFAIL);
    if (c.op <= 2) {
        for (const std::string& row : Rows(results))
            EXPECT_NE(row.substr(0, 2), "0 ") << row;
    }
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Database(), database);
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_EQ(CountLog(machine, "Rolling back files and database"), 1);
    EXPECT_EQ(Installed(), installed);
    std::filesystem::remove(machine.Host(kDatabaseTemp));
    FPMResultList rows;
    EXPECT_EQ(FPM::Verify(nullptr, &rows, nullptr), 0) << ::testing::PrintToString(Rows(rows, true));
}

INSTANTIATE_TEST_SUITE_P(EveryChangingCall, ManagerDatabaseWrite,
                         ::testing::Values(WriteFailureCase{"FreshInstall", 0, 0}, WriteFailureCase{"Upgrade", 1, 1},
                                           WriteFailureCase{"Patch", 1, 2}, WriteFailureCase{"Unpatch", 2, 3},
                                           WriteFailureCase{"Remove", 1, 4}),
                         [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

// The rename of the database fails after the commit record was written: the
// rollback in the process cuts the commit record off before it undoes the
// first step, so that a journal left at any point of it (a kill) is rolled
// back by the next call, never finished as a commit.
struct CommitWatch {
    bool recorded = false;
    int rollbackEntries = 0;
    int withCommitRecord = 0;
};
CommitWatch g_commit;

void FailTheRenameAndWatch(FPMTestPoint point)
{
    if (point == FPMTestPoint::CommitRecorded) {
        g_commit.recorded = true;
        ASSERT_EQ(plat::Remove(kDatabaseTemp), 0);
    } else if (point == FPMTestPoint::RollbackEntry) {
        ++g_commit.rollbackEntries;
        TransfsJournalText text;
        TransfsParseJournal(GetFile(kJournal), text);
        if (text.commitAt >= 0 || text.hasInode || text.hasDigest)
            ++g_commit.withCommitRecord;
    }
}

TEST_F(ManagerJournal, ARollbackAfterTheCommitRecordLeavesNoCommitRecord)
{
    ASSERT_EQ(Install({m_v1}), 0);
    const TransfsTree tree = Tree();
    const std::string database = Database();
    g_commit = CommitWatch();
    FPMSetTestHook(FailTheRenameAndWatch);
    const int rc = Install({m_v2});
    FPMSetTestHook(nullptr);
    EXPECT_EQ(rc, FPM_ERR_COMMITFAIL);
    EXPECT_TRUE(g_commit.recorded);
    EXPECT_GT(g_commit.rollbackEntries, 0);
    EXPECT_EQ(g_commit.withCommitRecord, 0);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(Database(), database);
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_EQ(Installed(), (std::vector<std::string>{"k 1.0"}));
}

// One kept copy cannot be deleted once the database is in place: the new
// state stands, 21, and the next call finishes what is left.
void SpoilAKeptCopy(FPMTestPoint point)
{
    if (point != FPMTestPoint::DatabaseRenamed)
        return;
    std::vector<plat::DirEntry> entries;
    plat::ListDir(kTempDir, entries);
    ASSERT_FALSE(entries.empty());
    const std::string kept = std::string(kTempDir) + "\\" + entries.front().name;
    ASSERT_EQ(plat::Remove(kept.c_str()), 0);
    ASSERT_EQ(plat::MakeDir(kept.c_str()), 0);
    ASSERT_TRUE(PutFile((kept + "\\x").c_str(), "x"));
}

TEST_F(ManagerJournal, AFailureAfterTheRenameKeepsTheNewStateForTheNextCallToFinish)
{
    ASSERT_EQ(Install({m_v1}), 0);
    FPMSetTestHook(SpoilAKeptCopy);
    const int rc = Install({m_v2});
    FPMSetTestHook(nullptr);
    EXPECT_EQ(rc, FPM_ERR_COMMITFAIL);
    EXPECT_EQ(CountLog(machine, "Transfs FS_removeFile("), 1);
    EXPECT_EQ(ReadHost(App("a.txt")), "v2 a");
    EXPECT_EQ(ReadHost(App("c.txt")), "v2 c");
    EXPECT_NE(Database().find("2.0"), std::string::npos);
    EXPECT_TRUE(Exists(kJournal));

    EXPECT_EQ(Installed(), (std::vector<std::string>{"k 2.0"}));
    EXPECT_EQ(CountLog(machine, "Recovered an interrupted transaction (committed)\n"), 1);
    EXPECT_FALSE(Exists(kJournal));
    // Only the spoilt copy is left; its failure was logged again.
    EXPECT_EQ(TempEntries().size(), 1u);
    EXPECT_EQ(CountLog(machine, "Transfs FS_removeFile("), 2);
    FPMResultList rows;
    EXPECT_EQ(FPM::Verify(nullptr, &rows, nullptr), 0);
}

// Journals as a dead process leaves them, written with the journal's own
// writer; the next call recovers them.
class ManagerRecovery : public ManagerTest {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_EQ(plat::MakeDir("C:\\work"), 0);
        ASSERT_TRUE(PutFile(kDatabase, "<FPMHeaderSet>\n</FPMHeaderSet>\n"));
    }

    static std::string Work(const char* name) { return std::string("C:\\work\\") + name; }
    static std::string Kept(const char* name) { return std::string(kTempDir) + "\\" + name; }
    void Put(const std::string& path, const char* text) { ASSERT_TRUE(PutFile(path.c_str(), text)); }

    // Appends a step; cancelled marks it failed.
    void Step(TransfsEntry undo, TransfsEntry commit = TransfsEntry(), bool cancelled = false)
    {
        int64_t offset = 0;
        ASSERT_EQ(m_journal.AppendStep(undo, commit, offset), TRANSFS_OK);
        if (cancelled)
            m_journal.AppendCancel(offset);
    }
    // The commit records naming the file at path as the program writes them.
    void CommitRecord(const char* path)
    {
        plat::FileInfo info;
        ASSERT_EQ(plat::Stat(path, info), 0);
        TransfsCommitMark mark;
        mark.none = false;
        mark.length = info.size;
        mark.device = info.device;
        mark.inode = info.inode;
        ASSERT_EQ(FPMDigestFile(path, mark.sha1), 0);
        ASSERT_EQ(m_journal.AppendCommit(mark), TRANSFS_OK);
    }
    // The writer dies: the file stays, unlocked.
    void Die() { m_journal.Close(); }

    TransfsJournalFile m_journal{kJournal};
};

TEST_F(ManagerRecovery, ARollbackUndoesEveryStepByTheRules)
{
    Put(Kept("Tback"), "old f1");
    Put(Work("f1"), "new f1");
    Put(Work("f2"), "keep me");
    Put(Work("created"), "made by the transaction");
    Put(Work("cancelled"), "its creation failed");
    ASSERT_EQ(plat::MakeDir(Work("full").c_str()), 0);
    Put(Work("full\\other"), "x");
    Put(Work("torn"), "stays");
    Put(Work("moded"), "mode changed");
    ASSERT_EQ(plat::SetPermissions(Work("moded").c_str(), 0600), 0);
    Put(kDatabaseTemp, "a database never placed");
    const std::string database = ReadHost(kDatabase);

    plat::FileInfo saved;
    saved.permissions = 0640;
    Step(TransfsEntry(TRANSFS_CREATE_DIR, Work("madeagain").c_str(), nullptr, saved));
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tback").c_str(), Work("f1").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tback").c_str()));
    // Its kept copy was never made: f2 is the original.
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tmissing").c_str(), Work("f2").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tmissing").c_str()));
    Step(TransfsEntry(TRANSFS_RESTORE_MODE, Work("moded").c_str(), nullptr, saved));
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("never").c_str()));
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("created").c_str()));
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("cancelled").c_str()), TransfsEntry(), true);
    // A directory the transaction made, since filled by someone else.
    Step(TransfsEntry(TRANSFS_REMOVE_DIR, Work("full").c_str()));
    // The commit record names the file that never became the database.
    CommitRecord(kDatabaseTemp);
    Die();
    // The process died inside the next record's write.
    std::ofstream(machine.Host(kJournal), std::ios::app) << "S 1 0 5 15:C:\\work\\tor";

    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_EQ(CountLog(machine, "Recovered an interrupted transaction (rolled back)\n"), 1);
    EXPECT_EQ(CountLog(machine, "Transfs FS_rmdir(" + Work("full") + ") failed: 20\n"), 1);
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_FALSE(Exists(kDatabaseTemp));
    EXPECT_EQ(ReadHost(kDatabase), database);
    EXPECT_EQ(GetFile(Work("f1").c_str()), "old f1");
    EXPECT_EQ(TransfsDescribe(Work("moded")).substr(0, 4), "f640");
    EXPECT_FALSE(WinExists(Kept("Tback")));
    EXPECT_EQ(GetFile(Work("f2").c_str()), "keep me");
    EXPECT_FALSE(WinExists(Work("created")));
    EXPECT_EQ(GetFile(Work("cancelled").c_str()), "its creation failed");
    EXPECT_EQ(GetFile(Work("torn").c_str()), "stays");
    EXPECT_TRUE(WinExists(Work("full\\other")));
    EXPECT_EQ(TransfsDescribe(Work("madeagain")).substr(0, 1), "d");
}

TEST_F(ManagerRecovery, ACommitWhoseDatabaseIsInPlaceIsFinished)
{
    Put(Kept("Tone"), "old one");
    Put(Work("one"), "new one");
    Put(Work("created"), "new");
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("created").c_str()));
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tone").c_str(), Work("one").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tone").c_str()));
    // Deleted already before the process died.
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tgone").c_str(), Work("two").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tgone").c_str()));
    CommitRecord(kDatabase);
    Die();
    const std::string database = ReadHost(kDatabase);

    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_EQ(CountLog(machine, "Recovered an interrupted transaction (committed)\n"), 1);
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_EQ(GetFile(Work("one").c_str()), "new one");
    EXPECT_EQ(GetFile(Work("created").c_str()), "new");
    EXPECT_EQ(ReadHost(kDatabase), database);
}

TEST_F(ManagerRecovery, AJournalStillHeldIsNoOnesToRecover)
{
    Put(Work("created"), "new");
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("created").c_str()));
    // m_journal stays open and locked: its transaction is alive.
    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_TRUE(Exists(kJournal));
    EXPECT_EQ(GetFile(Work("created").c_str()), "new");
    EXPECT_EQ(CountLog(machine, "Recovered"), 0);
    // Nor does a new transaction write over it: its first step fails.
    EXPECT_EQ(Install({Package("n.fpm", {"n", "1.0", {{"n.txt", "n"}}})}), FPM_ERR_IO);
    EXPECT_FALSE(Exists(App("n.txt")));
    EXPECT_TRUE(Installed().empty());
    Die();
    EXPECT_TRUE(Installed().empty());
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_FALSE(WinExists(Work("created")));
}

// The commit records of a found journal decide between finishing and
// undoing: the length and digest when there is a D record, else the device
// and inode of the C record, which is all an earlier program wrote.
struct DatabaseOnDisk {
    uint64_t length = 0;
    std::string sha1;
    uint64_t device = 0;
    uint64_t inode = 0;
};

struct JudgeCase {
    const char* name;
    bool database;   // kvqfpm.db is there
    std::string (*records)(const DatabaseOnDisk& db);
    bool committed;
};

std::string InodeRecord(uint64_t device, uint64_t inode)
{
    return "C " + std::to_string(device) + " " + std::to_string(inode) + "\n";
}

std::string DigestRecord(uint64_t length, const std::string& sha1)
{
    return "D " + std::to_string(length) + " " + sha1 + "\n";
}

class ManagerRecoveryJudge : public ManagerRecovery, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(ManagerRecoveryJudge, TheCommitRecordsNameTheDatabaseInPlaceOrNot)
{
    const JudgeCase& c = GetParam();
    Put(Kept("Tone"), "old one");
    Put(Work("one"), "new one");
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tone").c_str(), Work("one").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tone").c_str()));
    Die();
    DatabaseOnDisk db;
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat(kDatabase, info), 0);
    db.length = info.size;
    db.device = info.device;
    db.inode = info.inode;
    CcString sha1;
    ASSERT_EQ(FPMDigestFile(kDatabase, sha1), 0);
    db.sha1 = sha1.GetBuffer();
    // Its bytes are the database's: placed or not, it goes.
    Put(kDatabaseTemp, GetFile(kDatabase).c_str());
    if (!c.database) {
        ASSERT_EQ(plat::Remove(kDatabase), 0);
    }
    std::ofstream(machine.Host(kJournal), std::ios::app | std::ios::binary) << c.records(db);

    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_EQ(CountLog(machine, c.committed ? "Recovered an interrupted transaction (committed)\n"
                                            : "Recovered an interrupted transaction (rolled back)\n"),
              1);
    EXPECT_EQ(GetFile(Work("one").c_str()), c.committed ? "new one" : "old one");
    EXPECT_FALSE(WinExists(Kept("Tone")));
    EXPECT_FALSE(Exists(kJournal));
    EXPECT_FALSE(Exists(kDatabaseTemp));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ManagerRecoveryJudge,
    ::testing::Values(
        // The inode is the copy's own: the digest decides.
        JudgeCase{"DigestOfTheDatabase", true,
                  [](const DatabaseOnDisk& db) { return InodeRecord(db.device, db.inode + 1) + DigestRecord(db.length, db.sha1); },
                  true},
        JudgeCase{"DigestOfOtherBytes", true,
                  [](const DatabaseOnDisk& db) {
                      return InodeRecord(db.device, db.inode) + DigestRecord(db.length, std::string(40, '0'));
                  },
                  false},
        JudgeCase{"DigestOfAnotherLength", true,
                  [](const DatabaseOnDisk& db) { return InodeRecord(db.device, db.inode) + DigestRecord(db.length + 1, db.sha1); },
                  false},
        JudgeCase{"NoDatabaseAndNoneThere", false,
                  [](const DatabaseOnDisk&) { return InodeRecord(0, 0) + "D -\n"; }, true},
        JudgeCase{"NoDatabaseButOneThere", true,
                  [](const DatabaseOnDisk&) { return InodeRecord(0, 0) + "D -\n"; }, false},
        JudgeCase{"DigestButNoDatabaseThere", false,
                  [](const DatabaseOnDisk& db) { return InodeRecord(0, 0) + DigestRecord(db.length, db.sha1); },
                  false},
        // The process died inside the write of the D record.
        JudgeCase{"DigestCutShortLeavesTheInode", true,
                  [](const DatabaseOnDisk& db) { return InodeRecord(db.device, db.inode) + "D " + std::to_string(db.length) + " " + db.sha1.substr(0, 12); },
                  true},
        JudgeCase{"EarlierInodeOfTheDatabase", true,
                  [](const DatabaseOnDisk& db) { return InodeRecord(db.device, db.inode); }, true},
        JudgeCase{"EarlierInodeOfAnotherFile", true,
                  [](const DatabaseOnDisk& db) { return InodeRecord(db.device, db.inode + 1); }, false},
        JudgeCase{"EarlierZerosAndNoDatabase", false, [](const DatabaseOnDisk&) { return InodeRecord(0, 0); }, true},
        JudgeCase{"NoCommitRecord", true, [](const DatabaseOnDisk&) { return std::string(); }, false}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

// A database that cannot be read cannot be judged: the journal stays for a
// later call, and nothing is finished or undone.
TEST_F(ManagerRecovery, ADatabaseThatCannotBeReadKeepsTheJournal)
{
    Put(Kept("Tone"), "old one");
    Put(Work("one"), "new one");
    Step(TransfsEntry(TRANSFS_MOVE_BACK, Kept("Tone").c_str(), Work("one").c_str()),
         TransfsEntry(TRANSFS_REMOVE_FILE, Kept("Tone").c_str()));
    Die();
    ASSERT_EQ(plat::Remove(kDatabase), 0);
    ASSERT_EQ(plat::MakeDir(kDatabase), 0);
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat(kDatabase, info), 0);
    std::ofstream(machine.Host(kJournal), std::ios::app | std::ios::binary)
        << InodeRecord(0, 0) << DigestRecord(info.size, std::string(40, 'a'));

    FPM::Query(nullptr, &results, nullptr);
    EXPECT_EQ(CountLog(machine, "Recovered"), 0);
    EXPECT_EQ(CountLog(machine, "FPM_ERR_IO\n"), 1);
    EXPECT_TRUE(Exists(kJournal));
    EXPECT_EQ(GetFile(Work("one").c_str()), "new one");
    EXPECT_TRUE(WinExists(Kept("Tone")));
}

// Every call that takes the lock recovers before it reads anything; the
// file query takes no lock and leaves the journal alone.
struct LockedCall {
    const char* name;
    int (*call)(FPMResultList& rows);
    bool recovers;
};

class ManagerRecoveryCalls : public ManagerRecovery, public ::testing::WithParamInterface<LockedCall> {};

TEST_P(ManagerRecoveryCalls, ACallThatTakesTheLockRecoversFirst)
{
    Put(Work("created"), "new");
    Step(TransfsEntry(TRANSFS_REMOVE_FILE, Work("created").c_str()));
    Die();
    GetParam().call(results);
    EXPECT_EQ(Exists(kJournal), !GetParam().recovers);
    EXPECT_EQ(WinExists(Work("created")), !GetParam().recovers);
}

CcString g_value("v");

INSTANTIATE_TEST_SUITE_P(
    EveryCall, ManagerRecoveryCalls,
    ::testing::Values(
        LockedCall{"Install", [](FPMResultList& r) { return FPM::Install("C:\\pkgs\\none.fpm", nullptr, &r); }, true},
        LockedCall{"Remove", [](FPMResultList& r) { return FPM::Remove("none", &r); }, true},
        LockedCall{"Unpatch", [](FPMResultList& r) { return FPM::Unpatch("none", &r); }, true},
        LockedCall{"SmartRemove", [](FPMResultList& r) { return FPM::SmartRemove("none", &r, nullptr); }, true},
        LockedCall{"Query", [](FPMResultList& r) { return FPM::Query(nullptr, &r, nullptr); }, true},
        LockedCall{"QuerySelectables", [](FPMResultList& r) { return FPM::QuerySelectables(&r); }, true},
        LockedCall{"QueryLanguages", [](FPMResultList&) { return FPM::QueryLanguages("none", &g_value); }, true},
        LockedCall{"Verify", [](FPMResultList& r) { return FPM::Verify(nullptr, &r, nullptr); }, true},
        LockedCall{"FileID", [](FPMResultList& r) { return FPM::FileID("C:\\x", &r, nullptr); }, true},
        LockedCall{"GetRegistryValue", [](FPMResultList&) { return FPM::GetRegistryValue("QVXROOT", &g_value); }, true},
        LockedCall{"SetRegistryValue", [](FPMResultList&) { return FPM::SetRegistryValue("X", &g_value); }, true},
        LockedCall{"QueryFile", [](FPMResultList& r) { return FPM::QueryFile("C:\\pkgs\\none.fpm", &r); }, false}),
    [](const ::testing::TestParamInfo<LockedCall>& info) { return std::string(info.param.name); });

} // namespace
