#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "markuploader.h"
#include "markupnode.h"
#include "markuptesttree.h"

namespace {

// The text given to ParsePieces cut before each '<', as the database's
// reader cuts it, and shared out among workers in runs of batch bytes.
Loaded LoadInRuns(const std::string& text, size_t batch, unsigned workers)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = 1; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == '<') {
            pieces.push_back(text.substr(from, at - from));
            from = at;
        }
    }
    size_t next = 0;
    MarkupLoader loader;
    MarkupPieceOptions options;
    options.parallelFrom = 0;
    options.batchBytes = batch;
    options.workers = workers;
    Loaded out;
    out.status = loader.ParsePieces(
        text.size(),
        [&](const char*& piece, size_t& length) {
            if (next == pieces.size())
                return false;
            piece = pieces[next].data();
            length = pieces[next++].size();
            return true;
        },
        options);
    out.root.reset(loader.TakeRoot());
    return out;
}

class RunTexts : public ::testing::TestWithParam<std::string> {};

// Whether a run holds one child or all of them, and however many workers
// share them, the text loads as it does read whole, or fails as it does.
TEST_P(RunTexts, LoadAsTheWholeText)
{
    const std::string& text = GetParam();
    ASSERT_TRUE(MarkupLoader::Streamable(text.data(), text.size()));
    const Loaded whole = Load(text);
    for (const size_t batch : {size_t{1}, size_t{5}, size_t{1} << 20}) {
        for (const unsigned workers : {2u, 3u}) {
            const Loaded runs = LoadInRuns(text, batch, workers);
            EXPECT_EQ(runs.status, whole.status) << "batch " << batch << ", workers " << workers;
            if (whole.status == MARKUP_LOAD_OK) {
                EXPECT_EQ(Dump(runs.root.get()), Dump(whole.root.get())) << "batch " << batch << ", workers " << workers;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wellformed, RunTexts,
    ::testing::Values("<R/>", "<R></R>", "<R>t</R>", "  \n<R><A/></R>\n  \n",
                      "<R> a <A/> b <B>x</B>\n c </R>",
                      // A '>' or "/>" inside a value ends no tag.
                      "<R k=\"a>b\" j='c/>'><A k=\"/\">1</A><B/><C k='>'/><D k=\"'>\" j='\">'>2</D></R>",
                      "<R>\n\t<A>\n\t\t<B><C>deep</C></B>\n\t</A>\n\t<A/>\n</R>\n",
                      "<R><A>a &amp; b</A>&lt;&#65;<B>&#x263A;</B></R>", "<R><r>x</r><r/></R>",
                      "<R\n k = \"v\" ><A\n/><B >t</B ></R >", Nested(64),
                      // Text and children below the root stay whole in their run.
                      "<R><F> a <G>1</G> b <G>2<H/></G> c </F>d<F/></R>",
                      "<R><A><B><C><D>x</D><D>y</D></C></B><B/>t</A>u<A k='1'>v</A></R>",
                      "<R><A><B><C><D><E><F><G><H><I><J>deep</J><J/></I></H></G></F></E></D></C></B></A></R>"));

INSTANTIATE_TEST_SUITE_P(
    Faulty, RunTexts,
    ::testing::Values("<R><A></B></R>", "<R><A>x</R>", "<R>x</R><S/>", "<R>x</R>junk", "<R><A>", "<R>", "</R>",
                      "<R><A k=\"1></A></R>", "text<R/>", "<R></S>", "<R><A/></R></R>",
                      "<R><A k=\"v\" k=\"w\"/></R>", "<R a><A/></R>", "<R><A>a & b</A></R>",
                      "<R><A>&undeclared;</A></R>", "<R><A/><B>\x01</B></R>", Nested(65),
                      "<R><F><G>1</H></F></R>", "<R><F><G>1</G><G>2</G></G></R>", "<R><F><G>12345</F></R>"));

// A database's many children, and one child far larger than a run,
// shared out among as many workers as the machine has, land where they
// stand in the text.
TEST(MarkupRuns, ManyChildrenKeepTheirOrder)
{
    std::string text = "<Set>\n";
    for (int i = 0; i < 3000; ++i)
        text += "\t<Item k=\"" + std::to_string(i) + "\">\n\t\t<Name>n" + std::to_string(i) +
                "</Name>\n\t\t<Files><F>a</F><F>b</F></Files>\n\t</Item>\n";
    text += "\t<Item>\n\t\t<Name>large</Name>\n\t\t<Files>\n";
    for (int i = 0; i < 5000; ++i)
        text += "\t\t\t<File>\n\t\t\t\t<Name>d/f" + std::to_string(i) + "</Name>\n\t\t\t</File>\n";
    text += "\t\t</Files>\n\t\t<Version>1</Version>\n\t</Item>\n</Set>\n";
    const Loaded whole = Load(text);
    ASSERT_EQ(whole.status, MARKUP_LOAD_OK);
    for (const size_t batch : {size_t{64}, size_t{4096}}) {
        const Loaded runs = LoadInRuns(text, batch, 0);
        ASSERT_EQ(runs.status, MARKUP_LOAD_OK);
        EXPECT_EQ(Dump(runs.root.get()), Dump(whole.root.get()));
        EXPECT_EQ(WriteText(runs.root.get()), WriteText(whole.root.get()));
    }
}

TEST(MarkupRuns, NoPiecesIsNoInput)
{
    MarkupLoader loader;
    MarkupPieceOptions options;
    options.parallelFrom = 0;
    options.workers = 2;
    EXPECT_EQ(loader.ParsePieces(0, [](const char*&, size_t&) { return false; }, options), MARKUP_LOAD_NOINPUT);
    EXPECT_EQ(loader.TakeRoot(), nullptr);
}

} // namespace
