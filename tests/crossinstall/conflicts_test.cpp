/*
 * Feeds ResolveConflicts the result rows of a failed package call and checks what it asks,
 * removes, logs and returns. SetUp installs five packages whose dependencies force further rounds:
 * removing one may need another gone as well, which is asked about in turn. The test then compares
 * the result, the questions, the packages left, the new log text and the removed count with the
 * case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "installmachine.h"
#include "packageinstall.h"

namespace {

using V = std::vector<std::string>;

// Installed: lib; app needs lib; tool needs app; a and b need each other.
std::vector<PackageDef> Packages()
{
    // Nothing needs tool, so it can go alone; app can't go without tool, and a and b can only go
    // together.
    return {PackageDef("lib", "1.0", {{"lib.txt", "l"}}, "", "%QVXROOT%\\lib"),
            PackageDef("app", "1.0", {{"app.txt", "a"}}, Needs({"lib"}), "%QVXROOT%\\app"),
            PackageDef("tool", "1.0", {{"tool.txt", "t"}}, Needs({"app"}), "%QVXROOT%\\tool"),
            PackageDef("a", "1.0", {{"a.txt", "a"}}, Needs({"b"}), "%QVXROOT%\\a"),
            PackageDef("b", "1.0", {{"b.txt", "b"}}, Needs({"a"}), "%QVXROOT%\\b")};
}

struct ConflictCase {
    const char* name;
    std::vector<std::pair<int, const char*>> rows;  // (code, file field) of the failed call
    std::vector<const char*> args;
    std::vector<int> answers;                        // to the questions, then the base answer
    // Packages the installer offers; a conflict that needs one of them removed ends with 126.
    V offered;
    // In these cases 100 means the conflicts were removed, 126 that they couldn't be, and 127 that
    // a question was declined.
    int result;
    V confirmed;  // the names of each question
    V gone;       // the packages removed
    const char* log;
};

void PrintTo(const ConflictCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter comes in through WithParamInterface because InstallMachine is already the fixture;
// TestWithParam would add a second ::testing::Test base.
class ResolveConflicts : public InstallMachine, public ::testing::WithParamInterface<ConflictCase> {
protected:
    void SetUp() override
    {
        InstallMachine::SetUp();
        CcString target("C:\\Program Files\\KV Quorvane");
        // The packages' target directories start with %QVXROOT%, so the value has to be set before
        // they are installed.
        ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &target), 0);
        ASSERT_EQ(InstallPackages(Packages()), 0);
    }
};

TEST_P(ResolveConflicts, RemovesWhatStandsInTheWayOnce)
{
    const ConflictCase& c = GetParam();
    TestInstallation& installation = Make(c.args);
    installation.answers.assign(c.answers.begin(), c.answers.end());
    for (const std::string& name : c.offered)
        installation.GetOfferedPackages()->Append(name.c_str());
    FPMResultList rows;
    for (const auto& row : c.rows) {
        // Just the code and the file field vary; that field carries the names of the packages in
        // the way, separated by semicolons when there are several.
        FPMResult result = FPM_RESULT(row.first, "lib", "1+", row.second, "desc", 0);
        rows.Append(&result);
    }
    // Taken after the setup, so that the log text compared below is what ResolveConflicts wrote.
    const size_t mark = Mark();

    EXPECT_EQ(installation.ResolveConflicts(&rows, cmdLine_.get()), c.result);
    EXPECT_EQ(installation.confirmed, c.confirmed);
    // What should remain is the full set without c.gone; both lists are sorted because the order
    // isn't under test.
    V expected;
    for (const PackageDef& def : Packages()) {
        if (std::find(c.gone.begin(), c.gone.end(), def.name) == c.gone.end())
            expected.push_back(def.name);
    }
    V installed = InstalledPackages();
    std::sort(installed.begin(), installed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(LogSince(mark), c.log);
    // Packages agreed to in a run that then fails aren't counted: dependentDeclined confirms app,
    // yet expects 0.
    EXPECT_EQ(installation.GetRemovedPackageCount(), static_cast<int>(c.result == 100 ? c.gone.size() : 0));
}

// In dependentGoesWithIt, app is confirmed, then tool turns up as needing it and is confirmed too,
// and both go; if tool is refused, as in dependentDeclined, app stays as well. Without -f and with
// no answers listed, a question counts as declined. In staleAndRepeatedNames, gone isn't
// installed, the FPM_ERR_OK row adds nothing though it names app, and tool is asked about once
// although two rows name it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolveConflicts,
    ::testing::Values(
        // Nothing to remove is never asked about: the conflict stays.
        ConflictCase{"noConflictRowIsNotAskedAbout", {{FPM_ERR_NOTFOUND, ""}}, {"-s"}, {}, {}, 126, {}, {},
                     "Unable to remove files.\n"},
        ConflictCase{"noConflictRowForced", {{FPM_ERR_NOTFOUND, ""}}, {"-s", "-f"}, {}, {}, 126, {}, {},
                     "Unable to remove files.\n"},
        ConflictCase{"declined", {{FPM_ERR_DEPENDENCY, "app"}}, {"-s"}, {}, {}, 127, {"app"}, {},
                     "app must be removed before the install can continue.\n"},
        ConflictCase{"uninstallDeclined", {{FPM_ERR_DEPENDENCY, "app"}}, {"-s", "-r"}, {}, {}, 127, {"app"}, {},
                     "app must be removed before the uninstall can continue.\n"},
        ConflictCase{"dependentGoesWithIt", {{FPM_ERR_DEPENDENCY, "app"}}, {"-s", "-f"}, {}, {}, 100,
                     {"app", "tool"}, {"app", "tool"},
                     "app must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "tool must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "Files successfully removed.\n"},
        ConflictCase{"dependentDeclined", {{FPM_ERR_DEPENDENCY, "app"}}, {"-s"}, {1, 0}, {}, 127,
                     {"app", "tool"}, {},
                     "app must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "tool must be removed before the install can continue.\n"},
        ConflictCase{"cycleGoesInOneRemoval", {{FPM_ERR_DEPENDENCY, "a"}}, {"-s", "-f"}, {}, {}, 100, {"a", "b"},
                     {"a", "b"},
                     "a must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "b must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "Files successfully removed.\n"},
        ConflictCase{"offeredNameIsKept", {{FPM_ERR_DEPENDENCY, "tool"}}, {"-s", "-f"}, {}, {"tool"}, 126, {}, {},
                     "tool must be removed before the install can continue.\n"
                     "Unable to remove files.\n"},
        ConflictCase{"offeredDependentEndsTheRounds", {{FPM_ERR_DEPENDENCY, "app"}}, {"-s", "-f"}, {}, {"tool"}, 126,
                     {"app"}, {},
                     "app must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "tool must be removed before the install can continue.\n"
                     "Unable to remove files.\n"},
        ConflictCase{"staleAndRepeatedNames",
                     {{FPM_ERR_DEPENDENCY, "gone;tool"}, {FPM_ERR_OK, "app"}, {FPM_ERR_DEPENDENCY, "tool"}},
                     {"-s", "-f"}, {}, {}, 100, {"tool"}, {"tool"},
                     "gone;tool must be removed before the install can continue.\n"
                     "tool must be removed before the install can continue.\n"
                     "Removing necessary files.\n"
                     "Files successfully removed.\n"}));

} // namespace
