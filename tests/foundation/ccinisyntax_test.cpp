/*
 * Table tests for both directions of the INI syntax. CcIniSplitLine sorts one line into a kind and
 * cuts out its name and value, while CcIniCheckEntry decides whether a section, key and value may
 * be written at all. The refusals of the second mirror the cutting rules of the first, so a change
 * to one table usually calls for a look at the other. Each row runs as a test case of its own, and
 * the PrintTo overloads make a failing row readable.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ccinisyntax.h"
#include "ccobject.h"

namespace {

// A null name or value means that the splitter must leave that output null. This differs from "":
// the line "k=" has a value, and it is empty.
struct LineCase {
    const char* line;
    CcIniLineKind kind;
    const char* name;
    const char* value;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as LineCase.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class CcIniSplitLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(CcIniSplitLineCases, ClassifiesAndCuts)
{
    const LineCase& c = GetParam();
    // The splitter takes a writable buffer, so the literal is copied first. The copy lives until
    // the comparisons below are done.
    std::string line = c.line;
    char* name = nullptr;
    char* value = nullptr;
    EXPECT_EQ(CcIniSplitLine(&line[0], &name, &value), c.kind);
    // A std::string cannot be built from a null pointer, so null is compared as the text "<null>",
    // which also keeps it apart from an empty string.
    EXPECT_EQ(name != nullptr ? std::string(name) : "<null>", c.name != nullptr ? c.name : "<null>");
    EXPECT_EQ(value != nullptr ? std::string(value) : "<null>", c.value != nullptr ? c.value : "<null>");
}

// The first "=" divides key from value and blanks around both are dropped, so "  Key   =   some =
// value  " gives "Key" and "some = value". A header ends at its first "]", which makes "[a]b]" the
// section "a". A carriage return or line feed ends the line, and what follows it is ignored.
INSTANTIATE_TEST_SUITE_P(Table, CcIniSplitLineCases, ::testing::Values(
    LineCase{"", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{" \t \r\n", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{"; a=b", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{"  # a=b", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{":a=b", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{"no equals sign", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{"  = value", CC_INI_LINE_IGNORED, nullptr, nullptr},
    LineCase{"[Main]", CC_INI_LINE_HEADER, "Main", nullptr},
    LineCase{" [  My Section \t] trailing text\r\n", CC_INI_LINE_HEADER, "My Section", nullptr},
    LineCase{"[a]b]", CC_INI_LINE_HEADER, "a", nullptr},
    LineCase{"[]", CC_INI_LINE_BAD_HEADER, nullptr, nullptr},
    LineCase{"[  ]", CC_INI_LINE_BAD_HEADER, nullptr, nullptr},
    LineCase{"[open", CC_INI_LINE_BAD_HEADER, nullptr, nullptr},
    LineCase{"  Key   =   some = value  ", CC_INI_LINE_KEY, "Key", "some = value"},
    LineCase{"k=", CC_INI_LINE_KEY, "k", ""},
    LineCase{"a b=c\td", CC_INI_LINE_KEY, "a b", "c\td"},
    LineCase{"k=v\r\nx=y", CC_INI_LINE_KEY, "k", "v"},
    LineCase{"k=v\rrest", CC_INI_LINE_KEY, "k", "v"}));

TEST(CcIniSplitLine, NullLineAndNullOutputs)
{
    // The outputs start as non-null junk, so the null checks below pass only if the call itself
    // clears them.
    char* name = reinterpret_cast<char*>(1);
    char* value = reinterpret_cast<char*>(1);
    EXPECT_EQ(CcIniSplitLine(nullptr, &name, &value), CC_INI_LINE_IGNORED);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(value, nullptr);
    char line[] = "k=v";
    // Both outputs are optional; the kind is still returned without them.
    EXPECT_EQ(CcIniSplitLine(line, nullptr, nullptr), CC_INI_LINE_KEY);
}

struct EntryCase {
    const char* section;
    const char* key;
    const char* value;
    int32_t result;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    // Wrapping s in a std::string makes the quotes join as text, and the null test comes first
    // because the rows may hold null pointers.
    auto show = [os](const char* s) { *os << (s != nullptr ? '"' + std::string(s) + '"' : "null") << ' '; };
    show(c.section);
    show(c.key);
    show(c.value);
}

class CcIniCheckEntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CcIniCheckEntryCases, RefusesWhatWouldNotReadBack)
{
    const EntryCase& c = GetParam();
    EXPECT_EQ(CcIniCheckEntry(c.section, c.key, c.value), c.result);
}

// A line break in any part is refused, since "a\nb" would read back as two lines. A key may not be
// blank, have blanks at its ends or contain "=", because the splitter would trim or cut it. The
// characters "[", ";", "#" and ":" are refused only at the start of a key, where they would make
// the line a header or a comment; "k[;#:" passes. Null parts are accepted.
INSTANTIATE_TEST_SUITE_P(Table, CcIniCheckEntryCases, ::testing::Values(
    EntryCase{"s", "Key", "value with = and ; inside", CC_OK},
    EntryCase{"s", "a key", "", CC_OK},
    EntryCase{nullptr, nullptr, nullptr, CC_OK},
    EntryCase{"s", "k", " value kept as written ", CC_OK},
    EntryCase{"s", "k", "C:\\a\r\nQVXROOT=C:\\evil", CC_ERR_ARGUMENT},
    EntryCase{"s", "k", "a\nb", CC_ERR_ARGUMENT},
    EntryCase{"s", "k\r", "v", CC_ERR_ARGUMENT},
    EntryCase{"s]\n[t", "k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "  ", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", " k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "k\t", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "a=b", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "[k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", ";k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "#k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", ":k", "v", CC_ERR_ARGUMENT},
    EntryCase{"s", "k[;#:", "v", CC_OK}));

} // namespace
