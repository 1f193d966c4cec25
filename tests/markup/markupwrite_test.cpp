/*
 * Checks how a tree is written as text and handed to a sink line by line. StringSink collects the
 * lines, so tests can compare them one by one, count the calls or make a chosen call fail. Two
 * tables cover which texts are escaped or refused and which element names may be written, and a
 * written name is loaded again to show that it comes back the same. The last test writes through a
 * file descriptor, reads the file back, and then runs out of space on purpose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "markupnode.h"
#include "markupsink.h"
#include "markuptesttree.h"
#include "platfile.h"
#include "tempmachine.h"

namespace {

TEST(MarkupWrite, OneLinePerNodeIndentedByTabs)
{
    MarkupNode root(MARKUP_ELEMENT, "FPMHeader");
    root.AddChild(MARKUP_ELEMENT, "Name")->AddChild(MARKUP_TEXT, "kvq-core");
    StringSink sink;
    ASSERT_EQ(root.Write(&sink, 0), 0);
    // Opening tag, text and closing tag are separate calls to the sink, with one tab more per
    // level.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"<FPMHeader>\n", "\t<Name>\n", "\t\tkvq-core\n",
                                                    "\t</Name>\n", "</FPMHeader>\n"}));
    // The depth given is that of the node itself: Name gets two tabs and its text three.
    EXPECT_EQ(WriteText(root.Find("Name"), 2), "\t\t<Name>\n\t\t\tkvq-core\n\t\t</Name>\n");
}

TEST(MarkupWrite, ShapesOfTrees)
{
    MarkupNode root(MARKUP_ELEMENT, "R");
    root.AddChild(MARKUP_ELEMENT, "Empty");
    MarkupNode* mixed = root.AddChild(MARKUP_ELEMENT, "M");
    mixed->AddChild(MARKUP_TEXT, "a");
    mixed->AddChild(MARKUP_ELEMENT, "B");
    // A text is written in one piece, so a newline inside it goes out as it is and the second line
    // gets no tabs.
    mixed->AddChild(MARKUP_TEXT, "line one\nline two");
    // Only elements write their children.
    root.AddChild(MARKUP_TEXT, "t")->AddChild(MARKUP_ELEMENT, "Hidden");
    EXPECT_EQ(WriteText(&root),
              "<R>\n\t<Empty>\n\t</Empty>\n\t<M>\n\t\ta\n\t\t<B>\n\t\t</B>\n\t\tline one\nline two\n"
              "\t</M>\n\tt\n</R>\n");
    MarkupNode document(MARKUP_DOCUMENT, "");
    document.AddChild(MARKUP_ELEMENT, "X");
    // The document node is no element: it is written as a line of its empty name, here one tab and
    // the newline, and its child X is left out.
    EXPECT_EQ(WriteText(&document, 1), "\t\n");
}

struct TextCase {
    const char* text;
    const char* written;  // the text line, or "<refused>"
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text));
}

class WriteTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(WriteTexts, EscapedOrRefused)
{
    MarkupNode root(MARKUP_ELEMENT, "R");
    // The texts on either side show where the writing stops when the middle one is refused.
    root.AddChild(MARKUP_TEXT, "before");
    root.AddChild(MARKUP_TEXT, GetParam().text);
    root.AddChild(MARKUP_TEXT, "after");
    StringSink sink;
    const int rc = root.Write(&sink, 0);
    if (std::string(GetParam().written) == "<refused>") {
        EXPECT_EQ(rc, MARKUP_ERR_WRITE);
        // Nothing of the refused line, nothing after it.
        EXPECT_EQ(sink.lines, (std::vector<std::string>{"<R>\n", "\tbefore\n"}));
    } else {
        ASSERT_EQ(rc, 0);
        // The lines are the opening tag, the three texts and the closing tag, so the text under
        // test is at index 2.
        ASSERT_EQ(sink.lines.size(), 5u);
        EXPECT_EQ(sink.lines[2], std::string("\t") + GetParam().written + "\n");
    }
}

// Text is taken literally, so "&amp;" has its '&' escaped again and reads back as the same five
// characters. A carriage return becomes "&#13;" because an XML reader would turn a bare one into a
// newline. Tab and newline pass unchanged, while the other control characters here have no allowed
// form in XML 1.0 and are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteTexts,
    ::testing::Values(TextCase{"plain text, 1.0 (x86)", "plain text, 1.0 (x86)"},
                      TextCase{"R&D.txt", "R&amp;D.txt"},
                      TextCase{"</FPMHeader>", "&lt;/FPMHeader&gt;"},
                      TextCase{"a<b>c&&", "a&lt;b&gt;c&amp;&amp;"},
                      TextCase{"&amp;", "&amp;amp;"},
                      TextCase{"crlf\r\nend\r", "crlf&#13;\nend&#13;"},
                      TextCase{"tab\there", "tab\there"},
                      TextCase{"\"quotes' ]]>", "\"quotes' ]]&gt;"},
                      TextCase{"\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85", "\xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd1\x85"},
                      TextCase{"", ""},
                      TextCase{"bell\a", "<refused>"},
                      TextCase{"\x1b[0m", "<refused>"},
                      TextCase{"vt\v", "<refused>"},
                      TextCase{"ff\f", "<refused>"}));

struct NameCase {
    const char* name;
    bool written;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.name));
}

class WriteNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(WriteNames, OnlyNamesTheLoaderReadsBack)
{
    MarkupNode root(MARKUP_ELEMENT, "R");
    root.AddChild(MARKUP_ELEMENT, GetParam().name);
    StringSink sink;
    const int rc = root.Write(&sink, 0);
    // A bad name fails the whole write, not just its own element.
    EXPECT_EQ(rc, GetParam().written ? 0 : MARKUP_ERR_WRITE);
    if (rc != 0)
        return;
    Loaded back = Load(sink.text_);
    EXPECT_EQ(back.status, 0);
    // Compared byte for byte, so a name the loader cut short or changed would fail here.
    EXPECT_STREQ(MarkupNode::GetName(back.root->GetFirstChild()), GetParam().name);
}

// Bytes from 0x80 up are judged as Latin-1 characters: 0xC0 and 0xFF are letters, 0xB7 is accepted
// after the first character, and 0xD7, the multiplication sign, is refused. One colon is allowed
// if something stands on both sides of it.
INSTANTIATE_TEST_SUITE_P(Table, WriteNames,
                         ::testing::Values(NameCase{"FPMHeader", true}, NameCase{"_a-b.c9", true},
                                           NameCase{"x:A", true}, NameCase{"A\xb7", true},
                                           NameCase{"\xc0\xff", true}, NameCase{"", false},
                                           NameCase{"9a", false}, NameCase{"-a", false},
                                           NameCase{"a b", false}, NameCase{"a&b", false},
                                           NameCase{"a<b", false}, NameCase{"a/b", false},
                                           NameCase{":a", false}, NameCase{"a:", false},
                                           NameCase{"a:b:c", false}, NameCase{"a\xd7", false},
                                           // The bytes of UTF-8 "Å" read as Latin-1: U+0085 is no name character.
                                           NameCase{"\xc3\x85", false}, NameCase{"a\n", false}));

TEST(MarkupWrite, TheSinksFirstFailureEndsTheWrite)
{
    MarkupNode root(MARKUP_ELEMENT, "R");
    root.AddChild(MARKUP_ELEMENT, "A")->AddChild(MARKUP_TEXT, "x");
    root.AddChild(MARKUP_ELEMENT, "B");
    // The tree gives seven lines: R opens, A opens, x, A closes, B opens, B closes, R closes. Each
    // of them is made to fail once.
    for (int failAt = 1; failAt <= 7; ++failAt) {
        StringSink sink(failAt);
        // The sink's own code comes back unchanged, and no call follows the one that failed.
        EXPECT_EQ(root.Write(&sink, 0), 7) << failAt;
        EXPECT_EQ(sink.calls, failAt);
    }
    // An eighth call is not reached, so this sink refuses nothing.
    StringSink sink(8);
    EXPECT_EQ(root.Write(&sink, 0), 0);
    EXPECT_EQ(root.Write(nullptr, 0), MARKUP_ERR_NULL);
}

TEST(MarkupFdSinkOps, WritesEveryByteAndReportsAFullDrive)
{
    TempMachine machine;
    ASSERT_TRUE(machine.Ok());
    MarkupNode root(MARKUP_ELEMENT, "FPMHeader");
    // The text alone has 5000 bytes, more than the 4096 the drive is cut down to below.
    root.AddChild(MARKUP_ELEMENT, "Description")->AddChild(MARKUP_TEXT, std::string(5000, 'd').c_str());
    const std::string expected = WriteText(&root);

    int fd = plat::Open("C:\\header.txt", plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate);
    ASSERT_GE(fd, 0);
    {
        MarkupFdSink sink(fd);
        // A null text counts as nothing to write. It must add no byte, or the file would not read
        // back as expected.
        EXPECT_EQ(sink.Write(nullptr), 0);
        EXPECT_EQ(root.Write(&sink, 0), 0);
    }
    // The sink closed nothing.
    EXPECT_EQ(plat::Close(fd), 0);
    // The tabs and newlines added by the writer do not become text nodes, otherwise the tree read
    // back would be written differently.
    MarkupLoader loader;
    EXPECT_EQ(loader.ParseFile("C:\\header.txt"), 0);
    std::unique_ptr<MarkupNode> back(loader.TakeRoot());
    EXPECT_EQ(WriteText(back.get()), expected);

    machine.SetDriveSize('C', 4096);
    fd = plat::Open("C:\\full.txt", plat::kOpenWrite | plat::kOpenCreate);
    ASSERT_GE(fd, 0);
    MarkupFdSink full(fd);
    // A drive that fills up part of the way is reported as a write error, not taken as success.
    EXPECT_EQ(root.Write(&full, 0), MARKUP_ERR_WRITE);
    plat::Close(fd);
    // The descriptor is closed by now, so the write itself fails and the sink must pass that on.
    MarkupFdSink closed(fd);
    EXPECT_EQ(closed.Write("x"), MARKUP_ERR_WRITE);
}

}  // namespace
