/*
 * These tests cover the result rows, the lists that own them and the iterator that walks such a
 * list. A row made with FPM_RESULT writes one log record, while copying, assigning or storing it
 * writes none, so several tests count records at the end to catch extra logging. Lists keep their
 * own copies, and changes to a source row or source list must not show through. The last test
 * checks the same ownership for dependency, language and file records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpmlogreader.h"
#include "fpmrecords.h"
#include "fpmresult.h"
#include "tempmachine.h"

namespace {

class FpmResultRows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }
    TempMachine machine;
};

// Five rows exist here but only three came from the macro, so three records are expected. The copy
// and the assigned row must still carry all their fields.
TEST_F(FpmResultRows, EveryMadeRowIsLoggedWithItsMakerAndCopiesAreNot)
{
    FPMResult installed = FPM_RESULT(0, "core", "6.5.0", "C:\\dist\\core.fpm", "Core", 0);
    // Null strings become empty ones, so the log line keeps all its separators, as in "25,,,,,0",
    // and the fields compare equal to "".
    FPMResult cancelled = FPM_RESULT(25, nullptr, nullptr, nullptr, nullptr, 0);
    // The percent sign in the description must reach the log as it is; text used as a format
    // string would be altered there.
    FPMResult plan = FPM_RESULT(14, "web", "2.1", "web.fpm", "Web 50% done", 4096);
    FPMResult copy(installed);
    FPMResult assigned;
    assigned = plan;

    const std::vector<FpmLogRecord> records = FpmParseLog(FpmLogText(machine));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "FPMResult: 0,core,6.5.0,C:\\dist\\core.fpm,Core,0\n");
    EXPECT_EQ(records[1].message, "FPMResult: 25,,,,,0\n");
    EXPECT_EQ(records[2].message, "FPMResult: 14,web,2.1,web.fpm,Web 50% done,4096\n");
    // The record's source names the file where the macro was used, not the one that implements the
    // row.
    EXPECT_NE(records[0].source.find("fpmresult_test.cpp:"), std::string::npos);

    EXPECT_EQ(cancelled.name.Compare(""), 0);
    EXPECT_EQ(cancelled.description.Compare(""), 0);
    EXPECT_EQ(copy.code, 0);
    EXPECT_EQ(copy.file.Compare("C:\\dist\\core.fpm"), 0);
    EXPECT_EQ(assigned.code, 14);
    EXPECT_EQ(assigned.extra, 4096);
    EXPECT_EQ(assigned.description.Compare("Web 50% done"), 0);
}

TEST(FpmResultRow, DefaultRowIsEmptyWithZeroCodes)
{
    FPMResult row;
    EXPECT_EQ(row.code, 0);
    EXPECT_EQ(row.extra, 0);
    EXPECT_EQ(row.version.Length(), 0u);
}

TEST_F(FpmResultRows, ListHoldsCopiesAndLogsNothingMore)
{
    FPMResultList list;
    {
        FPMResult row = FPM_RESULT(12, "lib", "2.0+", "app;tool", "App", 0);
        ASSERT_EQ(list.Append(&row), 0);
        // The row is changed after Append and then goes out of scope. The list must still show
        // code 12 and "lib", so it cannot be holding the caller's object.
        row.name = "changed";
        row.code = 7;
    }
    // A null row is refused with an error and adds no entry, so the count stays at 1.
    ASSERT_EQ(list.Append(nullptr), CC_ERR_ARGUMENT);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetAt(0)->code, 12);
    EXPECT_EQ(list.GetAt(0)->name.Compare("lib"), 0);
    EXPECT_EQ(list.GetAt(1), nullptr);   // an index equal to the count
    EXPECT_EQ(list.GetAt(-1), nullptr);

    FPMResultList other;
    other = list;
    // Changing the source list after the assignment shows whether the two share rows: the other
    // list must keep "2.0+" at an address of its own.
    list.GetAt(0)->version = "3.0";
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.GetAt(0)->version.Compare("2.0+"), 0);
    EXPECT_NE(other.GetAt(0), list.GetAt(0));

    EXPECT_EQ(list.RemoveAt(0), 0);
    EXPECT_EQ(list.Count(), 0);
    // One row was made with the macro, so one record is expected; append, list assignment and
    // removal added nothing.
    EXPECT_EQ(FpmParseLog(FpmLogText(machine)).size(), 1u);
}

TEST_F(FpmResultRows, IteratorNeedsASlotAndLendsItsOwnCopies)
{
    FPMResult a = FPM_RESULT(0, "a", "1", nullptr, nullptr, 0);
    FPMResult b = FPM_RESULT(32, "b", "2", nullptr, nullptr, 0);

    FPMResultList callerList;
    callerList.Append(&a);
    // A list made without an argument has no slot for an iterator. The constructor cannot return
    // an error, so it shows up in GetStatus, and Next gives null at once.
    FPMResultListIterator none(&callerList);
    EXPECT_EQ(none.GetStatus(), CC_ERR_NOSLOT);
    EXPECT_EQ(none.Next(), nullptr);

    // The argument is the number of iterator slots: with 1, a single iterator can be active at a
    // time.
    FPMResultList plan(1);
    plan.Append(&a);
    plan.Append(&b);
    std::vector<std::string> names;
    {
        FPMResultListIterator it(&plan);
        EXPECT_EQ(it.GetStatus(), 0);
        while (FPMResult* row = it.Next()) {
            // Before the push, the size of names equals the index of the current row: 0 for "a", 1
            // for "b". The addresses must differ because the iterator hands out its own copy, not
            // the list's row.
            EXPECT_NE(row, plan.GetAt(static_cast<int32_t>(names.size())));
            names.push_back(row->name.GetBuffer());
        }
        // The slot is taken while this iterator lives.
        FPMResultListIterator second(&plan);
        EXPECT_EQ(second.GetStatus(), CC_ERR_NOSLOT);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // Both iterators ended with the inner scope, which gave the slot back, so a new one can be
    // attached.
    FPMResultListIterator again(&plan);
    EXPECT_EQ(again.GetStatus(), 0);
    EXPECT_EQ(FpmParseLog(FpmLogText(machine)).size(), 2u);
}

// The three record lists share their owning behaviour; one case each that
// the copy is deep and the default integer field starts at 0.
TEST(FpmRecordLists, HoldDeepCopiesOfTheirRecords)
{
    FPMDependency dep;
    EXPECT_EQ(dep.slave, 0);
    dep.name = "core";
    dep.version = "6.5+";
    dep.slave = 1;
    FPMDependencyList deps;
    ASSERT_EQ(deps.Append(&dep), 0);
    // Renaming the source after Append must not reach the stored record, which still has to read
    // "core".
    dep.name = "other";
    EXPECT_EQ(deps.GetAt(0)->name.Compare("core"), 0);
    EXPECT_EQ(deps.GetAt(0)->slave, 1);
    EXPECT_TRUE(deps.GetAt(0)->IsValid());
    EXPECT_EQ(deps.GetAt(1), nullptr);

    FPMLanguage lang;
    lang.langtag = "de";
    lang.name = "core";
    lang.version = "6.5.0";
    FPMLanguageList langs;
    langs.Append(&lang);
    FPMLanguageList langsCopy;
    langsCopy = langs;
    // The original is changed after the assignment; a copy that shared its records would now read
    // "fr" too.
    langs.GetAt(0)->langtag = "fr";
    EXPECT_EQ(langsCopy.GetAt(0)->langtag.Compare("de"), 0);

    FPMFile file;
    EXPECT_EQ(file.mode, 0);
    file.name = "bin\\kvquorvexd.exe";
    // The mode is an octal literal, so the leading zero matters: 0755 is 493 in decimal.
    file.mode = 0755;
    file.shasum = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    FPMFileList files;
    files.Append(&file);
    EXPECT_EQ(files.GetAt(0)->mode, 0755);
    EXPECT_EQ(files.GetAt(0)->shasum.Compare(file.shasum.GetBuffer()), 0);
}

} // namespace
