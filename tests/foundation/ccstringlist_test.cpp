/*
 * Checks CcDynStringList, which cuts text into a list of strings and joins the list back into
 * text. Tables pair an input with the pieces expected, read back in order by ListTexts. Splits
 * append to what the list already holds, so most cases start from a fresh list. The last test uses
 * a subclass whose copying can fail, to show that such an error stays with the list and blocks
 * later work.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ccstringlist.h"

namespace {

using Pieces = std::vector<std::string>;

Pieces ListTexts(const CcStringCollection& c)
{
    Pieces out;
    for (int32_t i = 0; i < c.Count(); ++i)
        out.push_back(c.GetAt(i));
    return out;
}

struct ListSplitCase {
    const char* text;
    const char* delimiter;
    Pieces pieces;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the text and the delimiter.
void PrintTo(const ListSplitCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" at \"" << c.delimiter << '"';
}

class CcDynStringListSplit : public ::testing::TestWithParam<ListSplitCase> {};

TEST_P(CcDynStringListSplit, GivesThePieces)
{
    const ListSplitCase& c = GetParam();
    CcDynStringList list;
    ASSERT_EQ(list.Split(c.text, c.delimiter), CC_OK);
    EXPECT_EQ(ListTexts(list), c.pieces);
}

// Each delimiter found ends a piece, so n of them give n + 1 pieces, empty ones included; even
// empty text gives one. Matching runs from the left without overlap: in "a:::b" the first two
// colons are taken and the third stays in ":b".
INSTANTIATE_TEST_SUITE_P(Table, CcDynStringListSplit, ::testing::Values(
    ListSplitCase{"a;b;;c", ";", {"a", "b", "", "c"}},
    ListSplitCase{"", ";", {""}},
    ListSplitCase{"a;", ";", {"a", ""}},
    ListSplitCase{";a", ";", {"", "a"}},
    ListSplitCase{";;", ";", {"", "", ""}},
    ListSplitCase{"abc", ";", {"abc"}},
    ListSplitCase{"s;t;r;l", ";", {"s", "t", "r", "l"}},
    ListSplitCase{"a::b:c", "::", {"a", "b:c"}},
    ListSplitCase{"a:::b", "::", {"a", ":b"}},
    ListSplitCase{"1.2.3-4", "-", {"1.2.3", "4"}},
    ListSplitCase{"abab", "abab", {"", ""}},
    ListSplitCase{"ab", "abc", {"ab"}}));

TEST(CcDynStringList, SplitCodesAndAppending)
{
    CcDynStringList list;
    EXPECT_EQ(list.Split(nullptr, ";"), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.Split("a", nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.Split("a;b", ""), CC_ERR_ARGUMENT);
    // The refused calls added nothing; below, the second split adds to the pieces of the first.
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(list.Split("a;b", ";"), CC_OK);
    ASSERT_EQ(list.Split("c", ";"), CC_OK);
    EXPECT_EQ(ListTexts(list), (Pieces{"a", "b", "c"}));
}

// At a position where several delimiters match, the first in the list wins. In "a<>b<c" with "<"
// listed first, the cut takes only '<' and leaves ">b", so longer delimiters must come before
// their own prefixes. With no delimiters the text stays whole.
TEST(CcDynStringList, SplitAnyTriesTheDelimitersInListOrder)
{
    struct Case { std::vector<const char*> delimiters; const char* text; Pieces pieces; };
    const Case cases[] = {
        {{"<>", "<"}, "a<>b<c", {"a", "b", "c"}},
        {{"<", "<>"}, "a<>b<c", {"a", ">b", "c"}},
        {{",", ";"}, "a,b;c;", {"a", "b", "c", ""}},
        {{}, "a,b", {"a,b"}},
    };
    for (const Case& c : cases) {
        CcStringCollection delimiters;
        for (const char* d : c.delimiters)
            delimiters.Add(d);
        CcDynStringList list;
        EXPECT_EQ(list.SplitAny(c.text, &delimiters), CC_OK) << c.text;
        EXPECT_EQ(ListTexts(list), c.pieces) << c.text;
    }
}

// One empty entry refuses the whole call, and the count of 0 shows that no piece was stored for
// the valid ";" ahead of it.
TEST(CcDynStringList, SplitAnyRefusesAnEmptyDelimiterEntry)
{
    CcStringCollection delimiters;
    delimiters.Add(";");
    delimiters.Add("");
    CcDynStringList list;
    EXPECT_EQ(list.SplitAny("a;b", &delimiters), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.SplitAny("a;b", nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.SplitAny(nullptr, &delimiters), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.Count(), 0);
}

// A block is a run of NUL-terminated strings closed by an empty one. The first string is taken
// even if it is empty, so the end is looked for only after a piece; "x\0\0y" therefore stops after
// "x".
TEST(CcDynStringList, SplitMultiString)
{
    struct Case { const char* block; Pieces pieces; };
    const Case cases[] = {
        {"a\0b\0", {"a", "b"}},  // the literal's own NUL ends the block
        {"one\0", {"one"}},
        {"\0", {""}},
        {"\0a\0", {"", "a"}},
        {"x\0\0y\0", {"x"}},
    };
    for (const Case& c : cases) {
        CcDynStringList list;
        EXPECT_EQ(list.SplitMultiString(c.block), CC_OK);
        EXPECT_EQ(ListTexts(list), c.pieces);
    }
    CcDynStringList list;
    EXPECT_EQ(list.SplitMultiString(nullptr), CC_ERR_ARGUMENT);
}

TEST(CcDynStringList, Join)
{
    struct Case { Pieces items; const char* separator; const char* joined; };
    // The separator goes between items only, so two empty items give just "--". An empty list
    // joins to empty text, while a null or empty separator is refused with null.
    const Case cases[] = {
        {{"a", "b", "c"}, ";", "a;b;c"},
        {{}, ";", ""},
        {{"a"}, ", ", "a"},
        {{"", ""}, "--", "--"},
        {{"a", "b"}, "", nullptr},
        {{"a", "b"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CcDynStringList list;
        for (const std::string& s : c.items)
            list.Add(s.c_str());
        const char* joined = list.Join(c.separator);
        if (c.joined == nullptr)
            EXPECT_EQ(joined, nullptr);
        else
            EXPECT_STREQ(joined, c.joined);
    }
}

// Keeping the empty pieces is what makes the round trip exact, including leading and trailing
// delimiters.
TEST(CcDynStringList, JoinOfASplitGivesTheTextBack)
{
    for (const char* text : {"a;b;;c", "", ";", "x"}) {
        CcDynStringList list;
        ASSERT_EQ(list.Split(text, ";"), CC_OK);
        EXPECT_STREQ(list.Join(";"), text);
    }
}

TEST(CcDynStringList, RemoveEmpty)
{
    CcDynStringList list;
    ASSERT_EQ(list.Split(";a;;;b;", ";"), CC_OK);
    EXPECT_EQ(list.RemoveEmpty(), CC_OK);
    EXPECT_EQ(ListTexts(list), (Pieces{"a", "b"}));
    // A second pass finds nothing to remove and still succeeds.
    EXPECT_EQ(list.RemoveEmpty(), CC_OK);
    EXPECT_EQ(ListTexts(list), (Pieces{"a", "b"}));
}

TEST(CcDynStringList, AssignmentCopiesTheStrings)
{
    CcDynStringList src;
    ASSERT_EQ(src.Split("p;q", ";"), CC_OK);
    ASSERT_STREQ(src.Join("+"), "p+q");
    CcDynStringList dst;
    dst.Add("old");
    dst = src;
    EXPECT_EQ(ListTexts(dst), (Pieces{"p", "q"}));
    EXPECT_EQ(dst.SetAt(0, "r"), CC_OK);
    // Index 5 lies past the end of a two-item list, and the string is appended.
    EXPECT_EQ(dst.InsertAt(5, "s"), CC_OK);
    EXPECT_EQ(ListTexts(dst), (Pieces{"r", "q", "s"}));
    EXPECT_EQ(ListTexts(src), (Pieces{"p", "q"}));
}

// A copy of "!" fails as an exhausted heap would.
class FailingList : public CcDynStringList {
public:
    // Once the base destructor runs, virtual calls no longer reach this class, so the elements are
    // released here.
    ~FailingList() override { ReleaseAll(); }
    void* CopyElement(void* element) override
    {
        // Null stands for a failed copy; other strings go to the real one.
        if (element != nullptr && std::string(static_cast<const char*>(element)) == "!")
            return nullptr;
        return CcDynStringList::CopyElement(element);
    }
};

// A piece that cannot be stored fails the split and sticks; what was stored
// before it is still freed with the list.
TEST(CcDynStringList, AFailedPieceFailsTheSplitAndSticks)
{
    FailingList list;
    EXPECT_EQ(list.Split("a;!;b", ";"), CC_ERR_MEMORY);
    EXPECT_EQ(list.GetStatus(), CC_ERR_MEMORY);
    // Only "a" was stored; the split stopped at "!" and did not go on to "b".
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Split("c", ";"), CC_ERR_MEMORY);
    EXPECT_EQ(list.SplitMultiString("d\0"), CC_ERR_MEMORY);
    EXPECT_EQ(list.RemoveEmpty(), CC_ERR_MEMORY);
    EXPECT_EQ(list.Join(";"), nullptr);
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
