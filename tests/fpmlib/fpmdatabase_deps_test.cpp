/*
 * Checks which dependencies of a package count as met, and what rows are reported for those that
 * are not. One table of cases runs twice against the same installed packages, first through
 * FPMDatabase and then through FPMPackageSet, so the two must agree in code and rows. A separate
 * test checks a whole database against itself.
 */
#include <gtest/gtest.h>

#include "databasetesting.h"
#include "fpmpackageset.h"
#include "fpmresult.h"

namespace {

struct DependencyCase {
    const char* label;
    std::string dependencies;  // the inner text of "Dependencies"
    bool withSecond;
    int rc;
    std::string rows;  // "code name version file description" per row, "|"-separated
};

// Empty fields keep their separating space, so "5 A 5  needs" has no file and "12 C 1 B " has no
// description.
std::string Rows(const FPMResultList& results)
{
    std::string out;
    for (int32_t i = 0; i < results.Count(); ++i) {
        const FPMResult& r = *results.GetAt(i);
        out += (out.empty() ? "" : "|") + std::to_string(r.code) + " " + r.name.GetBuffer() + " "
            + r.version.GetBuffer() + " " + r.file.GetBuffer() + " " + r.description.GetBuffer();
    }
    return out;
}

// Installed: B 1.0 and C 2.0; the second collection holds E 3.0.
class FpmDependencies : public DatabaseTest, public ::testing::WithParamInterface<DependencyCase> {
protected:
    void SetUp() override
    {
        // Goes first, so that the machine is checked before the databases are filled.
        DatabaseTest::SetUp();
        AddHeader(db, Header("B", "1.0"));
        AddHeader(db, Header("C", "2.0"));
        AddHeader(second, Header("E", "3.0"));
        // The name and description given here return as the last two fields of a row: in "12 B 2.0
        // A needs", B 2.0 is what is missing and A is the package that needs it.
        LoadInto(package, Header("A", "5", {}, El("Description", "needs") + El("Dependencies", GetParam().dependencies)));
    }

    FPMDatabase db{0};
    FPMDatabase second{0};
    FPMPackage package;
};

TEST_P(FpmDependencies, AgainstADatabase)
{
    const DependencyCase& c = GetParam();
    FPMResultList results;
    EXPECT_EQ(db.CheckDependencies(package, results, c.withSecond ? &second : nullptr), c.rc);
    EXPECT_EQ(Rows(results), c.rows);
}

TEST_P(FpmDependencies, AgainstAPackageSet)
{
    const DependencyCase& c = GetParam();
    // The sets are made from databases that SetUp has already filled.
    FPMPackageSet set(db);
    FPMPackageSet other(second);
    FPMResultList results;
    EXPECT_EQ(set.CheckDependencies(package, results, c.withSecond ? &other : nullptr), c.rc);
    EXPECT_EQ(Rows(results), c.rows);
}

// "1+" is met by the installed 2.0, while a plain version must match exactly, as must the case of
// the name. Missing dependencies are all listed, not just the first. A dependency without a name
// makes the whole package corrupt: the row for X is dropped and a single row with code 5 names the
// package itself.
INSTANTIATE_TEST_SUITE_P(Cases, FpmDependencies, ::testing::Values(
    DependencyCase{"None", "", false, 0, ""},
    DependencyCase{"Met", Dependency("B", "1.0") + Dependency("C", "2.0"), false, 0, ""},
    DependencyCase{"OrLater", Dependency("C", "1+"), false, 0, ""},
    DependencyCase{"WrongVersion", Dependency("B", "2.0"), false, FPM_ERR_DEPENDENCY, "12 B 2.0 A needs"},
    DependencyCase{"CaseMatters", Dependency("b", "1.0"), false, FPM_ERR_DEPENDENCY, "12 b 1.0 A needs"},
    DependencyCase{"InSecond", Dependency("E", "3.0"), true, 0, ""},
    DependencyCase{"SecondNotGiven", Dependency("E", "3.0"), false, FPM_ERR_DEPENDENCY, "12 E 3.0 A needs"},
    DependencyCase{"TwoMissing", Dependency("X", "1") + Dependency("B", "1.0") + Dependency("Y", "2"), true,
                   FPM_ERR_DEPENDENCY, "12 X 1 A needs|12 Y 2 A needs"},
    DependencyCase{"Incomplete", Dependency("X", "1") + El("Dependency", El("Version", "1")), false,
                   FPM_ERR_CORRUPT, "5 A 5  needs"}),
    [](const ::testing::TestParamInfo<DependencyCase>& info) { return std::string(info.param.label); });

TEST_F(DatabaseTest, CheckAllDependenciesReportsEveryEntry)
{
    FPMDatabase db(0);
    // A needs B, which is present; B needs C, which is not; D needs A, which is present. So only B
    // gives a row, and D is not blamed for a gap further down the chain.
    AddHeader(db, Header("A", "1", {}, El("Dependencies", Dependency("B", "1"))));
    AddHeader(db, Header("B", "1", {}, El("Dependencies", Dependency("C", "1"))));
    AddHeader(db, Header("D", "1", {}, El("Dependencies", Dependency("A", "1"))));
    FPMResultList results;
    EXPECT_EQ(db.CheckAllDependencies(results), FPM_ERR_DEPENDENCY);
    EXPECT_EQ(Rows(results), "12 C 1 B ");

    // A rebuild error is returned, not read as a missing package.
    AddHeader(db, Header("", "1"));
    FPMResultList more;
    FPMPackage a;
    LoadInto(a, Header("Z", "1", {}, El("Dependencies", Dependency("A", "1"))));
    // A is in the database, yet the entry without a name spoils the lookup. The error comes back
    // with no rows.
    EXPECT_EQ(db.CheckDependencies(a, more, nullptr), FPM_ERR_CORRUPT);
    EXPECT_EQ(more.Count(), 0);
}

} // namespace
