// Remove and smart remove of installed chains, queries, verification and
// the owner of a file.
#include "managerfixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fpmcodes.h"
#include "managerprogress.h"

namespace {

// Builds a dependency on each name with version "1+", which the 1.0 packages of these tests
// satisfy.
std::string Needs(std::initializer_list<const char*> names)
{
    std::string text = "<Dependencies>";
    for (const char* n : names)
        text += std::string("<Dependency><Name>") + n + "</Name><Version>1+</Version></Dependency>";
    return text + "</Dependencies>";
}

// A is the named package, B a slave of A, A needs C, A and E need D.
class ManagerChain : public ManagerTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because Install and Package work on what it prepares.
        ManagerTest::SetUp();
        const std::string slave =
            "<Dependencies><Dependency><Name>a</Name><Version>1+</Version><Slave/></Dependency></Dependencies>";
        // a is listed before c and d, which it needs, and the install must still succeed:
        // dependencies are met by the packages of the same call, whatever their order here.
        ASSERT_EQ(Install({Package("a.fpm", {"a", "1.0", {{"a.txt", "a"}}, Needs({"c", "d"})}),
                           Package("b.fpm", {"b", "1.0", {{"b.txt", "b"}}, slave}),
                           Package("c.fpm", {"c", "1.0", {{"c.txt", "c"}}}),
                           Package("d.fpm", {"d", "1.0", {{"d.txt", "d"}}}),
                           Package("e.fpm", {"e", "1.0", {{"e.txt", "e"}}, Needs({"d"})})}),
                  0)
            << ::testing::PrintToString(Rows(results));
        // Clears the install's rows, so that the tests can compare whole row lists.
        results.RemoveAll();
    }
    // Sorted, so that the tests do not depend on the order in which the database lists its
    // packages.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names = Installed();
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ManagerChain, RemoveRefusesToBreakADependency)
{
    EXPECT_EQ(FPM::Remove("d", &results), FPM_ERR_DEPENDENCY);
    std::vector<std::string> rows = Rows(results, true);
    std::sort(rows.begin(), rows.end());
    // The rows name the package that is needed, the version asked for and, as the detail, the
    // package that needs it. There is one row for each dependent, not just for the first found.
    EXPECT_EQ(rows, (std::vector<std::string>{"12 d 1+ a", "12 d 1+ e"}));
    EXPECT_TRUE(Exists(App("d.txt")));
    results.RemoveAll();
    EXPECT_EQ(FPM::Remove("nothing", &results), FPM_ERR_NOTFOUND);
    // Without an installed version that field is empty, which leaves the blank at the end of the
    // row.
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"7 nothing "}));
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(ManagerChain, SmartRemoveTakesWhatGoesWithThePackage)
{
    EXPECT_EQ(FPM::SmartRemove("a", &results, nullptr), 0);
    // b goes as the slave of a, and c because nothing else needs it. d was needed by a as well but
    // stays, since e still needs it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"d 1.0", "e 1.0"}));
    EXPECT_FALSE(Exists(App("a.txt")));
    EXPECT_FALSE(Exists(App("b.txt")));
    EXPECT_FALSE(Exists(App("c.txt")));
    EXPECT_TRUE(Exists(App("d.txt")));
}

TEST_F(ManagerChain, SmartRemoveStopsAtAKeptDependentUnlessForced)
{
    EXPECT_EQ(FPM::SmartRemove("d", &results, nullptr), FPM_ERR_DEPENDENCY);
    // Two packages need d, yet smart remove stops with a single row, unlike the plain remove
    // above.
    ASSERT_EQ(results.Count(), 1);
    EXPECT_EQ(results.GetAt(0)->code, FPM_ERR_DEPENDENCY);
    EXPECT_EQ(Names().size(), 5u);
    results.RemoveAll();
    // Forced, the removal also takes the dependents a and e, and with a its slave b and c, so
    // nothing is left of the five.
    EXPECT_EQ(FPM::ForcedSmartRemove("d", &results, nullptr), 0) << ::testing::PrintToString(Rows(results, true));
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(FPM::Remove("a", &results), FPM_ERR_NOTFOUND);
}

TEST_F(ManagerChain, VerifyFindsChangedFilesAndFileIdTheirOwner)
{
    // A null name checks all packages. The clean result first proves that the rows below come from
    // the damage.
    EXPECT_EQ(FPM::Verify(nullptr, &results, nullptr), 0);
    EXPECT_EQ(results.Count(), 0);
    WriteHost(App("c.txt"), "changed");
    ::chmod(machine.Host(App("d.txt")).c_str(), 0600);
    std::filesystem::remove(machine.Host(App("e.txt")));
    // A directory under the file's name tests the type of the entry, apart from its absence.
    std::filesystem::remove(machine.Host(App("a.txt")));
    std::filesystem::create_directory(machine.Host(App("a.txt")));
    EXPECT_NE(FPM::Verify(nullptr, &results, nullptr), 0);
    std::vector<std::string> rows = Rows(results, true);
    std::sort(rows.begin(), rows.end());
    // The order is that of text, not of numbers, so "27" and "28" sort before "5" and "7".
    EXPECT_EQ(rows, (std::vector<std::string>{"27 a 1.0 " + App("a.txt"), "28 d 1.0 " + App("d.txt"),
                                              "5 c 1.0 " + App("c.txt"), "7 e 1.0 " + App("e.txt")}));
    results.RemoveAll();
    EXPECT_EQ(FPM::Verify("missing", &results, nullptr), FPM_ERR_NOTFOUND);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"7 missing "}));

    results.RemoveAll();
    EXPECT_EQ(FPM::FileID(App("b.txt").c_str(), &results, nullptr), 0);
    EXPECT_EQ(Rows(results, true), (std::vector<std::string>{"0 b 1.0 " + App("b.txt")}));
    results.RemoveAll();
    std::string upper = App("B.TXT");
    // The lookup distinguishes case here, and a file without an owner is no error: the call
    // returns 0 and adds no row.
    EXPECT_EQ(FPM::FileID(upper.c_str(), &results, nullptr), 0);
    EXPECT_EQ(results.Count(), 0);
}

// A package of many files is checked file by file as one of a few: each
// changed file gives its row, in the package's file order, wherever it lies.
// The large files end where a read piece ends, or past several of them, so
// that a change in the last byte or a file cut or grown by one is seen.
TEST_F(ManagerTest, VerifyOfManyFilesGivesEveryChangedFileItsRowInFileOrder)
{
    PackageDef::Files files;
    char name[16];
    for (int i = 0; i < 40; ++i) {
        snprintf(name, sizeof name, "f%02d.txt", i);
        // File i holds 1000 * i bytes and its own name, from 7 bytes for f00.txt to 39007 for
        // f39.txt, so no two files have the same content.
        files.push_back({name, std::string(static_cast<size_t>(1000 * i), 'x') + name});
    }
    // These get the indexes 40 to 43: exactly one piece, one piece and a byte, three pieces and
    // 100 bytes, and exactly two pieces.
    for (const size_t size : {size_t{65536}, size_t{65537}, size_t{3 * 65536 + 100}, size_t{131072}}) {
        snprintf(name, sizeof name, "big%zu.bin", size);
        files.push_back({name, std::string(size, 'y')});
    }
    ASSERT_EQ(Install({Package("many.fpm", {"many", "1.0", files})}), 0) << ::testing::PrintToString(Rows(results));
    results.RemoveAll();
    EXPECT_EQ(FPM::Verify("many", &results, nullptr), 0);
    EXPECT_EQ(results.Count(), 0);

    enum Damage { kChanged, kMode, kGone, kDirectory, kFifo, kLastByte, kLonger, kShorter, kModeAndChanged };
    // The indexes must rise, because the expected rows are built in this order and compared
    // unsorted. File 9 has both a wrong mode and wrong bytes but gives one row, for the
    // attributes. File 41 is changed in the one byte of its second piece. File 43 stays as it was
    // and must give no row.
    const struct {
        int file;
        Damage damage;
        int code;
    } cases[] = {
        {0, kChanged, FPM_ERR_CORRUPT},       {7, kMode, FPM_ERR_WRONGATTRIBUTES},
        {9, kModeAndChanged, FPM_ERR_WRONGATTRIBUTES},
        {12, kGone, FPM_ERR_NOTFOUND},        {13, kChanged, FPM_ERR_CORRUPT},
        {20, kFifo, FPM_ERR_WRONGTYPE},       {21, kLastByte, FPM_ERR_CORRUPT},
        {38, kDirectory, FPM_ERR_WRONGTYPE},  {39, kChanged, FPM_ERR_CORRUPT},
        {40, kLonger, FPM_ERR_CORRUPT},       {41, kLastByte, FPM_ERR_CORRUPT},
        {42, kShorter, FPM_ERR_CORRUPT},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const std::string& content = files[static_cast<size_t>(c.file)].second;
        const std::string path = App(files[static_cast<size_t>(c.file)].first);
        const std::string host = machine.Host(path);
        switch (c.damage) {
        case kChanged: WriteHost(path, "changed"); break;
        case kMode: ::chmod(host.c_str(), 0600); break;
        case kModeAndChanged:
            WriteHost(path, "changed");
            ::chmod(host.c_str(), 0600);
            break;
        case kGone: std::filesystem::remove(host); break;
        case kDirectory:
            std::filesystem::remove(host);
            std::filesystem::create_directory(host);
            break;
        case kFifo:
            std::filesystem::remove(host);
            // Opening a FIFO for reading blocks while nobody writes to it, so Verify has to see
            // the type before it opens the file, or this test hangs.
            ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0);
            break;
        // The contents end in "t" or "y", so "z" is always a change, and the length stays the
        // same.
        case kLastByte: WriteHost(path, content.substr(0, content.size() - 1) + "z"); break;
        case kLonger: WriteHost(path, content + "y"); break;
        case kShorter: WriteHost(path, content.substr(0, content.size() - 1)); break;
        }
        expected.push_back(std::to_string(c.code) + " many 1.0 " + path);
    }
    // The rows carry several codes while the call returns one; the first and the last damaged file
    // here both have FPM_ERR_CORRUPT.
    EXPECT_EQ(FPM::Verify("many", &results, nullptr), FPM_ERR_CORRUPT);
    EXPECT_EQ(Rows(results, true), expected);
}

// The scans over all packages stop at a cancel with its row; remove and
// smart remove report progress but cannot be cancelled.
TEST_F(ManagerChain, ScansStopAtACancelAndRemovesDoNot)
{
    // Refuses from the first stage on, and the same sink serves all three calls.
    CancelAtStage cancelled(1);
    EXPECT_EQ(FPM::Verify(nullptr, &results, &cancelled), FPM_ERR_ABORTED);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"25  "}));
    results.RemoveAll();
    EXPECT_EQ(FPM::FileID(App("a.txt").c_str(), &results, &cancelled), FPM_ERR_ABORTED);
    // The owner found before the cancel keeps its row, and the abort row follows it.
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 a 1.0", "25  "}));
    results.RemoveAll();
    EXPECT_EQ(FPM::SmartRemove("a", &results, &cancelled), 0);
    // The same packages are left as after the smart remove without a sink.
    EXPECT_EQ(Names(), (std::vector<std::string>{"d 1.0", "e 1.0"}));
}

TEST_F(ManagerTest, QueriesOfAnEmptyDatabaseAndOfSelectables)
{
    EXPECT_EQ(FPM::Query(nullptr, &results, nullptr), 0);
    EXPECT_EQ(results.Count(), 0);
    // Makes core-de the DE language package of core 1.0, which is how QueryLanguages finds the tag
    // further down.
    const std::string lang = "<Languages><Language><Langtag>DE</Langtag><Name>core</Name>"
                             "<Version>1.0</Version></Language></Languages>";
    ASSERT_EQ(Install({Package("core.fpm", {"core", "1.0", {{"core.txt", "c"}}, "<Selectable/><Localizable/>"}),
                       Package("de.fpm", {"core-de", "1.0", {{"de.txt", "d"}}, lang}),
                       Package("tool.fpm", {"tool", "1.0", {{"tool.txt", "t"}}})}),
              0)
        << ::testing::PrintToString(Rows(results));
    results.RemoveAll();
    EXPECT_EQ(FPM::QuerySelectables(&results), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 core 1.0"}));
    CcString tags;
    EXPECT_EQ(FPM::QueryLanguages("core", &tags), 0);
    EXPECT_STREQ(tags.GetBuffer(), "DE");
    // An installed package without languages gives an error, not an empty list.
    EXPECT_EQ(FPM::QueryLanguages("tool", &tags), FPM_ERR_NOLANGUAGE);
    results.RemoveAll();
    // Takes the path of a package file, not the name of an installed package.
    EXPECT_EQ(FPM::QueryFile("C:\\pkgs\\tool.fpm", &results), 0);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"0 tool 1.0"}));
}

// A call takes the tree the last call of the process left only for the file
// that call left: one rewritten in between at the same length, with the same
// times, is read anew.
TEST_F(ManagerTest, ADatabaseChangedBetweenCallsIsReadAnew)
{
    ASSERT_EQ(Install({Package("tool.fpm", {"tool", "1.0", {{"tool.txt", "t"}}})}), 0)
        << ::testing::PrintToString(Rows(results));
    // This call leaves its tree in the process, so the one at the end has something stale it could
    // wrongly take.
    EXPECT_EQ(Installed(), (std::vector<std::string>{"tool 1.0"}));
    const std::string db = "C:\\WINDOWS\\kvqfpm.db";
    std::string text = ReadHost(db);
    const size_t at = text.find("1.0");
    ASSERT_NE(at, std::string::npos);
    // Three characters replace three, so the file keeps its size.
    text.replace(at, 3, "7.5");
    struct stat before {};
    // The times have to be read before the write, which changes them.
    ASSERT_EQ(::stat(machine.Host(db).c_str(), &before), 0);
    WriteHost(db, text);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts back access and modification time to the nanosecond. With size and times equal, a
    // comparison of those alone would take the old tree and list 1.0.
    ASSERT_EQ(::utimensat(AT_FDCWD, machine.Host(db).c_str(), times, 0), 0);
    EXPECT_EQ(Installed(), (std::vector<std::string>{"tool 7.5"}));
}

} // namespace
