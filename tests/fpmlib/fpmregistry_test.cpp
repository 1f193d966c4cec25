/*
 * These tests run FPMRegistry against a throwaway machine and check it from two sides: through its
 * own calls and through the text of the ini file it keeps. The first fixture covers Get and Set,
 * where a refused entry must leave no trace. The second stores two values, sets environment
 * variables around them, and runs Expand over a table of texts. Values pass from Set into the file
 * and come back through Get on another object, or are put into a text by Expand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fpmcodes.h"
#include "fpmlogreader.h"
#include "fpmregistry.h"
#include "tempmachine.h"

namespace {

// gtest builds a new fixture object for each test, so each one starts with its own machine and
// registry file. A machine that could not be set up ends the test in SetUp, before its body runs.
class FpmRegistryValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machine.Ok()); }
    std::string File() { return FpmReadHostFile(FpmHomeFile(machine, "kvqfpmreg.ini")); }
    TempMachine machine;
};

TEST_F(FpmRegistryValues, AbsentNameLeavesTheDefaultMarker)
{
    FPMRegistry registry;
    ASSERT_TRUE(registry.Status().IsOk());
    // The value starts non-empty to show that a failed Get still writes: the caller's text is
    // replaced by the marker, not left alone.
    CcString value("before");
    EXPECT_EQ(registry.Get("QVXROOT", &value), FPM_ERR_NOTFOUND);
    EXPECT_STREQ(value.GetBuffer(), "__THUH_DEFAWLT__");
}

TEST_F(FpmRegistryValues, SetValuesReadBackAndReachTheFile)
{
    {
        // The inner scope ends this registry before the file is examined, and the reads further
        // down go through a second object. They can only succeed if the values outlived the first
        // one.
        FPMRegistry registry;
        CcString root("C:\\Program Files\\KV Quorvane");
        CcString empty;
        EXPECT_EQ(registry.Set("QVXROOT", &root), 0);
        EXPECT_EQ(registry.Set("EMPTY", &empty), 0);
    }
    EXPECT_NE(File().find("[hkey_local_machine]"), std::string::npos);
    EXPECT_NE(File().find("QVXROOT=C:\\Program Files\\KV Quorvane"), std::string::npos);
    EXPECT_NE(File().find("EMPTY=\n"), std::string::npos);

    FPMRegistry registry;
    CcString value;
    EXPECT_EQ(registry.Get("QVXROOT", &value), 0);
    EXPECT_STREQ(value.GetBuffer(), "C:\\Program Files\\KV Quorvane");
    // Without this stale text, the empty result below could not be told from a Get that wrote
    // nothing.
    value = "stale";
    EXPECT_EQ(registry.Get("EMPTY", &value), 0);
    EXPECT_STREQ(value.GetBuffer(), "");
}

// A value or name the file cannot hold as one entry would add entries of
// its own; refused before anything is written.
TEST_F(FpmRegistryValues, RefusesEntriesTheFileCannotHold)
{
    struct Case {
        const char* name;
        const char* value;
    };
    // A line break would start a line of its own, as "[other]" and "KEY=x" show. A name with an
    // equals sign is ambiguous: "QVX=ROOT" with value "x" would give "QVX=ROOT=x", which reads
    // just as well as QVX holding "ROOT=x".
    const Case cases[] = {
        {"QVXROOT", "C:\\Target\n[other]\nKEY=x"},
        {"QVXROOT", "C:\\Target\r"},
        {"QVX\nROOT", "x"},
        {"QVX=ROOT", "x"},
        {"", "x"},
    };
    FPMRegistry registry;
    for (const Case& c : cases) {
        CcString value(c.value);
        EXPECT_EQ(registry.Set(c.name, &value), FPM_ERR_ARGUMENT) << c.name;
    }
    EXPECT_EQ(registry.Set(nullptr, nullptr), FPM_ERR_ARGUMENT);
    EXPECT_EQ(File(), "");
    EXPECT_TRUE(FpmLogMessages(machine).empty());
}

// Expand works in place, so the result is compared with the same string that went in. For a
// failing case it repeats the input, because the text must stay untouched.
struct ExpandCase {
    const char* text;
    int expected;
    const char* result;  // the text afterwards
};

void PrintTo(const ExpandCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class FpmRegistryExpand : public ::testing::TestWithParam<ExpandCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        CcString target("C:\\Target");
        // This value itself contains a name in percent signs, which lets a case show that inserted
        // text is not scanned again. QVXROOT is also set in the environment below, with another
        // value, to prove that the registry is asked first.
        CcString common("C:\\Common %QVXROOT%");
        ASSERT_EQ(registry.Set("QVXROOT", &target), 0);
        ASSERT_EQ(registry.Set("MSVCRTROOT", &common), 0);
        ::setenv("KVQ_TEST_ONLY_ENV", "from-env", 1);
        ::setenv("QVXROOT", "env-loses", 1);
        ::unsetenv("KVQ_TEST_UNSET");
    }
    // Environment variables belong to the whole process, so they are removed here to keep them
    // from reaching later tests.
    void TearDown() override
    {
        ::unsetenv("KVQ_TEST_ONLY_ENV");
        ::unsetenv("QVXROOT");
    }
    TempMachine machine;
    FPMRegistry registry;
};

TEST_P(FpmRegistryExpand, ReplacesNamesBetweenPercentSigns)
{
    const ExpandCase& c = GetParam();
    CcString text(c.text);
    EXPECT_EQ(registry.Expand(&text), c.expected);
    EXPECT_STREQ(text.GetBuffer(), c.result);
}

// Percent signs pair up from the left: in "a%QVXROOT%b%" the first two enclose a name and the
// third has no partner. One unknown name fails the whole text, so "%QVXROOT%%KVQ_TEST_UNSET%"
// comes back unchanged although its first name is known.
INSTANTIATE_TEST_SUITE_P(Texts, FpmRegistryExpand, ::testing::Values(
    ExpandCase{"%QVXROOT%\\bin", 0, "C:\\Target\\bin"},
    ExpandCase{"no names here", 0, "no names here"},
    ExpandCase{"", 0, ""},
    ExpandCase{"%KVQ_TEST_ONLY_ENV%\\x", 0, "from-env\\x"},
    ExpandCase{"%QVXROOT%;%KVQ_TEST_ONLY_ENV%", 0, "C:\\Target;from-env"},
    // Values go in as they are, without a second expansion.
    ExpandCase{"%MSVCRTROOT%", 0, "C:\\Common %QVXROOT%"},
    // A '%' without a partner is dropped, the rest kept.
    ExpandCase{"50% off", 0, "50 off"},
    ExpandCase{"a%QVXROOT%b%", 0, "aC:\\Targetb"},
    ExpandCase{"%KVQ_TEST_UNSET%\\bin", FPM_ERR_NOTFOUND, "%KVQ_TEST_UNSET%\\bin"},
    ExpandCase{"%QVXROOT%%KVQ_TEST_UNSET%", FPM_ERR_NOTFOUND, "%QVXROOT%%KVQ_TEST_UNSET%"},
    // "%%" names the empty name, which nothing holds.
    ExpandCase{"100%%", FPM_ERR_NOTFOUND, "100%%"}));

} // namespace
