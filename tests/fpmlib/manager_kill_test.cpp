// A changing call killed at any moment: an install, an upgrade, a patch, an
// unpatch and a remove of a package of a thousand files (two hundred under
// the sanitizers), each killed (SIGKILL) right after its Nth journal record,
// before that record's change, for N spread over the whole run; after
// kvqfpm.db.tmp is synced, after the commit record, right after the rename,
// half-way through the deletion of the kept copies; with the recovering
// call killed in turn; and half-way through a rollback in the process.
// After the next call the tree under the target and kvqfpm.db are those from
// before the killed call or those from after it, nothing of the transaction
// is left behind, and every installed package verifies. Each killed machine
// is first copied as cp -a copies it (every inode new, as after a restore or
// on another file system) and the copy recovered: it ends as the machine.
#include "managerfixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "fpmcodes.h"
#include "fpmtestpoint.h"
#include "platdir.h"
#include "platfault.h"
#include "platmachine.h"

namespace {

constexpr int kDirs = 10;
// The sanitizers make every call several times dearer (a fork too): there the
// test runs the same paths on a smaller package, with the points of the
// commit and of the recovery and a few records.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFilesPerDir = 20;
constexpr int kRecordPoints = 4;
#else
constexpr int kFilesPerDir = 100;
constexpr int kRecordPoints = 30;
#endif
constexpr const char* kKillPatch = "<Patch><EN>kill fix</EN></Patch>";

enum class Op { Install, Upgrade, Patch, Unpatch, Remove };

const char* OpName(Op op)
{
    switch (op) {
    case Op::Install: return "Install";
    case Op::Upgrade: return "Upgrade";
    case Op::Patch: return "Patch";
    case Op::Unpatch: return "Unpatch";
    case Op::Remove: return "Remove";
    }
    return "?";
}

// The hook's state: arrivals per point, and where the child dies.
int g_arrivals[8];
FPMTestPoint g_killPoint = FPMTestPoint::JournalRecord;
int g_killAt = 0;

void CountArrival(FPMTestPoint point)
{
    ++g_arrivals[static_cast<int>(point)];
}

void KillOnArrival(FPMTestPoint point)
{
    if (point == g_killPoint && ++g_arrivals[static_cast<int>(point)] == g_killAt)
        ::kill(::getpid(), SIGKILL);
}

int Arrivals(FPMTestPoint point)
{
    return g_arrivals[static_cast<int>(point)];
}

// What the test compares: the tree under the target (names, kinds, modes,
// bytes) and the database's bytes.
struct State {
    std::map<std::string, std::string> tree;
    std::string database;
    bool operator==(const State& other) const { return tree == other.tree && database == other.database; }
};

class ManagerKill : public ManagerTest, public ::testing::WithParamInterface<Op> {
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        std::vector<fpmpack::PayloadFile> v1, v2, patch;
        for (int d = 0; d < kDirs; ++d)
            for (int f = 0; f < kFilesPerDir; ++f) {
                const std::string name = "d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt";
                const uint32_t mode = f % 10 == 0 ? 0100755 : 0100644;
                v1.push_back(File(name, "v1 " + name, mode));
                // The upgrade keeps half the names with new bytes and modes.
                if (f % 2 == 0)
                    v2.push_back(File(name, "v2 " + name, f % 4 == 0 ? 0100600 : 0100644));
                if (d < 2)
                    patch.push_back(File(name, "patched " + name, mode));
            }
        for (int f = 0; f < 40; ++f) {
            v2.push_back(File("new/n" + std::to_string(f) + ".txt", "v2 new", 0100644));
            patch.push_back(File("added/a" + std::to_string(f) + ".txt", "patch adds", 0100644));
        }
        m_v1 = Package("k1.fpm", {"k", "1.0.0", {}}, v1);
        if (GetParam() == Op::Upgrade)
            m_v2 = Package("k2.fpm", {"k", "2.0.0", {}}, v2);
        if (GetParam() == Op::Patch || GetParam() == Op::Unpatch)
            m_patch = Package("k1p.fpm", {"k", "1.0.0.1", {}, kKillPatch}, patch);
    }

    static fpmpack::PayloadFile File(const std::string& name, const std::string& data, uint32_t mode)
    {
        fpmpack::PayloadFile entry;
        entry.name = name;
        entry.data = data;
        entry.statMode = mode;
        return entry;
    }

    void Prepare(Op op)
    {
        if (op != Op::Install) {
            ASSERT_EQ(Install({m_v1}), 0) << ::testing::PrintToString(Rows(results, true));
        }
        if (op == Op::Unpatch) {
            ASSERT_EQ(Install({m_patch}), 0) << ::testing::PrintToString(Rows(results, true));
        }
    }

    int Run(Op op)
    {
        results.RemoveAll();
        switch (op) {
        case Op::Install: return Install({m_v1});
        case Op::Upgrade: return Install({m_v2});
        case Op::Patch: return Install({m_patch});
        case Op::Unpatch: return FPM::Unpatch("k", &results);
        case Op::Remove: return FPM::Remove("k", &results);
        }
        return -1;
    }

    State Snapshot() { return Snapshot(machine); }
    static State Snapshot(const TempMachine& on)
    {
        namespace fs = std::filesystem;
        State state;
        const fs::path root = on.Host(kTarget);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::file_status status = it->symlink_status();
            char mode[16];
            std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(status.permissions()));
            std::string& entry = state.tree[it->path().lexically_relative(root).string()];
            if (fs::is_directory(status))
                entry = std::string("d") + mode;
            else
                entry = std::string("f") + mode + " " + FpmReadHostFile(it->path().string());
        }
        state.database = HostExists(on, kDatabase) ? FpmReadHostFile(on.Host(kDatabase)) : "<none>";
        return state;
    }

    static bool HostExists(const TempMachine& on, const std::string& winPath)
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(on.Host(winPath), ec));
    }

    // The state from before the call, kept as host copies.
    void Keep()
    {
        m_kept = machine.Root() + ".kept";
        std::filesystem::remove_all(m_kept);
        std::filesystem::create_directories(m_kept);
        if (Exists(kTarget))
            std::filesystem::copy(machine.Host(kTarget), m_kept + "/target", std::filesystem::copy_options::recursive);
        if (Exists(kDatabase))
            std::filesystem::copy_file(machine.Host(kDatabase), m_kept + "/db");
    }

    void Restore()
    {
        std::filesystem::remove_all(machine.Host(kTarget));
        std::filesystem::remove(machine.Host(kDatabase));
        if (std::filesystem::exists(m_kept + "/target"))
            std::filesystem::copy(m_kept + "/target", machine.Host(kTarget), std::filesystem::copy_options::recursive);
        if (std::filesystem::exists(m_kept + "/db"))
            std::filesystem::copy_file(m_kept + "/db", machine.Host(kDatabase));
    }

    void TearDown() override
    {
        if (!m_kept.empty())
            std::filesystem::remove_all(m_kept);
    }

    // Runs call in a child process that dies at the count-th arrival at
    // point: true when it died there.
    static bool KilledAt(FPMTestPoint point, int count, const std::function<void()>& call)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::fill(std::begin(g_arrivals), std::end(g_arrivals), 0);
            g_killPoint = point;
            g_killAt = count;
            FPMSetTestHook(KillOnArrival);
            call();
            ::_exit(0);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The next call on the active machine, and what it must leave: the state
    // from before or from after, no journal, no temporary database, no kept
    // copy, one line of recovery, and packages that verify.
    static void ExpectRecovered(const TempMachine& on, const State& expected, const std::string& where)
    {
        SCOPED_TRACE(where);
        FPMResultList rows;
        EXPECT_EQ(FPM::Verify(nullptr, &rows, nullptr), 0) << ::testing::PrintToString(Rows(rows, true));
        EXPECT_TRUE(Snapshot(on) == expected);
        EXPECT_FALSE(HostExists(on, "C:\\WINDOWS\\kvqfpm.jnl"));
        EXPECT_FALSE(HostExists(on, "C:\\WINDOWS\\kvqfpm.db.tmp"));
        std::vector<plat::DirEntry> temp;
        EXPECT_EQ(plat::ListDir("C:\\WINDOWS\\TEMP", temp), 0);
        EXPECT_TRUE(temp.empty()) << temp.size() << " left, the first " << temp.front().name;
        int recovered = 0;
        for (const std::string& m : FpmLogMessages(on))
            recovered += m.rfind("Recovered an interrupted transaction (", 0) == 0 ? 1 : 0;
        EXPECT_EQ(recovered, 1);
    }

    // A copy of the killed machine made with cp -a is recovered first, then
    // the machine: both must end in the expected state.
    void ExpectRecovered(const State& expected, const std::string& where)
    {
        {
            TempMachine copy;
            ASSERT_TRUE(copy.Ok());
            std::filesystem::remove_all(copy.Root());
            const std::string cp = "cp -a '" + machine.Root() + "' '" + copy.Root() + "'";
            ASSERT_EQ(std::system(cp.c_str()), 0) << cp;
            ExpectRecovered(copy, expected, where + ", on a copy");
        }
        machine.Activate();
        ExpectRecovered(machine, expected, where);
    }

    // The journal as an earlier program wrote it: its commit record names the
    // database by device and inode alone. False when it had no D record.
    bool MakeJournalEarlier()
    {
        const std::string path = FpmHomeFile(machine, "kvqfpm.jnl");
        std::istringstream in(FpmReadHostFile(path));
        std::string earlier;
        bool dropped = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("D ", 0) == 0)
                dropped = true;
            else
                earlier += line + "\n";
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << earlier;
        return dropped;
    }

    void ForgetLog() { std::filesystem::remove(FpmHomeFile(machine, "kvqfpm.log")); }

    static constexpr const char* kDatabase = "C:\\WINDOWS\\kvqfpm.db";
    std::string m_v1, m_v2, m_patch;
    std::string m_kept;
};

TEST_P(ManagerKill, AKilledCallLeavesTheStateFromBeforeOrAfter)
{
    const Op op = GetParam();
    Prepare(op);
    const State before = Snapshot();
    Keep();

    // One whole run counts the records and the kept copies it deletes.
    std::fill(std::begin(g_arrivals), std::end(g_arrivals), 0);
    FPMSetTestHook(CountArrival);
    ASSERT_EQ(Run(op), 0) << ::testing::PrintToString(Rows(results, true));
    FPMSetTestHook(nullptr);
    const State after = Snapshot();
    const int records = Arrivals(FPMTestPoint::JournalRecord);
    const int keptCopies = Arrivals(FPMTestPoint::KeptCopyDeleted);
    ASSERT_GE(records, 4 * kRecordPoints);
    ASSERT_FALSE(before == after);
    Restore();
    ASSERT_TRUE(Snapshot() == before);

    struct Point {
        FPMTestPoint point;
        int count;
        bool committed;
    };
    std::vector<Point> points;
    for (int i = 0; i < kRecordPoints; ++i)
        points.push_back({FPMTestPoint::JournalRecord, 1 + i * (records - 1) / (kRecordPoints - 1), false});
    points.push_back({FPMTestPoint::DatabaseSynced, 1, false});
    points.push_back({FPMTestPoint::CommitRecorded, 1, false});
    points.push_back({FPMTestPoint::DatabaseRenamed, 1, true});
    if (keptCopies > 1)
        points.push_back({FPMTestPoint::KeptCopyDeleted, keptCopies / 2, true});

    for (const Point& p : points) {
        const std::string where = std::string(OpName(op)) + " killed at point " +
                                  std::to_string(static_cast<int>(p.point)) + " #" + std::to_string(p.count);
        ForgetLog();
        ASSERT_TRUE(KilledAt(p.point, p.count, [&] { Run(op); })) << where;
        ExpectRecovered(p.committed ? after : before, where);
        if (p.committed)
            Restore();
        if (HasFailure())
            return;
    }

    // A journal that an earlier program left, its commit record naming the
    // database by device and inode alone, is still judged so on the machine
    // it was written on (a copy of it cannot tell a renamed database from
    // one never placed).
    for (const Point& p : points) {
        if (p.point == FPMTestPoint::JournalRecord || p.point == FPMTestPoint::DatabaseSynced)
            continue;
        const std::string where = std::string(OpName(op)) + " killed at point " +
                                  std::to_string(static_cast<int>(p.point)) + ", an earlier program's journal";
        ForgetLog();
        ASSERT_TRUE(KilledAt(p.point, p.count, [&] { Run(op); })) << where;
        ASSERT_TRUE(MakeJournalEarlier()) << where;
        ExpectRecovered(machine, p.committed ? after : before, where);
        if (p.committed)
            Restore();
    }

    // The recovering call killed in turn, half-way through what it undoes
    // or finishes; the call after it completes the work.
    std::vector<Point> recoveries{{FPMTestPoint::JournalRecord, records * 2 / 3, false}};
    if (keptCopies > 1)
        recoveries.push_back({FPMTestPoint::DatabaseRenamed, 1, true});
    for (const Point& p : recoveries) {
        const std::string where = std::string(OpName(op)) + " recovery killed after point " +
                                  std::to_string(static_cast<int>(p.point));
        ForgetLog();
        ASSERT_TRUE(KilledAt(p.point, p.count, [&] { Run(op); })) << where;
        const int entries = p.committed ? keptCopies : p.count;
        FPMResultList rows;
        ASSERT_TRUE(KilledAt(FPMTestPoint::RecoveryEntry, entries / 2,
                             [&] { FPM::Query(nullptr, &rows, nullptr); }))
            << where;
        ExpectRecovered(p.committed ? after : before, where);
        if (p.committed)
            Restore();
    }
}

// Each sync of the call killed in turn (the kill in place of the sync): at
// one of them the whole new database is in kvqfpm.db.tmp while the old one
// is still in place, so the new one reaches the disk before it replaces the
// old. After each kill the next call leaves the state from before or after.
TEST_P(ManagerKill, TheNewDatabaseReachesTheDiskBeforeItReplacesTheOld)
{
    const Op op = GetParam();
    Prepare(op);
    const State before = Snapshot();
    Keep();
    ASSERT_EQ(Run(op), 0) << ::testing::PrintToString(Rows(results, true));
    const State after = Snapshot();
    Restore();
    const char* const temp = "C:\\WINDOWS\\kvqfpm.db.tmp";
    bool syncedAhead = false;
    for (int sync = 1; sync < 20; ++sync) {
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "FailCall", std::to_string(sync).c_str()), 0);
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Error", "KILL"), 0);
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Calls", "sync"), 0);
        const bool killed = KilledAt(FPMTestPoint::JournalRecord, 0, [&] {
            plat::RearmFaults();
            Run(op);
        });
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "FailCall", nullptr), 0);
        if (!killed)
            break;
        const std::string database = Exists(kDatabase) ? ReadHost(kDatabase) : "<none>";
        if (Exists(temp) && ReadHost(temp) == after.database && database == before.database)
            syncedAhead = true;
        FPMResultList rows;
        EXPECT_EQ(FPM::Verify(nullptr, &rows, nullptr), 0) << ::testing::PrintToString(Rows(rows, true));
        const State now = Snapshot();
        EXPECT_TRUE(now == before || now == after) << "killed at sync " << sync;
        if (now == after)
            Restore();
    }
    EXPECT_TRUE(syncedAhead);
}

// The database cannot be written, so the call rolls back in the process,
// shortening the journal as it goes; killed half-way through that, the next
// call undoes the rest from the journal.
TEST_P(ManagerKill, ARollbackKilledHalfWayIsFinishedByTheNextCall)
{
    const Op op = GetParam();
    Prepare(op);
    const State before = Snapshot();
    const std::string blocked = machine.Host("C:\\WINDOWS\\kvqfpm.db.tmp");
    std::filesystem::create_directory(blocked);
    std::fill(std::begin(g_arrivals), std::end(g_arrivals), 0);
    FPMSetTestHook(CountArrival);
    ASSERT_EQ(Run(op), FPM_ERR_COMMITFAIL);
    FPMSetTestHook(nullptr);
    const int undone = Arrivals(FPMTestPoint::RollbackEntry);
    ASSERT_GE(undone, 4);
    ASSERT_TRUE(Snapshot() == before);
    ForgetLog();
    ASSERT_TRUE(KilledAt(FPMTestPoint::RollbackEntry, undone / 2, [&] { Run(op); }));
    std::filesystem::remove(blocked);
    ExpectRecovered(before, std::string(OpName(op)) + " rollback killed half-way");
}

INSTANTIATE_TEST_SUITE_P(EveryChangingCall, ManagerKill,
                         ::testing::Values(Op::Install, Op::Upgrade, Op::Patch, Op::Unpatch, Op::Remove),
                         [](const ::testing::TestParamInfo<Op>& info) { return std::string(OpName(info.param)); });

} // namespace
