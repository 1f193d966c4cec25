// The selector on a database the caller has loaded: it sees that database
// (not "kvqfpm.db" again), works without copying or changing it, and the
// plain Reset goes back to the file.
#include <gtest/gtest.h>

#include <memory>

#include "fpmcodes.h"
#include "machinefile.h"
#include "selectfixture.h"

namespace {

class SelectorOnLoadedDatabase : public SelectMachine {
protected:
    // "kvqfpm.db" holds D 2.0.0; the loaded database also E 1.0, unsaved.
    void SetUp() override
    {
        SelectMachine::SetUp();
        Install({Pkg("D", "2.0.0")});
        loaded_.reset(new FPMStoredDatabase);
        ASSERT_EQ(loaded_->Get(), 0);
        FPMPackage extra;
        LoadInto(extra, Pkg("E", "1.0"));
        ASSERT_EQ(loaded_->Add(extra), 0);
        OfferAll({Pkg("D", "2.1"), Pkg("E", "1.0")}, files_);
    }

    // Rolled back before it goes, so that it writes nothing.
    void TearDown() override { loaded_->Rollback(); }

    std::unique_ptr<FPMStoredDatabase> loaded_;
    CcDynStringList files_;
};

TEST_F(SelectorOnLoadedDatabase, SelectsAgainstWhatTheDatabaseHolds)
{
    {
        FPMSelector selector(*loaded_);
        FPMResultList results;
        EXPECT_EQ(selector.CheckInstall(files_, nullptr, results, nullptr, nullptr), 0);
        EXPECT_EQ(RowsText(results), "");
        // Without a manager every offer is forced: the unsaved E is installed
        // to the selector, so it is an upgrade row, not a new one.
        EXPECT_EQ(PlanText(selector), "14 D 2.1 f0.fpm; 14 E 1.0 f1.fpm");
    }
    // Still both entries, and the selection left them where they were.
    EXPECT_EQ(loaded_->Count(), 2);
    FPMPackage found;
    EXPECT_EQ(loaded_->FindPackage("E", found), 0);
    EXPECT_STREQ(found.GetVersion(), "1.0");
}

TEST_F(SelectorOnLoadedDatabase, PlainResetReadsTheFileAgain)
{
    FPMSelector selector(*loaded_);
    EXPECT_EQ(selector.Reset(), 0);
    FPMResultList results;
    EXPECT_EQ(selector.CheckInstall(files_, nullptr, results, nullptr, nullptr), 0);
    EXPECT_EQ(PlanText(selector), "0 E 1.0 f1.fpm; 14 D 2.1 f0.fpm");
    EXPECT_EQ(selector.Reset(*loaded_), 0);
    EXPECT_EQ(PlanText(selector), "");
}

TEST_F(SelectorOnLoadedDatabase, LoadingInstalledPackagesLeavesTheBorrowedDatabaseAlone)
{
    ASSERT_TRUE(PutFile("C:\\other.db", HeaderSet({Pkg("I", "1.0")})));
    FPMSelector selector(*loaded_);
    EXPECT_EQ(selector.LoadInstalled("C:\\other.db"), 0);
    EXPECT_EQ(selector.Select("I", "1.0", 0), FPM_ERR_NOTFOUND);   // offered nothing yet
    EXPECT_EQ(loaded_->Count(), 2);
    FPMPackage found;
    EXPECT_EQ(loaded_->FindPackage("I", found), FPM_ERR_NOTFOUND);
}

TEST_F(SelectorOnLoadedDatabase, ADatabaseThatDidNotLoadStopsTheSelection)
{
    ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpm.db", ""));
    FPMStoredDatabase broken;
    ASSERT_NE(broken.Get(), 0);
    FPMSelector selector(broken);
    FPMResultList results;
    EXPECT_EQ(selector.CheckInstall(files_, nullptr, results, nullptr, nullptr), broken.Get());
}

} // namespace
