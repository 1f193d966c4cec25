#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fpmdatabasekeep.h"
#include "markuploader.h"
#include "markupnode.h"

namespace {

std::unique_ptr<MarkupNode> TreeOf(const std::string& text)
{
    MarkupLoader loader;
    EXPECT_EQ(loader.Parse(text.c_str(), -1), MARKUP_LOAD_OK) << text;
    return std::unique_ptr<MarkupNode>(loader.TakeRoot());
}

// Trees that differ by one byte, a byte moved from one name to the next
// across a word's end, a node's place or its type each print differently;
// the same tree read again prints the same.
TEST(FPMTreePrintTest, EachChangeOfATreeChangesItsPrint)
{
    const std::vector<std::string> texts = {
        "<A><B>text</B><C/></A>",
        "<A><B>texu</B><C/></A>",
        "<A><B>text<C/></B></A>",
        "<A><B>text</B><D/></A>",
        "<A><B/><C/></A>",
        "<A><B/></A>",
        "<A>B</A>",
        "<A><B><text/></B><C/></A>",
        "<A><B>12345678</B></A>",
        "<A><B>123456789</B></A>",
        "<A><B>1234567</B></A>",
        "<A><B>12345678</B><B>9</B></A>",
        "<A><B>1234567</B><B>89</B></A>",
        "<A><B>abcdefghijklmnopq</B></A>",
        "<A><B>abcdefghijklmnopr</B></A>",
    };
    std::set<uint64_t> prints;
    for (const std::string& text : texts) {
        const std::unique_ptr<MarkupNode> tree = TreeOf(text);
        const uint64_t print = FPMTreePrint(tree.get());
        EXPECT_TRUE(prints.insert(print).second) << text;
        EXPECT_EQ(FPMTreePrint(TreeOf(text).get()), print) << text;
    }
}

// A database of many entries, whose entries are printed side by side: a
// change in any one entry, or two entries trading places, changes the
// print; the same text read again prints the same.
TEST(FPMTreePrintTest, AChangeInAnyOfManyEntriesChangesThePrint)
{
    auto text = [](int entries, int changed, bool swapped) {
        std::string t = "<Set>";
        for (int i = 0; i < entries; ++i) {
            int n = i;
            if (swapped && (i == 7 || i == entries - 2))
                n = i == 7 ? entries - 2 : 7;
            t += "<E><Name>pkg" + std::to_string(n) + "</Name><F>" + (i == changed ? "x" : "y") + "</F></E>";
        }
        return t + "</Set>";
    };
    for (const int entries : {3, 511, 512, 2001}) {
        const uint64_t print = FPMTreePrint(TreeOf(text(entries, -1, false)).get());
        EXPECT_EQ(FPMTreePrint(TreeOf(text(entries, -1, false)).get()), print) << entries;
        std::set<uint64_t> prints{print};
        for (const int changed : {0, 1, entries / 4, entries / 2, entries - 1})
            prints.insert(FPMTreePrint(TreeOf(text(entries, changed, false)).get()));
        EXPECT_EQ(prints.size(), entries > 4 ? 6u : 4u) << entries;
        if (entries > 8) {
            EXPECT_NE(FPMTreePrint(TreeOf(text(entries, -1, true)).get()), print) << entries;
        }
        EXPECT_NE(FPMTreePrint(TreeOf(text(entries + 1, -1, false)).get()), print) << entries;
    }
}

} // namespace
