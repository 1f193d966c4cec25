// Records written ahead of a run of new files: only for a directory that the
// transaction made, never naming a file that it did not make, and the
// transaction rolls back or commits as one made file by file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fpmtestpoint.h"
#include "machinefile.h"
#include "platfile.h"
#include "tempmachine.h"
#include "transfs.h"
#include "transfsjournalfile.h"
#include "transfstree.h"

namespace {

constexpr const char* kAheadJournal = "C:\\WINDOWS\\kvqfpm.jnl";
constexpr const char* kForeign = "not the transaction's";

// The guess: the paths after the one created, in the order given.
class AheadGuess : public TransfsUpcoming {
public:
    explicit AheadGuess(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
    void Upcoming(const char* path, size_t most, std::vector<const char*>& out) override
    {
        auto at = std::find(m_paths.begin(), m_paths.end(), path);
        if (at == m_paths.end())
            return;
        for (++at; at != m_paths.end() && out.size() < most; ++at)
            out.push_back(at->c_str());
    }

private:
    std::vector<std::string> m_paths;
};

// At each record's arrival: how often a live record other than the last
// named a file that the transaction did not make, and the most records the
// journal held beyond the steps made.
struct AheadSeen {
    int foreignNamed = 0;
    size_t mostAhead = 0;
    size_t arrivals = 0;
};
AheadSeen g_aheadSeen;
const Transfs* g_aheadTransfs = nullptr;

void SeeAheadRecord(FPMTestPoint point)
{
    if (point != FPMTestPoint::JournalRecord || g_aheadTransfs == nullptr)
        return;
    ++g_aheadSeen.arrivals;
    TransfsJournalText text;
    TransfsParseJournal(GetFile(kAheadJournal), text);
    size_t live = 0;
    for (const TransfsJournalStep& step : text.steps) {
        if (step.cancelled)
            continue;
        ++live;
        // The last record may be the step about to fail on such a file, as
        // a create does on a name that is taken.
        if (&step != &text.steps.back() && step.undo.type == TRANSFS_REMOVE_FILE &&
            GetFile(step.undo.path.GetBuffer()) == kForeign)
            ++g_aheadSeen.foreignNamed;
    }
    // The step whose record arrived is not made yet.
    const size_t made = static_cast<size_t>(g_aheadTransfs->Steps());
    g_aheadSeen.mostAhead = std::max(g_aheadSeen.mostAhead, live > made + 1 ? live - made - 1 : 0);
}

std::vector<std::string> AheadNames(const char* dir, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::string(dir) + "\\f" + std::to_string(i));
    return names;
}

TEST(TransfsAhead, RecordsGoAheadOnlyWhereNothingButTheTransactionPutFiles)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    ASSERT_EQ(plat::MakeDir("C:\\app"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\app\\old"), 0);
    // Files of no one's at names the guesses give.
    for (const int i : {3, 70})
        ASSERT_TRUE(PutFile(("C:\\app\\old\\f" + std::to_string(i)).c_str(), kForeign));
    const TransfsTree before = TransfsSnapshot("C:\\app");
    struct Case {
        const char* label;
        const char* dir;
        bool made;       // the transaction makes dir first
        bool reversed;   // the creates come in the guess's reverse order
        bool commit;
        bool ahead;      // records went ahead
    };
    const Case cases[] = {
        {"a directory made, as guessed", "C:\\app\\new", true, false, false, true},
        {"a directory made, guessed wrong", "C:\\app\\new", true, true, false, true},
        {"a directory that was there", "C:\\app\\old", false, false, false, false},
        {"a directory made, committed", "C:\\app\\kept", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> guessed = AheadNames(c.dir, 150);
        std::vector<std::string> order = guessed;
        if (c.reversed)
            std::reverse(order.begin(), order.end());
        g_aheadSeen = AheadSeen();
        {
            Transfs t(kAheadJournal);
            AheadGuess guess(guessed);
            TransfsUpcomingScope upcoming(t, &guess);
            g_aheadTransfs = &t;
            FPMSetTestHook(SeeAheadRecord);
            if (c.made) {
                ASSERT_EQ(t.MakeDir(c.dir, 0755), TRANSFS_OK);
            }
            for (const std::string& path : order) {
                const int fd = t.OpenNewFile(path.c_str(), 0644);
                ASSERT_GE(fd, 0) << path;
                ASSERT_EQ(plat::Write(fd, path.data(), path.size()), static_cast<int>(path.size()));
                ASSERT_EQ(plat::Close(fd), 0);
            }
            FPMSetTestHook(nullptr);
            g_aheadTransfs = nullptr;
            // Every record left that was not taken is cancelled.
            TransfsJournalText text;
            TransfsParseJournal(GetFile(kAheadJournal), text);
            const auto live = std::count_if(text.steps.begin(), text.steps.end(),
                                            [](const TransfsJournalStep& step) { return !step.cancelled; });
            EXPECT_EQ(live, t.Steps());
            for (const std::string& path : order)
                EXPECT_EQ(GetFile(path.c_str()), path);
            EXPECT_EQ(c.commit ? t.Commit() : t.Rollback(), TRANSFS_OK);
        }
        EXPECT_EQ(g_aheadSeen.foreignNamed, 0);
        EXPECT_EQ(g_aheadSeen.mostAhead > 0, c.ahead) << g_aheadSeen.mostAhead;
        // One arrival a step, ahead or not.
        EXPECT_GE(g_aheadSeen.arrivals, order.size());
        plat::FileInfo info;
        EXPECT_NE(plat::Stat(kAheadJournal, info), 0);
        if (c.commit) {
            for (const std::string& path : order)
                EXPECT_EQ(GetFile(path.c_str()), path);
        } else {
            EXPECT_EQ(TransfsSnapshot("C:\\app"), before);
        }
    }
}

// A record written ahead below one root is not taken by a create below
// another: the record names the root its step is replayed below.
TEST(TransfsAhead, ARecordAheadIsTakenOnlyBelowItsRoot)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    ASSERT_EQ(plat::MakeDir("C:\\app"), 0);
    const std::vector<std::string> guessed = AheadNames("C:\\app\\new", 4);
    Transfs t(kAheadJournal);
    AheadGuess guess(guessed);
    TransfsUpcomingScope upcoming(t, &guess);
    ASSERT_EQ(t.SetRoot("C:\\app"), TRANSFS_OK);
    ASSERT_EQ(t.MakeDir("C:\\app\\new", 0755), TRANSFS_OK);
    for (size_t i = 0; i < guessed.size(); ++i) {
        if (i == 2) {
            ASSERT_EQ(t.SetRoot("C:\\app\\new"), TRANSFS_OK);
        }
        const int fd = t.OpenNewFile(guessed[i].c_str(), 0644);
        ASSERT_GE(fd, 0) << guessed[i];
        ASSERT_EQ(plat::Close(fd), 0);
    }
    TransfsJournalText text;
    TransfsParseJournal(GetFile(kAheadJournal), text);
    std::vector<std::string> roots;
    for (const TransfsJournalStep& step : text.steps)
        if (!step.cancelled && step.undo.type == TRANSFS_REMOVE_FILE)
            roots.push_back(step.undo.root.GetBuffer());
    EXPECT_EQ(roots, (std::vector<std::string>{"C:\\app", "C:\\app", "C:\\app\\new", "C:\\app\\new"}));
    EXPECT_EQ(t.Rollback(), TRANSFS_OK);
}

} // namespace
