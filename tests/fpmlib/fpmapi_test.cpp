/*
 * Runs the FPM calls on a fresh machine and compares return codes, log lines and the lock file
 * left on disk. Most calls share one shape: a start line, the lock, the work, then an end line
 * with the code; the tests pin where each kind of failure leaves that shape. Tables of lambdas
 * drive the calls, and the fixture remembers how far the log has been read, so each call is
 * matched with its own lines. The remaining tests cover the helpers around the calls: lock and
 * unlock, collection codes, printed results, the version record and directory creation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cclockfile.h"
#include "ccstring.h"
#include "ccstringlist.h"
#include "fpmapi.h"
#include "fpmlock.h"
#include "fpmlogreader.h"
#include "tempmachine.h"

namespace {

// The path as the library names it. The fixture looks at the same file from the host side through
// FpmHomeFile.
constexpr const char* kLockPath = "C:\\WINDOWS\\kvqfpm.lck";

class FpmApi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }

    // Asks the host directly instead of the library, so a lock that the library merely believes
    // released is still noticed.
    bool LockFileLeft()
    {
        struct stat st;
        return ::stat(FpmHomeFile(machine, "kvqfpm.lck").c_str(), &st) == 0;
    }
    // The start and end lines written since the last look; an operation
    // that this build lacks may add a line of its own, which is not part of
    // the call's shape.
    std::vector<std::string> NewCallLines()
    {
        // The whole log is read each time and entries before "seen" are skipped.
        const std::vector<std::string> messages = FpmLogMessages(machine);
        std::vector<std::string> lines;
        // Keeps messages that begin with "FPM::" and either end in "..." or contain " Done ". A
        // line such as "FPM_ERR_INTERNAL" is dropped.
        for (size_t i = seen; i < messages.size(); ++i)
            if (messages[i].rfind("FPM::", 0) == 0 &&
                (messages[i].find("...\n") != std::string::npos ||
                 messages[i].find(" Done ") != std::string::npos))
                lines.push_back(messages[i]);
        // Moves past the filtered messages too, so they are not looked at again for the next call.
        seen = messages.size();
        return lines;
    }
    // The caller owns the list; the tests put it straight into a unique_ptr.
    static CcDynStringList* List(std::initializer_list<const char*> items)
    {
        CcDynStringList* list = new CcDynStringList;
        for (const char* item : items)
            list->Append(item);
        return list;
    }

    TempMachine machine;
    // Shared by all calls of a table and not emptied between them, so the tables check codes and
    // log lines but not the rows.
    FPMResultList results;
    size_t seen = 0;
};

struct CallCase {
    const char* label;
    // A std::function, so that a case can capture the lists and strings of its test, or ignore the
    // results it is handed.
    std::function<int(FPMResultList*)> call;
    int expected;
    // Expected lines in order. In ManagerCallsRunTheirWholeShape a "%d" in the last one is
    // replaced by the code the call really returned.
    std::vector<std::string> lines;
};

// Every call that builds a manager runs its whole shape on an empty
// machine: start lines, the operation's code, the end line with it, and no
// lock left behind. An expected code of -1 is not checked (what the offered
// file that does not exist gives is the selection's business).
TEST_F(FpmApi, ManagerCallsRunTheirWholeShape)
{
    // The lambdas below hold these by reference, so they have to live until the loop has finished.
    std::unique_ptr<CcDynStringList> three(List({"a.fpm", "b.fpm", "c.fpm"}));
    std::unique_ptr<CcDynStringList> two(List({"core", "web"}));
    CcString tags;
    // A list call writes a start line for each name with its position counted from 1, but a single
    // end line for the whole list; the list form of Unpatch writes neither. A null name is logged
    // as "(null)". Code 7 is FPM_ERR_NOTFOUND, the answer for a named package on an empty machine,
    // while asking for all packages there succeeds with 0.
    const std::vector<CallCase> cases = {
        {"Install one", [](FPMResultList* r) { return FPM::Install("a.fpm", nullptr, r); }, -1,
         {"FPM::Install(a.fpm)...\n", "FPM::Install(a.fpm) Done %d\n"}},
        {"Install list", [&](FPMResultList* r) { return FPM::Install(three.get(), nullptr, r, nullptr); },
         -1,
         {"FPM::Install(a.fpm) (1)...\n", "FPM::Install(b.fpm) (2)...\n",
          "FPM::Install(c.fpm) (3)...\n", "FPM::Install(list) Done %d\n"}},
        {"Remove one", [](FPMResultList* r) { return FPM::Remove("core", r); }, 7,
         {"FPM::Remove(core)...\n", "FPM::Remove(core) Done %d\n"}},
        {"Remove list", [&](FPMResultList* r) { return FPM::Remove(two.get(), r, nullptr); }, 7,
         {"FPM::Remove(core) (1)...\n", "FPM::Remove(web) (2)...\n", "FPM::Remove(list) Done %d\n"}},
        {"Unpatch one", [](FPMResultList* r) { return FPM::Unpatch("core", r); }, 7,
         {"FPM::Unpatch(core)...\n", "FPM::Unpatch(core) Done %d\n"}},
        {"Unpatch list", [&](FPMResultList* r) { return FPM::Unpatch(two.get(), r, nullptr); }, 7, {}},
        {"SmartRemove", [](FPMResultList* r) { return FPM::SmartRemove("core", r, nullptr); }, 7,
         {"FPM::SmartRemove(core)...\n", "FPM::SmartRemove(core) Done %d\n"}},
        {"ForcedSmartRemove",
         [](FPMResultList* r) { return FPM::ForcedSmartRemove("core", r, nullptr); }, 7,
         {"FPM::ForcedSmartRemove(core)...\n", "FPM::ForcedSmartRemove(core) Done %d\n"}},
        {"Query all", [](FPMResultList* r) { return FPM::Query(nullptr, r, nullptr); }, 0,
         {"FPM::Query((null))...\n", "FPM::Query((null)) Done %d\n"}},
        {"Query one", [](FPMResultList* r) { return FPM::Query("core", r, nullptr); }, 7,
         {"FPM::Query(core)...\n", "FPM::Query(core) Done %d\n"}},
        {"QueryFile", [](FPMResultList* r) { return FPM::QueryFile("a.fpm", r); }, 4,
         {"FPM::QueryFile(a.fpm)...\n", "FPM::QueryFile(a.fpm) Done %d\n"}},
        {"QueryLanguages", [&](FPMResultList*) { return FPM::QueryLanguages(nullptr, &tags); }, 2,
         {"FPM::QueryLanguages((null))...\n", "FPM::QueryLanguages((null)) Done %d\n"}},
        {"QuerySelectables", [](FPMResultList* r) { return FPM::QuerySelectables(r); }, 0,
         {"FPM::QuerySelectables()...\n", "FPM::QuerySelectables() Done %d\n"}},
        {"Verify all", [](FPMResultList* r) { return FPM::Verify(nullptr, r, nullptr); }, 0,
         {"FPM::Verify((null))...\n", "FPM::Verify((null)) Done %d\n"}},
        {"FileID", [](FPMResultList* r) { return FPM::FileID("C:\\x.dll", r, nullptr); }, 0,
         {"FPM::FileID(C:\\x.dll)...\n", "FPM::FileID(C:\\x.dll) Done %d\n"}},
    };
    // The cases run one after another on the same machine, so a lock or log line left by one would
    // show up in the next.
    for (const CallCase& c : cases) {
        const int rc = c.call(&results);
        if (c.expected >= 0) {
            EXPECT_EQ(rc, c.expected) << c.label;
        }
        // Applies to the unchecked codes as well: whatever the Install calls return, it must not
        // be that the operation is unsupported.
        EXPECT_NE(rc, FPM_ERR_UNSUPPORTED) << c.label;
        std::vector<std::string> lines = c.lines;
        // The guard is needed because back() on an empty vector is undefined; the list form of
        // Unpatch expects no lines.
        if (!lines.empty()) {
            // A reference into the local copy, since the case itself is const. With rc 7,
            // "FPM::Remove(core) Done %d" becomes "FPM::Remove(core) Done 7", so the logged code
            // must equal the returned one.
            std::string& end = lines.back();
            end.replace(end.find("%d"), 2, std::to_string(rc));
        }
        EXPECT_EQ(NewCallLines(), lines) << c.label;
        EXPECT_FALSE(LockFileLeft()) << c.label;
    }
}

// Checked before the lock: with the lock held elsewhere, each of these
// would otherwise wait 30 s and answer FPM_ERR_BUSY.
TEST_F(FpmApi, ArgumentErrorsAndEmptyListsTakeNoLock)
{
    // Held for the whole loop. A call that reached for the lock would stall and return the wrong
    // code.
    ASSERT_EQ(LockFileAcquire(kLockPath, 0), 1);
    CcDynStringList empty;
    CcString value("v");
    // The code 2 is FPM_ERR_ARGUMENT. A null name is refused after the start line, so that line
    // stands without an end line; a null list, result list or output string is refused before
    // anything is logged. An empty list is a success with nothing to do, and logs nothing either.
    // The casts on nullptr choose between the overloads for one name and for a list, which a bare
    // nullptr would leave ambiguous.
    const std::vector<CallCase> cases = {
        {"Install null", [](FPMResultList* r) { return FPM::Install(static_cast<const char*>(nullptr), nullptr, r); },
         2, {"FPM::Install((null))...\n"}},
        {"Remove null", [](FPMResultList* r) { return FPM::Remove(static_cast<const char*>(nullptr), r); }, 2,
         {"FPM::Remove((null))...\n"}},
        {"Unpatch null", [](FPMResultList* r) { return FPM::Unpatch(static_cast<const char*>(nullptr), r); }, 2,
         {"FPM::Unpatch((null))...\n"}},
        {"SmartRemove null", [](FPMResultList* r) { return FPM::SmartRemove(nullptr, r, nullptr); }, 2,
         {"FPM::SmartRemove((null))...\n"}},
        {"ForcedSmartRemove null",
         [](FPMResultList* r) { return FPM::ForcedSmartRemove(nullptr, r, nullptr); }, 2,
         {"FPM::ForcedSmartRemove((null))...\n"}},
        {"GetRegistryValue null", [&](FPMResultList*) { return FPM::GetRegistryValue(nullptr, &value); },
         2, {"FPM::GetRegistryValue((null))...\n"}},
        {"SetRegistryValue null", [&](FPMResultList*) { return FPM::SetRegistryValue(nullptr, &value); },
         2, {"FPM::SetRegistryValue((null),v)...\n"}},
        {"Install empty", [&](FPMResultList* r) { return FPM::Install(&empty, nullptr, r, nullptr); }, 0, {}},
        {"Remove empty", [&](FPMResultList* r) { return FPM::Remove(&empty, r, nullptr); }, 0, {}},
        {"Install null list",
         [](FPMResultList* r) { return FPM::Install(static_cast<const CcDynStringList*>(nullptr), nullptr, r, nullptr); },
         2, {}},
        {"Remove null list",
         [](FPMResultList* r) { return FPM::Remove(static_cast<const CcDynStringList*>(nullptr), r, nullptr); }, 2, {}},
        {"Unpatch null list",
         [](FPMResultList* r) { return FPM::Unpatch(static_cast<const CcDynStringList*>(nullptr), r, nullptr); }, 2, {}},
        {"Install null results", [](FPMResultList*) { return FPM::Install("a.fpm", nullptr, nullptr); }, 2, {}},
        {"Query null results", [](FPMResultList*) { return FPM::Query(nullptr, nullptr, nullptr); }, 2, {}},
        {"QueryFile null results", [](FPMResultList*) { return FPM::QueryFile("a.fpm", nullptr); }, 2, {}},
        {"QuerySelectables null results", [](FPMResultList*) { return FPM::QuerySelectables(nullptr); }, 2, {}},
        {"QueryLanguages null string", [](FPMResultList*) { return FPM::QueryLanguages("core", nullptr); }, 2, {}},
        {"GetRegistryValue null string", [](FPMResultList*) { return FPM::GetRegistryValue("QVXROOT", nullptr); },
         2, {}},
        {"SetRegistryValue null string", [](FPMResultList*) { return FPM::SetRegistryValue("QVXROOT", nullptr); },
         2, {}},
        // Takes no lock at all.
        {"QueryFile", [](FPMResultList* r) { return FPM::QueryFile("a.fpm", r); }, 4,
         {"FPM::QueryFile(a.fpm)...\n", "FPM::QueryFile(a.fpm) Done 4\n"}},
    };
    for (const CallCase& c : cases) {
        // Codes are exact here; no case uses -1.
        EXPECT_EQ(c.call(&results), c.expected) << c.label;
        EXPECT_EQ(NewCallLines(), c.lines) << c.label;
    }
    // The release succeeds only if the lock is still ours, so none of the calls above removed it.
    EXPECT_EQ(LockFileRelease(kLockPath), 1);
}

TEST_F(FpmApi, RegistryValueCallsLogNameValueAndCode)
{
    CcString target("C:\\Target");
    CcString empty;
    CcString value;
    EXPECT_EQ(FPM::SetRegistryValue("QVXROOT", &target), 0);
    EXPECT_EQ(FPM::GetRegistryValue("QVXROOT", &value), 0);
    EXPECT_STREQ(value.GetBuffer(), "C:\\Target");
    // A missing value still overwrites the output, here replacing "C:\Target" with the default
    // text. A caller has to go by the code, not by the string.
    EXPECT_EQ(FPM::GetRegistryValue("MISSING", &value), FPM_ERR_NOTFOUND);
    EXPECT_STREQ(value.GetBuffer(), "__THUH_DEFAWLT__");
    // An empty value is stored as such: reading it gives 0, where a missing one gives
    // FPM_ERR_NOTFOUND.
    EXPECT_EQ(FPM::SetRegistryValue("EMPTY", &empty), 0);
    EXPECT_EQ(FPM::GetRegistryValue("EMPTY", &value), 0);
    // The settings file holds one value per line, so a line break inside a value would be read
    // back as further lines, here even as a section heading. Such a value is refused.
    CcString broken("C:\\T\n[x]");
    EXPECT_EQ(FPM::SetRegistryValue("QVXROOT", &broken), FPM_ERR_ARGUMENT);

    // Get puts the value it found inside "Done(...)", while Set repeats its arguments. Unlike a
    // null name, the refused value still gets an end line, with code 2, and its line break is
    // logged as it is.
    EXPECT_EQ(FpmLogMessages(machine), (std::vector<std::string>{
        "FPM::SetRegistryValue(QVXROOT,C:\\Target)...\n",
        "FPM::SetRegistryValue(QVXROOT,C:\\Target) Done 0\n",
        "FPM::GetRegistryValue(QVXROOT)...\n",
        "FPM::GetRegistryValue(QVXROOT) Done(C:\\Target) 0\n",
        "FPM::GetRegistryValue(MISSING)...\n",
        "FPM::GetRegistryValue(MISSING) Done(__THUH_DEFAWLT__) 7\n",
        "FPM::SetRegistryValue(EMPTY,)...\n",
        "FPM::SetRegistryValue(EMPTY,) Done 0\n",
        "FPM::GetRegistryValue(EMPTY)...\n",
        "FPM::GetRegistryValue(EMPTY) Done() 0\n",
        "FPM::SetRegistryValue(QVXROOT,C:\\T\n[x])...\n",
        "FPM::SetRegistryValue(QVXROOT,C:\\T\n[x]) Done 2\n",
    }));
    EXPECT_FALSE(LockFileLeft());
    const std::string file = FpmReadHostFile(FpmHomeFile(machine, "kvqfpmreg.ini"));
    // Matches only at position 0, so the section heading must be the very first line.
    EXPECT_EQ(file.rfind("[hkey_local_machine]\n", 0), 0u) << file;
    // The leading line break ties the match to the start of a line. This also shows that the
    // refused value left the earlier one in place.
    EXPECT_NE(file.find("\nQVXROOT=C:\\Target\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nEMPTY=\n"), std::string::npos) << file;
}

TEST_F(FpmApi, UnlockWithoutTheLockIsInternal)
{
    // Releasing a lock that is not held is reported and logged, but does no lasting harm: the pair
    // that follows works normally.
    EXPECT_EQ(FPMUnlock(), FPM_ERR_INTERNAL);
    EXPECT_EQ(FPMLock(), 0);
    EXPECT_TRUE(LockFileLeft());
    EXPECT_EQ(FPMUnlock(), 0);
    EXPECT_FALSE(LockFileLeft());
    // One line for the first unlock only; a successful lock and unlock write nothing.
    EXPECT_EQ(FpmLogMessages(machine), std::vector<std::string>{"FPM_ERR_INTERNAL\n"});
}

// A lock file that can never be made is not a wait: busy at once, with why.
TEST_F(FpmApi, LockFileThatCannotBeCreatedIsBusyWithItsReason)
{
    // A directory at the lock's path makes creating the file fail with EISDIR, a condition that
    // waiting cannot cure.
    ASSERT_EQ(::mkdir(FpmHomeFile(machine, "kvqfpm.lck").c_str(), 0755), 0);
    CcString value;
    EXPECT_EQ(FPM::GetRegistryValue("QVXROOT", &value), FPM_ERR_BUSY);
    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), FPM_ERR_BUSY);
    // The query stopped before its work, so it added no rows.
    EXPECT_EQ(results.Count(), 0);
    const std::string reason = std::string("Lock file ") + kLockPath + " cannot be created: "
                               + std::strerror(EISDIR) + "\n";
    // Each call gives its start line, the reason and the code, with no end line. The code is
    // written without a line break, unlike "FPM_ERR_INTERNAL" in the other tests.
    EXPECT_EQ(FpmLogMessages(machine),
              (std::vector<std::string>{"FPM::GetRegistryValue(QVXROOT)...\n", reason, "FPM_ERR_BUSY",
                                        "FPM::Query((null))...\n", reason, "FPM_ERR_BUSY"}));
}

TEST_F(FpmApi, CollectionCodes)
{
    EXPECT_EQ(FPMStatusFromCollection(0), FPM_ERR_OK);
    EXPECT_EQ(FPMStatusFromCollection(1), FPM_ERR_MEMORY);
    // Checked between the two groups: 0 and 1 have codes of their own and log nothing, while 3 and
    // 5 become internal errors with a line each.
    EXPECT_TRUE(FpmLogMessages(machine).empty());
    EXPECT_EQ(FPMStatusFromCollection(3), FPM_ERR_INTERNAL);
    EXPECT_EQ(FPMStatusFromCollection(5), FPM_ERR_INTERNAL);
    EXPECT_EQ(FpmLogMessages(machine),
              (std::vector<std::string>{"FPM_ERR_INTERNAL\n", "FPM_ERR_INTERNAL\n"}));
}

TEST_F(FpmApi, PrintedResultsKeepTheirPrefixes)
{
    struct Row {
        int code;
        const char* expected;
    };
    // The prefixes differ in their punctuation: "FPM_ERR_OK: ", "FPM_ERR_UNSUPPORTED :" and
    // "FPM_ERR_EXISTSL " with no colon. The output is compared as a whole, so evening them out
    // fails the test. Codes 36 and -1 have no prefix and print the row alone.
    const Row rows[] = {
        {0, "FPM_ERR_OK: core 6.5, f.fpm, Core, 7\n"},
        {6, "FPM_ERR_UNSUPPORTED :core 6.5, f.fpm, Core, 7\n"},
        {18, "FPM_ERR_NODEVICEL :core 6.5, f.fpm, Core, 7\n"},
        {23, "FPM_ERR_EXISTSL core 6.5, f.fpm, Core, 7\n"},
        {25, "FPM_ERR_ABORTED: core 6.5, f.fpm, Core, 7\n"},
        {35, "FPM_ERR_PATCH: core 6.5, f.fpm, Core, 7\n"},
        {36, "core 6.5, f.fpm, Core, 7\n"},
        {-1, "core 6.5, f.fpm, Core, 7\n"},
    };
    FPMResultList list;
    std::string expected;
    for (const Row& r : rows) {
        // The file and line go into the result but do not appear in the printed text.
        FPMResult row(r.code, "core", "6.5", "f.fpm", "Core", 7, __FILE__, __LINE__);
        // The row is destroyed at the end of each pass and the list is printed after the loop, so
        // the list must hold copies of its own.
        list.Append(&row);
        expected += r.expected;
    }
    char* text = nullptr;
    size_t size = 0;
    // Collects the output in memory. The buffer and its size are reliable only after a flush or
    // close, hence fclose before the comparison, and the buffer is ours to free.
    FILE* out = ::open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    FPMPrintResults(out, &list);
    // A null list or a null stream prints nothing: the expected text holds each row just once.
    FPMPrintResults(out, nullptr);
    FPMPrintResults(nullptr, &list);
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), expected);
    std::free(text);
}

TEST_F(FpmApi, VersionRecordKeepsItsFirstWord)
{
    // The nines show which words get written. The first word belongs to the caller and stays 148;
    // the other four are replaced.
    int32_t record[5] = {148, 9, 9, 9, 9};
    FPM::GetVersion(record);
    EXPECT_EQ(record[0], 148);
    EXPECT_EQ(record[1], 3);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[3], 1696);
    EXPECT_EQ(record[4], 2);
    // Null is accepted and ignored.
    FPM::GetVersion(nullptr);
}

TEST_F(FpmApi, EnsureDirectoryMakesOneLevel)
{
    FILE* f = std::fopen(machine.Host("C:\\file.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A directory that already exists is a success, so callers need not check first.
    EXPECT_EQ(EnsureDirectory("C:\\WINDOWS"), 0);
    EXPECT_EQ(EnsureDirectory("C:\\new"), 0);
    struct stat st;
    EXPECT_EQ(::stat(machine.Host("C:\\new").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the last level is made; a missing parent is an error. An ordinary file in the way and a
    // null path give the same code.
    EXPECT_EQ(EnsureDirectory("C:\\missing\\child"), FPM_ERR_PERMISSIONS);
    EXPECT_EQ(EnsureDirectory("C:\\file.txt"), FPM_ERR_PERMISSIONS);
    EXPECT_EQ(EnsureDirectory(nullptr), FPM_ERR_PERMISSIONS);
}

} // namespace
