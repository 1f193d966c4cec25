#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "markupnode.h"
#include "markupsink.h"
#include "markuptesttree.h"
#include "markupwritewide.h"

namespace {

// A root of n entries of a few shapes (nested elements, escaped text, a
// text of its own among them); the entry at bad, if any, cannot be written.
std::unique_ptr<MarkupNode> Entries(int n, int bad = -1)
{
    std::unique_ptr<MarkupNode> root(new MarkupNode(MARKUP_ELEMENT, "FPMDatabase"));
    for (int i = 0; i < n; ++i) {
        if (i % 7 == 3) {
            root->AddChild(MARKUP_TEXT, i == bad ? "control \x01 byte" : "a & b < c\r");
            continue;
        }
        MarkupNode* entry = root->AddChild(MARKUP_ELEMENT, i == bad ? "9bad" : "FPMHeader");
        entry->AddChild(MARKUP_ELEMENT, "Name")->AddChild(MARKUP_TEXT, ("kvq-" + std::to_string(i)).c_str());
        MarkupNode* files = entry->AddChild(MARKUP_ELEMENT, "Files");
        for (int f = 0; f < i % 4; ++f)
            files->AddChild(MARKUP_ELEMENT, "File")->AddChild(MARKUP_TEXT, "C:\\x\\<y>");
    }
    return root;
}

struct WideCase {
    int entries;
    unsigned workers;
    unsigned wideFrom;
};

class WriteWide : public ::testing::TestWithParam<WideCase> {};

// Runs of 64 entries: counts around a run's end, one run, many, and the
// default width.
TEST_P(WriteWide, WritesWhatTheOneThreadWrites)
{
    const WideCase c = GetParam();
    const auto root = Entries(c.entries);
    StringSink wide;
    ASSERT_EQ(MarkupWriteWide(root.get(), &wide, c.workers, c.wideFrom), MARKUP_OK);
    EXPECT_EQ(wide.text_, WriteText(root.get()));
}

INSTANTIATE_TEST_SUITE_P(Counts, WriteWide,
                         ::testing::Values(WideCase{0, 2, 0}, WideCase{1, 2, 1}, WideCase{63, 2, 1},
                                           WideCase{64, 4, 1}, WideCase{65, 4, 1}, WideCase{129, 3, 1},
                                           WideCase{2001, 4, 1}, WideCase{2001, 2, 512}, WideCase{511, 4, 512},
                                           WideCase{700, 1, 1}, WideCase{3000, 0, 512}));

// A child that cannot be written stops the text where the one thread stops
// it, with the same result, in the first run, at a run's edge or deep in.
TEST(WriteWide, AnUnwritableEntryStopsWhereTheOneThreadStops)
{
    for (const int bad : {0, 3, 63, 64, 65, 1000, 1999}) {
        const auto root = Entries(2000, bad);
        StringSink one, wide;
        const int expected = MarkupNode::Write(root.get(), &one, 0);
        ASSERT_EQ(expected, MARKUP_ERR_WRITE) << bad;
        EXPECT_EQ(MarkupWriteWide(root.get(), &wide, 4, 1), expected) << bad;
        EXPECT_EQ(wide.text_, one.text_) << bad;
    }
}

// The sink's own failure comes back as it does from the one thread; a root
// whose name cannot be written refuses at once.
TEST(WriteWide, TheSinksFailureAndABadRootName)
{
    const auto root = Entries(2000);
    // The root's tag, the first run, one deep in.
    for (const int failAt : {1, 2, 30}) {
        StringSink refusing(failAt);
        EXPECT_EQ(MarkupWriteWide(root.get(), &refusing, 4, 1), 7) << failAt;
    }
    root->SetName("1root");
    StringSink sink;
    EXPECT_EQ(MarkupWriteWide(root.get(), &sink, 4, 1), MARKUP_ERR_WRITE);
    EXPECT_EQ(sink.text_, "");
    EXPECT_EQ(MarkupWriteWide(nullptr, &sink), MARKUP_ERR_NULL);
}

} // namespace
