/*
 * Checks MarkupNodeMap, which finds nodes by a string key, and IndexChildren, which fills such a
 * map from the children of a node. The first test goes through the map's own calls and their
 * result codes. The table builds a list of File elements, indexes them by the text of their Name,
 * and turns the map back into a string of names and positions to compare. The last test stores one
 * given node under the key of every child.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "markupnode.h"
#include "markupnodemap.h"
#include "markuptesttree.h"

namespace {

TEST(MarkupNodeMapOps, InsertKeepsTheFirstAndSetReplaces)
{
    MarkupNodeMap map(97, 0.75f);
    MarkupNode a(MARKUP_ELEMENT, "a");
    MarkupNode b(MARKUP_ELEMENT, "b");
    EXPECT_EQ(map.Insert("k", &a), 0);
    // A key already held is refused with 4 and keeps its first node. Set, below, replaces it.
    EXPECT_EQ(map.Insert("k", &b), 4);
    EXPECT_EQ(map.Find("k"), &a);
    // A null key and a null node are both refused with 2.
    EXPECT_EQ(map.Insert(nullptr, &a), 2);
    EXPECT_EQ(map.Insert("n", nullptr), 2);
    EXPECT_EQ(map.Set("k", &b), 0);
    EXPECT_EQ(map.Find("k"), &b);
    // The empty key is a key of its own (one byte: the terminator).
    EXPECT_EQ(map.Insert("", &a), 0);
    EXPECT_EQ(map.Find(""), &a);
    EXPECT_EQ(map.Remove("k"), 0);
    // The first call took the key out, so the second finds nothing and says so with 3.
    EXPECT_EQ(map.Remove("k"), 3);
    EXPECT_EQ(map.Find("k"), nullptr);
    map.RemoveAll();
    EXPECT_EQ(map.Find(""), nullptr);
    // The nodes were only lent: both are still whole here.
    EXPECT_STREQ(a.GetName(), "a");
}

// Files[File[Name["a"]],File[Name["b"]],...]; "-" makes a File without a Name.
std::unique_ptr<MarkupNode> Files(const std::vector<std::string>& names)
{
    std::unique_ptr<MarkupNode> files(new MarkupNode(MARKUP_ELEMENT, "Files"));
    for (const std::string& name : names) {
        MarkupNode* file = files->AddChild(MARKUP_ELEMENT, "File");
        if (name != "-")
            file->AddChild(MARKUP_ELEMENT, "Name")->AddChild(MARKUP_TEXT, name.c_str());
    }
    return files;
}

struct IndexCase {
    std::vector<std::string> names;
    int result;
    const char* entries;  // each name of the list once: name=position of its node
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.names);
}

class IndexFiles : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexFiles, ByName)
{
    const IndexCase& c = GetParam();
    std::unique_ptr<MarkupNode> files = Files(c.names);
    MarkupNodeMap map(97, 0.75f);
    // With a null value the map gets the child itself, so a found name leads to its File and not
    // to the Name or the text.
    EXPECT_EQ(files->IndexChildren(&map, "Name/*", nullptr), c.result);
    std::string entries;
    for (size_t i = 0; i < c.names.size(); ++i) {
        const std::string& name = c.names[i];
        // A name that occurs twice is listed once, since the map has one entry for it.
        if (name == "-" || entries.find(name + "=") != std::string::npos)
            continue;
        int position = 0;
        MarkupNode* f = files->GetFirstChild();
        // Counts the children before the one the map holds. For a name missing from the map, Find
        // gives null and the walk runs off the end, so the position equals the number of children
        // and the comparison fails.
        while (f != nullptr && f != map.Find(name.c_str())) {
            f = f->GetNextSibling();
            ++position;
        }
        entries += (entries.empty() ? "" : ",") + name + "=" + std::to_string(position);
    }
    EXPECT_EQ(entries, c.entries);
    // One '=' stands for each expected entry, so a key the map holds beyond the listed names is
    // noticed too.
    EXPECT_EQ(static_cast<size_t>(map.Count()), std::count(c.entries, c.entries + strlen(c.entries), '=') + 0u);
}

// A child without a key gives 4 and a repeated key 5, and indexing goes on after both. In {"a",
// "a", "-"} the second child gives 5, then the third gives 4, which is returned.
INSTANTIATE_TEST_SUITE_P(Table, IndexFiles,
                         ::testing::Values(IndexCase{{"a", "b", "c"}, 0, "a=0,b=1,c=2"},
                                           IndexCase{{}, 0, ""},
                                           IndexCase{{"a", "-", "c"}, 4, "a=0,c=2"},
                                           IndexCase{{"a", "b", "a"}, 5, "a=0,b=1"},
                                           // The last such child sets the result.
                                           IndexCase{{"a", "a", "-"}, 4, "a=0"},
                                           IndexCase{{"-", "a", "a"}, 5, "a=1"}));

TEST(MarkupIndex, AGivenValueStandsForEveryChild)
{
    MarkupNode entry(MARKUP_ELEMENT, "Entry");
    MarkupNode* devices = entry.AddChild(MARKUP_ELEMENT, "Devices");
    devices->AddChild(MARKUP_ELEMENT, "dev1");
    devices->AddChild(MARKUP_ELEMENT, "dev2");
    MarkupNodeMap map(97, 0.75f);
    // The empty path makes each child its own key.
    EXPECT_EQ(devices->IndexChildren(&map, "", &entry), 0);
    EXPECT_EQ(map.Find("dev1"), &entry);
    EXPECT_EQ(map.Find("dev2"), &entry);
    // "*" of an element without children gives no key.
    EXPECT_EQ(devices->IndexChildren(&map, "*", &entry), 4);
    EXPECT_EQ(entry.IndexChildren(nullptr, "*", nullptr), MARKUP_ERR_NULL);
}

}  // namespace
