/*
 * Checks how CmdLine splits arguments into option and value entries, and which operation and
 * interface mode are chosen from them. The table rows run through one parameterised test, which
 * builds the object with MakeCmdLine, checks the error code, and for rows without an error goes on
 * to the entries and the choices. A separate test covers the count of values and indexes out of
 * range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "runmode.h"

namespace {

struct Entry {
    const char* option;
    const char* arg;  // null: the entry has no value
};

struct GrammarCase {
    const char* name;
    std::vector<const char*> args;  // without argv[0]
    int error;
    std::vector<Entry> entries;     // checked when error is 0
    int operation;
    int mode;
};

void PrintTo(const GrammarCase& c, std::ostream* os)
{
    *os << c.name;
}

class CmdLineGrammar : public ::testing::TestWithParam<GrammarCase> {};

std::unique_ptr<CmdLine> MakeCmdLine(const std::vector<const char*>& args)
{
    static CcDynStringList allowed, valueTaking;
    // The lists are static and filled on the first call; later calls find them non-empty and skip
    // the split.
    if (allowed.Count() == 0) {
        allowed.Split("s;t;r;l;c;d;m;p;u;f;n;b;h;a;selfx", ";");
        // r is allowed but not listed here, so "-r" passes with or without a value, while "-l"
        // without one is an error.
        valueTaking.Split("l;d;m;p;u;a;selfx", ";");
    }
    std::vector<std::string> store;
    store.push_back("setup.exe");
    for (const char* a : args)
        store.push_back(a);
    std::vector<char*> argv;
    // The pointers are taken after store is complete, because a push_back that reallocates would
    // move the strings and leave earlier pointers dangling.
    for (auto& s : store)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);
    return std::make_unique<CmdLine>(static_cast<int>(store.size()), argv.data(), allowed, valueTaking);
}

TEST_P(CmdLineGrammar, EntriesErrorAndChoice)
{
    const GrammarCase& c = GetParam();
    auto cmd = MakeCmdLine(c.args);
    ASSERT_EQ(cmd->HasError(), c.error);
    EXPECT_STREQ(cmd->GetProgramName(), "setup.exe");
    // The entries, operation and mode of an error row are placeholders and aren't compared.
    if (c.error)
        return;
    ASSERT_EQ(cmd->GetCount(), static_cast<int>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_STREQ(cmd->GetOption(static_cast<int>(i)), c.entries[i].option) << "entry " << i;
        // EXPECT_STREQ tells null from an empty string, so a null in the row demands that the
        // entry has no value.
        EXPECT_STREQ(cmd->GetArg(static_cast<int>(i)), c.entries[i].arg) << "entry " << i;
    }
    EXPECT_EQ(GetOperation(cmd.get()), c.operation);
    EXPECT_EQ(GetInterfaceMode(cmd.get()), c.mode);
}

// Where options compete, the first one wins: "-s -t" is silent and "-t -s" is text, "-r -h"
// uninstalls and "-h -r" is help. A spare value is ignored at the end, as in "-d x y", but is an
// error when an option follows, as in "-d x y -s". Nine options fit the table and a tenth gives
// error 1.
const GrammarCase kGrammar[] = {
    {"Empty", {}, 0, {}, OP_INSTALL, IF_WIZARD},
    {"DirThenSilent", {"-d", "C:\\x", "-s"}, 0, {{"d", "C:\\x"}, {"s", nullptr}}, OP_INSTALL, IF_SILENT},
    {"SilentBeforeText", {"-s", "-t"}, 0, {{"s", nullptr}, {"t", nullptr}}, OP_INSTALL, IF_SILENT},
    {"TextBeforeSilent", {"-t", "-s"}, 0, {{"t", nullptr}, {"s", nullptr}}, OP_INSTALL, IF_TEXT},
    {"Bundle", {"-b"}, 0, {{"b", nullptr}}, OP_INSTALL, IF_BUNDLE},
    {"UninstallBeforeHelp", {"-r", "-h"}, 0, {{"r", nullptr}, {"h", nullptr}}, OP_UNINSTALL, IF_WIZARD},
    {"HelpBeforeUninstall", {"-h", "-r"}, 0, {{"h", nullptr}, {"r", nullptr}}, OP_HELP, IF_WIZARD},
    {"UninstallAll", {"-r", "ALL", "-s"}, 0, {{"r", "ALL"}, {"s", nullptr}}, OP_UNINSTALL, IF_SILENT},
    {"UninstallOtherValue", {"-r", "foo"}, 0, {{"r", "foo"}}, OP_UNINSTALL, IF_WIZARD},
    {"SilentWithIgnoredValue", {"-s", "x"}, 0, {{"s", "x"}}, OP_INSTALL, IF_SILENT},
    {"IgnoredOptions", {"-c", "-u", "v"}, 0, {{"c", nullptr}, {"u", "v"}}, OP_INSTALL, IF_WIZARD},
    {"ValueWithSemicolonKeepsFirst", {"-d", "a;b"}, 0, {{"d", "a"}}, OP_INSTALL, IF_WIZARD},
    {"OptionWithSemicolonReadsAsValue", {"-s;t"}, 0, {{"s", "t"}}, OP_INSTALL, IF_SILENT},
    {"EmptyArgumentIgnored", {"-d", "", "C:\\y", "-s"}, 0, {{"d", "C:\\y"}, {"s", nullptr}}, OP_INSTALL, IF_SILENT},
    {"StrayValueLastIsIgnored", {"-d", "x", "y"}, 0, {{"d", "x"}}, OP_INSTALL, IF_WIZARD},
    {"AllValueOptions", {"-l", "de", "-m", "host", "-p", "8080", "-a", "x.pkg", "-selfx", "inst", "-f", "-n"}, 0,
     {{"l", "de"}, {"m", "host"}, {"p", "8080"}, {"a", "x.pkg"}, {"selfx", "inst"}, {"f", nullptr}, {"n", nullptr}},
     OP_INSTALL, IF_WIZARD},
    // Values fill the whole table: the option that follows is dropped, not written past it.
    {"TokenPastTableDropped", {"-c", "x", "c", "c", "c", "c", "c", "c", "c", "c", "-s"}, 0,
     {{"c", "x"}, {"c", nullptr}}, OP_INSTALL, IF_WIZARD},
    {"NineOptionsFit", {"-c", "-c", "-c", "-c", "-c", "-c", "-c", "-c", "-s"}, 0,
     {{"c", nullptr}, {"c", nullptr}, {"c", nullptr}, {"c", nullptr}, {"c", nullptr}, {"c", nullptr},
      {"c", nullptr}, {"c", nullptr}, {"s", nullptr}},
     OP_INSTALL, IF_SILENT},
    {"TenOptionsAreBad", {"-c", "-c", "-c", "-c", "-c", "-c", "-c", "-c", "-c", "-c"}, 1, {}, 0, 0},
    {"MissingLanguageValue", {"-s", "-l"}, 1, {}, 0, 0},
    {"MissingDirBeforeOption", {"-d", "-s"}, 1, {}, 0, 0},
    {"UnknownOption", {"-x"}, 1, {}, 0, 0},
    {"UpperCaseOption", {"-S"}, 1, {}, 0, 0},
    {"DashAlone", {"-"}, 1, {}, 0, 0},
    {"UWithoutValue", {"-u"}, 1, {}, 0, 0},
    {"StrayValueBeforeOption", {"-d", "x", "y", "-s"}, 1, {}, 0, 0},
    // A leading value becomes entry 0's name and is read as an option.
    {"ValueBeforeFirstOptionReadsAsOption", {"s", "-t"}, 0, {{"s", nullptr}}, OP_INSTALL, IF_SILENT},
    {"UnknownValueBeforeFirstOption", {"y", "-s"}, 1, {}, 0, 0},
    {"QtPlatformArgument", {"-platform", "offscreen"}, 1, {}, 0, 0},
};

// The row names become part of the test names, so they must be unique and use just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CmdLineGrammar, ::testing::ValuesIn(kGrammar),
                         [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

TEST(CmdLine, ValueCountCountsValueTokens)
{
    // x, y and z count, the stray y too, though a table row shows that this order is an error.
    auto cmd = MakeCmdLine({"-d", "x", "y", "-s", "z"});
    EXPECT_EQ(cmd->GetValueCount(), 3);
    EXPECT_EQ(cmd->GetOption(42), nullptr);
    EXPECT_EQ(cmd->GetArg(-1), nullptr);
}

}  // namespace
