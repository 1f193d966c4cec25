// Installs through FPM:: on packages built by fpmpack: dependencies,
// upgrades, collisions, and the rows each leaves.
#include "managerfixture.h"

#include <filesystem>

#include "fpmcodes.h"
#include "platfault.h"
#include "platmachine.h"

namespace {

const char kNeedsB[] =
    "<Dependencies><Dependency><Name>b</Name><Version>1+</Version></Dependency></Dependencies>";

TEST_F(ManagerTest, InstallsAPackageWithItsDependency)
{
    const std::string a = Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}, kNeedsB});
    const std::string b = Package("b.fpm", {"b", "1.2", {{"b.txt", "beta"}}});
    EXPECT_EQ(Install({a, b}), FPM_ERR_OK);
    EXPECT_EQ(ReadHost(App("a.txt")), "alpha");
    EXPECT_EQ(ReadHost(App("b.txt")), "beta");
    std::vector<std::string> installed = Installed();
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"a 1.0", "b 1.2"}));
    // Installing the same again changes nothing while the copies verify;
    // one that fails verification is installed anew, its rows kept.
    EXPECT_EQ(Install({a, b}), FPM_ERR_OK);
    EXPECT_EQ(results.Count(), 0);
    WriteHost(App("a.txt"), "damaged");
    EXPECT_EQ(Install({a, b}), FPM_ERR_OK);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"5 a 1.0", "0 a 1.0"}));
    EXPECT_EQ(ReadHost(App("a.txt")), "alpha");
    installed = Installed();
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"a 1.0", "b 1.2"}));
}

TEST_F(ManagerTest, AMissingDependencyInstallsNothing)
{
    const std::string a = Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}, kNeedsB});
    EXPECT_EQ(Install({a}), FPM_ERR_DEPENDENCY);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"12 b 1+ a"}));
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_TRUE(Installed().empty());
}

TEST_F(ManagerTest, UpgradeReplacesTheOldPackagesFiles)
{
    EXPECT_EQ(Install({Package("a1.fpm", {"a", "1.0", {{"a.txt", "one"}, {"old.txt", "old"}}})}), 0);
    EXPECT_EQ(Install({Package("a2.fpm", {"a", "2.0", {{"a.txt", "two"}, {"new.txt", "new"}}})}), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 a 2.0"}));
    EXPECT_EQ(ReadHost(App("a.txt")), "two");
    EXPECT_FALSE(Exists(App("old.txt")));
    EXPECT_TRUE(Exists(App("new.txt")));
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a 2.0"}));
    // A lower version is a row, not a failure, and installs nothing.
    EXPECT_EQ(Install({Package("a0.fpm", {"a", "0.5", {{"a.txt", "zero"}}})}), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"15 a 0.5"}));
    EXPECT_EQ(ReadHost(App("a.txt")), "two");
}

TEST_F(ManagerTest, AFileOfAnotherPackageCollides)
{
    EXPECT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"shared.txt", "a's"}}})}), 0);
    EXPECT_EQ(Install({Package("e.fpm", {"e", "1.0", {{"e.txt", "e"}, {"shared.txt", "e's"}}})}),
              FPM_ERR_FILECOLLISION);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"8 e 1.0 " + App("shared.txt")}));
    EXPECT_EQ(ReadHost(App("shared.txt")), "a's");
    EXPECT_FALSE(Exists(App("e.txt")));
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a 1.0"}));
}

// Files claimed by the packages of one install: by an installed package,
// by an earlier package of the same install, or twice by one package. The
// rows name the package that claims second.
struct OpenedClaim {
    const char* what;
    std::vector<PackageDef> packages;
    int result;
    std::vector<std::string> rows;   // "|name" stands for the file's full path
};

void PrintTo(const OpenedClaim& c, std::ostream* os) { *os << c.what; }

class OpenedClaimTest : public ManagerTest, public ::testing::WithParamInterface<OpenedClaim> {};

TEST_P(OpenedClaimTest, RowsNameTheSecondClaim)
{
    const OpenedClaim& c = GetParam();
    ASSERT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "a"}}})}), 0);
    std::vector<std::string> files;
    for (const PackageDef& def : c.packages)
        files.push_back(Package(def.name + ".fpm", def));
    EXPECT_EQ(Install(files), c.result);
    std::vector<std::string> rows;
    for (const std::string& row : c.rows) {
        const size_t bar = row.find('|');
        rows.push_back(bar == std::string::npos ? row : row.substr(0, bar) + App(row.substr(bar + 1)));
    }
    EXPECT_EQ(Rows(results, true), rows);
    EXPECT_EQ(Installed(), (std::vector<std::string>{"a 1.0"}));
    EXPECT_EQ(ReadHost(App("a.txt")), "a");
}

INSTANTIATE_TEST_SUITE_P(
    Claims, OpenedClaimTest,
    ::testing::Values(
        OpenedClaim{"two new packages share a file",
                    {{"d", "1.0", {{"d.txt", "d"}, {"s.txt", "d's"}}}, {"e", "1.0", {{"s.txt", "e's"}}}},
                    FPM_ERR_FILECOLLISION,
                    {"8 e 1.0 |s.txt"}},
        OpenedClaim{"each of two new packages takes a's file",
                    {{"d", "1.0", {{"a.txt", "d's"}}}, {"e", "1.0", {{"e.txt", "e"}, {"a.txt", "e's"}}}},
                    FPM_ERR_FILECOLLISION,
                    {"8 d 1.0 |a.txt", "8 e 1.0 |a.txt"}},
        OpenedClaim{"a new package takes a's file and shares another",
                    {{"d", "1.0", {{"s.txt", "d's"}}}, {"e", "1.0", {{"a.txt", "e's"}, {"s.txt", "e's"}}}},
                    FPM_ERR_FILECOLLISION,
                    {"8 e 1.0 |a.txt", "8 e 1.0 |s.txt"}}));

// What a damaged database holds of the installed package b: edits of its
// entry (the last one), each the first text from there on replaced, file
// names without the target, and the next install's result and rows ("|name"
// stands for the file's full path).
struct InstalledDamage {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    int result;
    std::vector<std::string> rows;
};

void PrintTo(const InstalledDamage& c, std::ostream* os) { *os << c.what; }

class InstalledDamageTest : public ManagerTest, public ::testing::WithParamInterface<InstalledDamage> {
protected:
    static std::string Full(const std::string& text)
    {
        const size_t bar = text.find('|');
        return bar == std::string::npos ? text : text.substr(0, bar) + App(text.substr(bar + 1));
    }

    void CheckAmong(int fillers)
    {
        const InstalledDamage& c = GetParam();
        ASSERT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "a"}}})}), 0);
        ASSERT_EQ(Install({Package("b.fpm", {"b", "1.0", {{"b.txt", "b"}, {"b2.txt", "b2"}}})}), 0);
        std::string db = ReadHost("C:\\WINDOWS\\kvqfpm.db");
        std::string more;
        for (int i = 0; i < fillers; ++i)
            more += "<FPMHeader><Name>f" + std::to_string(i) + "</Name><Version>1</Version><Files><File><Name>"
                    + App("f" + std::to_string(i) + ".txt") + "</Name></File></Files></FPMHeader>\n";
        db.insert(db.rfind("<FPMHeader>"), more);
        for (const auto& edit : c.edits) {
            const std::string from = Full(edit.first);
            const size_t at = db.find(from, db.rfind("<FPMHeader>"));
            ASSERT_NE(at, std::string::npos) << db;
            db.replace(at, from.size(), Full(edit.second));
        }
        WriteHost("C:\\WINDOWS\\kvqfpm.db", db);
        EXPECT_EQ(Install({Package("c.fpm", {"c", "1.0", {{"c.txt", "c"}}})}), c.result);
        std::vector<std::string> rows;
        for (const std::string& row : c.rows)
            rows.push_back(Full(row));
        EXPECT_EQ(Rows(results, true), rows);
        EXPECT_FALSE(Exists(App("c.txt")));
    }
};

// Installed packages at odds with each other or with themselves fail every
// later install, with rows that name them in the order the check meets
// them, however it reads their files; also with fillers more packages
// installed between a and b (a large database's names are gathered by a few
// threads).
TEST_P(InstalledDamageTest, FailsTheNextInstall)
{
    CheckAmong(0);
}

TEST_P(InstalledDamageTest, FailsTheNextInstallAmongMany)
{
    CheckAmong(700);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, InstalledDamageTest,
    ::testing::Values(InstalledDamage{"b also lists a's file", {{"|b2.txt", "|a.txt"}}, FPM_ERR_FILECOLLISION,
                                      {"8 b 1.0 |a.txt"}},
                      InstalledDamage{"b lists one file twice", {{"|b2.txt", "|b.txt"}}, FPM_ERR_CORRUPT,
                                      {"5 b 1.0 |b.txt"}},
                      // The entry's own fault comes first, the collision after it.
                      InstalledDamage{"a file of b has no name, another is a's",
                                      {{"|b.txt", "|a.txt"}, {"<Name>\n\t\t\t\t\t|b2.txt\n\t\t\t\t</Name>\n", ""}},
                                      FPM_ERR_FILECOLLISION, {"5 b 1.0 ", "8 b 1.0 |a.txt"}}));

// The second package's payload fails (a file where its root directory
// should be): both roll back, the first one's success row goes.
TEST_F(ManagerTest, AFailingPayloadRollsBackEveryPackage)
{
    WriteHost(std::string(kTarget) + "\\blocked", "a file");
    const std::string a = Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}});
    const std::string z = Package("z.fpm", {"z", "1.0", {{"z.txt", "zeta"}}, "", "%QVXROOT%\\blocked"});
    EXPECT_NE(Install({a, z}), FPM_ERR_OK);
    for (const std::string& row : Rows(results))
        EXPECT_NE(row.rfind("0 ", 0), 0u) << row;
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_TRUE(Installed().empty());
    EXPECT_FALSE(Exists("C:\\WINDOWS\\kvqfpm.db"));
}

// Every package file that cannot be opened has its row, not only the first;
// nothing is installed.
TEST_F(ManagerTest, EveryPackageThatCannotBeOpenedHasItsRow)
{
    const std::string keyWithoutValue = "<RegistryKeys><Key><Name>K</Name></Key></RegistryKeys>";
    const std::string a = Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}});
    const std::string p = Package("p.fpm", {"p", "1.0", {{"p.txt", "p"}}, keyWithoutValue});
    const std::string q = Package("q.fpm", {"q", "1.0", {{"q.txt", "q"}}, keyWithoutValue});
    const int rc = Install({a, p, q});
    EXPECT_NE(rc, FPM_ERR_OK);
    const std::string code = std::to_string(rc);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{code + "   " + p, code + "   " + q}));
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_TRUE(Installed().empty());
}

// A damaged database is never written over: the install stops with 31.
TEST_F(ManagerTest, ADamagedDatabaseStopsEveryOperation)
{
    WriteHost("C:\\WINDOWS\\kvqfpm.db", "not a header set\n");
    EXPECT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}})}), FPM_ERR_INTERNAL);
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_EQ(FPM::Remove("a", &results), FPM_ERR_INTERNAL);
    EXPECT_EQ(ReadHost("C:\\WINDOWS\\kvqfpm.db"), "not a header set\n");
}

// Every mutating call of an install fails in turn: the package that stays
// installed has its program runnable (a mode a failed call could not set
// would leave it without its execute bits); one that does not stay leaves
// nothing of it.
TEST_F(ManagerTest, NoInstallLeavesItsProgramWithoutItsExecuteBits)
{
    fpmpack::PayloadFile program;
    program.name = "run.exe";
    program.statMode = 0100755;
    program.data = "program";
    const std::string a = Package("a.fpm", {"a", "1.0", {{"a.txt", "alpha"}}}, {program});
    const auto arm = [&](const char* call) {
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "FailCall", call), 0);
        ASSERT_EQ(plat::SetMachineValue(machine.Root(), "Faults", "Error", call ? "EIO" : nullptr), 0);
        plat::RearmFaults();
    };
    for (int call = 1;; ++call) {
        arm(std::to_string(call).c_str());
        ::testing::internal::CaptureStderr();
        const int rc = Install({a});
        const bool fired = ::testing::internal::GetCapturedStderr().find("fault: ") != std::string::npos;
        arm(nullptr);
        const std::string what = "call " + std::to_string(call);
        if (!fired) {
            EXPECT_EQ(rc, FPM_ERR_OK) << what;
            break;
        }
        if (!Installed().empty()) {
            const auto perms = std::filesystem::status(machine.Host(App("run.exe"))).permissions();
            EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none) << what;
            FPMResultList removed;
            ASSERT_EQ(FPM::Remove("a", &removed), FPM_ERR_OK) << what;
        } else {
            EXPECT_NE(rc, FPM_ERR_OK) << what;
            EXPECT_FALSE(Exists(App("run.exe"))) << what;
        }
    }
}

} // namespace
