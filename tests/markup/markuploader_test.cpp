/*
 * Feeds texts to MarkupLoader as a string, as a CcString that it empties and as a file, and
 * compares the tree that TakeRoot hands over with an expected dump. The status goes with it: 0 for
 * success, 1 for a fault, 2 for a text with nothing to read. After a fault the part of the tree
 * built so far can still be taken. ParseRootName and FirstElementName give only a name, one after
 * reading the whole text, the other at the first start tag. The round-trip tests run the writer as
 * well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ccstring.h"
#include "markuploader.h"
#include "markupnode.h"
#include "markuptesttree.h"
#include "platfile.h"
#include "tempmachine.h"

namespace {

// tree uses the form of Dump: children stand in square brackets, text in quotes, and "null" means
// that there is no root.
struct ParseCase {
    const char* text;
    int status;
    const char* tree;  // Dump of the root taken
};

// gtest finds this by the argument's type and calls it to show the case; the cut to 60 bytes keeps
// the long entity text short in the output.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text).substr(0, 60));
}

class ParseTexts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTexts, BuildTheTree)
{
    Loaded loaded = Load(GetParam().text);
    EXPECT_EQ(loaded.status, GetParam().status);
    EXPECT_EQ(Dump(loaded.root.get()), GetParam().tree);
}

// The name alone, read without a tree, is there exactly when the whole text
// loads, and it is the name of the root that the parse builds.
TEST_P(ParseTexts, RootNameAgreesWithTheParse)
{
    const Loaded loaded = Load(GetParam().text);
    // The old value must be gone after a failure as well, so that a caller cannot take it for a
    // result.
    std::string name = "stale";
    EXPECT_EQ(MarkupLoader::ParseRootName(GetParam().text, name), loaded.status);
    EXPECT_EQ(name, loaded.status == 0 && loaded.root != nullptr ? loaded.root->GetName() : "");
}

// Status 2 means that the text ended before a start tag was complete, 1 that something else stood
// in the way.
struct FirstNameCase {
    const char* text;
    int status;
    const char* name;
};

class FirstElementNames : public ::testing::TestWithParam<FirstNameCase> {};

// Only what comes before the first start tag counts: the rest may be cut
// off or broken.
TEST_P(FirstElementNames, StopAtTheFirstStartTag)
{
    std::string name = "stale";
    EXPECT_EQ(MarkupLoader::FirstElementName(GetParam().text, name), GetParam().status);
    EXPECT_EQ(name, GetParam().name);
}

// The third text is faulty, but its fault comes after the start tag of A, so the name counts. A
// text cut off inside the tag gives 2 and no part of the name.
INSTANTIATE_TEST_SUITE_P(
    Texts, FirstElementNames,
    ::testing::Values(FirstNameCase{"<FPMBundle>\n\t<Name>", 0, "FPMBundle"},
                      FirstNameCase{"<?xml version=\"1.0\"?>\n<!-- c -->\n<FPMHeader>\n", 0, "FPMHeader"},
                      FirstNameCase{"<A><B>b</B><C></A>", 0, "A"},
                      FirstNameCase{"<x:A xmlns:x=\"urn:x\">", 0, "x:A"},
                      FirstNameCase{"", 2, ""},
                      FirstNameCase{"\n\t", 2, ""},
                      FirstNameCase{"<FPMHea", 2, ""},
                      FirstNameCase{"<!-- unfinished", 2, ""},
                      FirstNameCase{"text", 1, ""},
                      FirstNameCase{"<!DOCTYPE A><A>x</A>", 1, ""}));

// The first piece of a run is trimmed at both ends, later pieces are added as they are, and the
// tag that ends the run trims its tail: " a " becomes "a", and " b " after the comment makes it "a
// b ". Bytes 0x85 and 0xA0 are white space in Latin-1 but here end UTF-8 characters, so trimming
// them would break the text. The declared UTF-16 has no effect on how the bytes are read.
INSTANTIATE_TEST_SUITE_P(
    Wellformed, ParseTexts,
    ::testing::Values(
        ParseCase{"<A>\n\t\tx y \n</A>", 0, "A[\"x y\"]"},
        ParseCase{"<A>a<B/>b</A>", 0, "A[\"a\",B[],\"b\"]"},
        ParseCase{"<R>\n\t<A>\n\t\t1\n\t</A>\n\t<B>\n\t</B>\n</R>\n", 0, "R[A[\"1\"],B[]]"},
        ParseCase{"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- c --><A k=\"v\"><?pi x?>t</A>", 0,
                  "A[\"t\"]"},
        ParseCase{"<x:A xmlns:x=\"urn:x\"><x:B>t</x:B></x:A>", 0, "x:A[x:B[\"t\"]]"},
        // Later pieces of a run join unchanged; the run is trimmed at the tag.
        ParseCase{"<A> a <!--c--> b <![CDATA[ <c> ]]> </A>", 0, "A[\"a b  <c>\"]"},
        ParseCase{"<A>a &amp; b &lt;c&gt; &quot;&apos;</A>", 0, "A[\"a & b <c> \"'\"]"},
        ParseCase{"<A>1&#13;2&#x41;</A>", 0, "A[\"1\r2A\"]"},
        ParseCase{"<A>&#13;</A>", 0, "A[]"},
        // Beyond Latin-1: each UTF-16 unit reads as '?'.
        ParseCase{"<A>x&#x263A;y&#x1F600;z</A>", 0, "A[\"x?y??z\"]"},
        ParseCase{"<A>\n   \n</A>", 0, "A[]"},
        // ASCII white space only: the trailing bytes of UTF-8 characters stay.
        ParseCase{"<A>\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85</A>", 0,
                  "A[\"\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85\"]"},
        ParseCase{"<A> Funzionalit\xc3\xa0 </A>", 0, "A[\"Funzionalit\xc3\xa0\"]"},
        ParseCase{"<A>\n\xc3\x85\n</A>", 0, "A[\"\xc3\x85\"]"},
        ParseCase{"<A>\xc2\xa0x\xc2\xa0</A>", 0, "A[\"\xc2\xa0x\xc2\xa0\"]"},
        ParseCase{"<\xe4l>\xff\x80</\xe4l>", 0, "\xe4l[\"\xff\x80\"]"}));

// In the text with the undeclared reference the "x" before it had already been delivered; with the
// bare ampersand the "a" had not. A DOCTYPE is a fault in itself and comes before the root, so
// there is no tree, and the nested entities, each multiplying the one before, are not expanded.
INSTANTIATE_TEST_SUITE_P(
    Faulty, ParseTexts,
    ::testing::Values(
        ParseCase{"", 2, "null"},
        // What came before the fault stays.
        ParseCase{"<A><B>b</B><C></A>", 1, "A[B[\"b\"],C[]]"},
        // Text the reader had not ended before the fault is not delivered.
        ParseCase{"<A><B>text", 1, "A[B[]]"},
        ParseCase{"<A>x</A><B/>", 1, "A[\"x\"]"},
        ParseCase{"<A>x &undeclared; y</A>", 1, "A[\"x\"]"},
        ParseCase{"<A>a & b</A>", 1, "A[]"},
        ParseCase{"text", 1, "null"},
        ParseCase{"<A>\x01</A>", 1, "A[]"},
        // No DTD, whatever it declares.
        ParseCase{"<!DOCTYPE A><A>x</A>", 1, "null"},
        ParseCase{"<!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>", 1, "null"},
        ParseCase{"<!DOCTYPE lolz [<!ENTITY l \"lol\">"
                  "<!ENTITY l1 \"&l;&l;&l;&l;&l;&l;&l;&l;&l;&l;\">"
                  "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                  "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
                  "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
                  "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
                  "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
                  "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
                  "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
                  "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]>"
                  "<lolz>&l9;</lolz>",
                  1, "null"}));

TEST(MarkupLoad, NullTextAndOneParse)
{
    MarkupLoader loader;
    EXPECT_EQ(loader.Parse(nullptr, -1), MARKUP_LOAD_NOINPUT);
    // The length is not used: the text ends at its zero.
    EXPECT_EQ(loader.Parse("<A>a</A>", 2), 0);
    std::unique_ptr<MarkupNode> root(loader.TakeRoot());
    EXPECT_EQ(Dump(root.get()), "A[\"a\"]");
    EXPECT_EQ(root->GetParent(), nullptr);
    // TakeRoot passes ownership to the caller and leaves the loader with no tree, so a second call
    // has nothing to give.
    EXPECT_EQ(loader.TakeRoot(), nullptr);
}

// The text is given back once the reader holds it; the tree is the same as
// Parse builds, a fault keeps what was built before it.
TEST(MarkupLoad, ParseReleasingFreesTheText)
{
    for (const char* text : {"<A><B>b</B><C/></A>", "<A><B>b</B><C></A>"}) {
        CcString owned;
        ASSERT_EQ(owned.Assign(text), 0);
        MarkupLoader loader;
        EXPECT_EQ(loader.ParseReleasing(owned), Load(text).status) << text;
        EXPECT_EQ(owned.Length(), 0u);
        std::unique_ptr<MarkupNode> root(loader.TakeRoot());
        EXPECT_EQ(Dump(root.get()), Dump(Load(text).root.get())) << text;
    }
    CcString empty;
    MarkupLoader loader;
    EXPECT_EQ(loader.ParseReleasing(empty), MARKUP_LOAD_NOINPUT);
}

TEST(MarkupLoad, AnUntakenTreeGoesWithTheLoader)
{
    // No assertion covers the release: a tree left behind would show only under a leak checker.
    MarkupLoader loader;
    EXPECT_EQ(loader.Parse("<A><B>b</B><C/></A>", -1), 0);
}

TEST(MarkupLoad, NestingStopsAtSixtyFourElements)
{
    Loaded ok = Load(Nested(64));
    EXPECT_EQ(ok.status, 0);
    std::string path;
    // The root is the first of the 64, so 63 steps lead to the innermost element and the star
    // after them to its text.
    for (int i = 1; i < 64; ++i)
        path += "E/";
    EXPECT_STREQ(MarkupNode::GetName(ok.root->FindPath((path + "*").c_str())), "x");

    std::string name;
    EXPECT_EQ(MarkupLoader::ParseRootName(Nested(64).c_str(), name), 0);
    EXPECT_EQ(name, "E");
    // ParseRootName needs the whole text to load, so going past the depth limit clears the name
    // although the root came long before.
    EXPECT_EQ(MarkupLoader::ParseRootName(Nested(65).c_str(), name), 1);
    EXPECT_EQ(name, "");

    Loaded deep = Load(Nested(100000));
    EXPECT_EQ(deep.status, 1);
    // The 64 levels built before the refusal stay, without the text.
    EXPECT_NE(deep.root->FindPath(path.c_str()), nullptr);
    EXPECT_EQ(deep.root->FindPath((path + "*").c_str()), nullptr);
}

TEST(MarkupLoad, AHundredThousandFilesLoadCloneAndWrite)
{
    std::string text = "<FPMHeader>\n\t<Files>\n";
    const int kFiles = 100000;
    // Laid out just as the writer lays it out, so that WriteText of the clone can be compared byte
    // for byte.
    for (int i = 0; i < kFiles; ++i)
        text += "\t\t<File>\n\t\t\t<Name>\n\t\t\t\tf" + std::to_string(i) + "\n\t\t\t</Name>\n\t\t</File>\n";
    text += "\t</Files>\n</FPMHeader>\n";
    Loaded loaded = Load(text);
    ASSERT_EQ(loaded.status, 0);
    std::unique_ptr<MarkupNode> copy(loaded.root->Clone());
    EXPECT_EQ(WriteText(copy.get()), text);
    MarkupNode* last = copy->FindPath("Files")->GetFirstChild();
    int count = 1;
    for (; last->GetNextSibling() != nullptr; last = last->GetNextSibling())
        ++count;
    EXPECT_EQ(count, kFiles);
    EXPECT_STREQ(last->FindPath("Name/*")->GetName(), ("f" + std::to_string(kFiles - 1)).c_str());
}

// A text of several mebibytes reaches the reader in pieces: runs of text
// across a mebibyte's mark, and faults and the depth limit past it, come out
// as from one piece.
TEST(MarkupLoad, ALargeTextReadsAsOnePiece)
{
    const std::string filler = "\t<A>\n\t\tx\n\t</A>\n";
    // Fills up to just before the mark, so that tail lies across it. The loop ends with tail
    // starting 9 to 23 bytes before the mark; for 1 << 20 it is 12, which puts the mark between
    // the a and the b of run.
    auto around = [&](size_t mark, const std::string& tail) {
        std::string text = "<R>\n";
        while (text.size() + filler.size() < mark - 8)
            text += filler;
        return text + tail;
    };
    const std::string run = "<B>a  \n   \n  b</B>\n";
    for (size_t mark : {size_t(1) << 20, size_t(2) << 20}) {
        SCOPED_TRACE(mark);
        std::string text = around(mark, run);
        while (text.size() < (size_t(5) << 20) / 2)
            text += filler;
        Loaded whole = Load(text + "</R>\n");
        ASSERT_EQ(whole.status, 0);
        EXPECT_STREQ(whole.root->FindPath("B/*")->GetName(), "a  \n   \n  b");
        size_t count = 0;
        for (const MarkupNode* n = whole.root->GetFirstChild(); n != nullptr; n = n->GetNextSibling())
            ++count;
        // Without the 4 bytes of the root's tag line and the run, what is left is filler with one
        // A each; the 1 is the B.
        EXPECT_EQ(count, (text.size() - 4 - run.size()) / filler.size() + 1);
    }
    // A fault past the first piece ends the tree where one piece ends it.
    const std::string fault = "<B>x</C>\n<D/>\n</R>\n";
    Loaded small = Load("<R>\n" + fault);
    Loaded cut = Load(around(size_t(3) << 20, fault));
    EXPECT_EQ(cut.status, 1);
    ASSERT_NE(cut.root, nullptr);
    ASSERT_NE(small.root, nullptr);
    EXPECT_EQ(Dump(cut.root->FindPath("B")), Dump(small.root->FindPath("B")));
    EXPECT_EQ(cut.root->FindPath("D") == nullptr, small.root->FindPath("D") == nullptr);
}

// Texts the writer must bring back as they were (after the loader's trim).
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, WriteThenLoadGivesTheSameTree)
{
    MarkupNode root(MARKUP_ELEMENT, "FPMHeaderSet");
    MarkupNode* header = root.AddChild(MARKUP_ELEMENT, "FPMHeader");
    // The value stands alone in Name, and in Description before and after an element, so it is
    // trimmed both at start tags and at closing ones.
    header->AddChild(MARKUP_ELEMENT, "Name")->AddChild(MARKUP_TEXT, GetParam());
    MarkupNode* mixed = header->AddChild(MARKUP_ELEMENT, "Description");
    mixed->AddChild(MARKUP_TEXT, GetParam());
    mixed->AddChild(MARKUP_ELEMENT, "EN")->AddChild(MARKUP_TEXT, "english");
    mixed->AddChild(MARKUP_TEXT, GetParam());
    header->AddChild(MARKUP_ELEMENT, "Empty");
    const std::string written = WriteText(&root);
    ASSERT_NE(written, "<refused>");
    Loaded back = Load(written);
    ASSERT_EQ(back.status, 0) << written;
    EXPECT_EQ(Dump(back.root.get()), Dump(&root));
    // Writing the loaded tree again must give the same text, so loading and saving does not change
    // a file further.
    EXPECT_EQ(WriteText(back.root.get()), written);
}

// None of the values starts or ends with ASCII white space, which the loader would trim. A raw
// carriage return before a line feed would be lost on reading, by the XML rules for line ends, so
// the writer has to put it as a character reference; an ampersand that already starts an entity
// has to be escaped once more to stay as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    ::testing::Values("kvq-core", "R&D.txt", "a < b > c", "&amp; &lt;", "</FPMHeaderSet>",
                      "</FPMHeader>\n</FPMHeaderSet>", "line 1\nline 2\n\tindented", "cr\r\nlf",
                      "tab\tinside", "\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85", "Funzionalit\xc3\xa0",
                      "\xc3\x85", "\xc2\xa0nbsp\xc2\xa0", "\xc2\x85next line\xc2\x85", "]]> <![CDATA[",
                      "\"quoted\" 'single'", "%QVXROOT%\\bin\\kvquorvexd.exe -install"));

TEST(MarkupLoadFile, ReadsThroughThePlatformLayer)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    const std::string text = "<A>\n\t\xd0\xb4\xd0\xb0\n</A>\n";
    int fd = plat::Open("C:\\WINDOWS\\kvqfpm.db", plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat::Write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    plat::Close(fd);

    MarkupLoader loader;
    EXPECT_EQ(loader.ParseFile("C:\\WINDOWS\\kvqfpm.db"), 0);
    std::unique_ptr<MarkupNode> root(loader.TakeRoot());
    EXPECT_EQ(Dump(root.get()), "A[\"\xd0\xb4\xd0\xb0\"]");

    // Bytes are characters one by one: zeros are no UTF-16 to be guessed.
    const std::string wide("<\0A\0/\0>\0", 8);
    // wide is an empty A element in UTF-16, with a zero after each character; its length is given
    // because a zero would end the literal.
    fd = plat::Open("C:\\WINDOWS\\wide.db", plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat::Write(fd, wide.data(), wide.size()), static_cast<ssize_t>(wide.size()));
    plat::Close(fd);
    MarkupLoader zeros;
    EXPECT_EQ(zeros.ParseFile("C:\\WINDOWS\\wide.db"), MARKUP_LOAD_FAULT);
    EXPECT_EQ(zeros.TakeRoot(), nullptr);

    MarkupLoader missing;
    // A file that is absent or is a directory counts as a fault; MARKUP_LOAD_NOINPUT is the answer
    // to a missing name.
    EXPECT_EQ(missing.ParseFile("C:\\WINDOWS\\none.db"), MARKUP_LOAD_FAULT);
    EXPECT_EQ(missing.TakeRoot(), nullptr);
    MarkupLoader directory;
    EXPECT_EQ(directory.ParseFile("C:\\WINDOWS"), MARKUP_LOAD_FAULT);
    MarkupLoader unnamed;
    EXPECT_EQ(unnamed.ParseFile(""), MARKUP_LOAD_NOINPUT);
    EXPECT_EQ(unnamed.ParseFile(nullptr), MARKUP_LOAD_NOINPUT);
}

}  // namespace
