/*
 * Checks CcStringCollection, an indexed list that keeps its own copies of the C strings given to
 * it. The tests fill a collection, edit, search or assign it, and compare the contents in order
 * through Texts, which walks Count and GetAt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ccstringcollection.h"

namespace {

std::vector<std::string> Texts(const CcStringCollection& c)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < c.Count(); ++i)
        out.push_back(c.GetAt(i));
    return out;
}

// An ASSERT failing in here ends only this helper; the calling test goes on.
void AddAll(CcStringCollection& c, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        ASSERT_EQ(c.Add(t), CC_OK);
}

TEST(CcStringCollection, StoresItsOwnCopies)
{
    char buffer[] = "text";
    CcStringCollection c;
    ASSERT_EQ(c.Add(buffer), CC_OK);
    buffer[0] = 'n';
    EXPECT_STREQ(c.GetAt(0), "text");
    EXPECT_NE(c.GetAt(0), buffer);
    EXPECT_EQ(c.Add(nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(c.AddElement(nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(c.AddElement("x"), CC_OK);
    // The two adds fill indexes 0 and 1; reading past the end gives null.
    EXPECT_EQ(c.GetAt(2), nullptr);
    EXPECT_EQ(c.IteratorSlots(), 0);
}

// Replacing and removing free the copies; the leak checker holds us to it.
TEST(CcStringCollection, EditsReleaseTheReplacedCopies)
{
    CcStringCollection c;
    AddAll(c, {"a", "b", "c"});
    EXPECT_EQ(c.SetAt(1, "B"), CC_OK);
    EXPECT_EQ(c.InsertAt(0, "0"), CC_OK);
    EXPECT_EQ(c.Prepend("-"), CC_OK);
    EXPECT_EQ(c.Append("z"), CC_OK);
    EXPECT_EQ(c.RemoveAt(2), CC_OK);
    // Before RemoveAt(2) the list is "-", "0", "a", "B", "c", "z", so "a" is what goes.
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"-", "0", "B", "c", "z"}));
}

TEST(CcStringCollection, FindAndFindNoCase)
{
    CcStringCollection c;
    AddAll(c, {"", "Alpha", "beta", "alpha"});
    struct Case { const char* text; int32_t find, noCase; };
    // With "Alpha" at 1 and "alpha" at 3, the exact search tells them apart and the caseless one
    // stops at the first.
    const Case cases[] = {
        {"Alpha", 1, 1},
        {"alpha", 3, 1},
        {"BETA", -1, 2},
        {"gamma", -1, -1},
        {"", -1, -1},  // even though "" is stored
        {nullptr, -1, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.Find(k.text), k.find) << (k.text ? k.text : "(null)");
        EXPECT_EQ(c.FindNoCase(k.text), k.noCase) << (k.text ? k.text : "(null)");
    }
}

TEST(CcStringCollection, RemoveDuplicatesKeepsTheFirst)
{
    struct Case { std::vector<const char*> in; std::vector<std::string> out; };
    const Case cases[] = {
        {{"a", "b", "a", "c", "b"}, {"a", "b", "c"}},
        {{"x", "x", "x"}, {"x"}},
        {{"A", "a"}, {"A", "a"}},
        {{"", "", "q"}, {"", "q"}},
        {{}, {}},
    };
    for (const Case& k : cases) {
        CcStringCollection c;
        for (const char* s : k.in)
            ASSERT_EQ(c.Add(s), CC_OK);
        // The return value is the number of strings left, not the number removed.
        EXPECT_EQ(c.RemoveDuplicates(), static_cast<int32_t>(k.out.size()));
        EXPECT_EQ(Texts(c), k.out);
    }
}

TEST(CcStringCollection, AssignmentMakesADeepCopy)
{
    CcStringCollection src;
    AddAll(src, {"one", "two"});
    CcStringCollection dst;
    AddAll(dst, {"old"});
    dst = src;
    EXPECT_EQ(Texts(dst), (std::vector<std::string>{"one", "two"}));
    // Different pointers prove the copy is deep, so changing the source cannot reach it.
    EXPECT_NE(dst.GetAt(0), src.GetAt(0));
    src.SetAt(0, "changed");
    EXPECT_STREQ(dst.GetAt(0), "one");
}

} // namespace
