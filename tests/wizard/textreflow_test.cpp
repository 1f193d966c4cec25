// The licence and README files' paragraphs joined, so that a viewer wraps
// each once: what is joined and what stays a line of its own.
#include <gtest/gtest.h>

#include <QString>

#include "textreflow.h"

namespace {

TEST(ReflowParagraphs, JoinsEachParagraphsLinesOnly)
{
    const struct {
        const char* name;
        const char* text;
        const char* reflowed;
    } cases[] = {
        {"Paragraphs", "one two\nthree\n\nfour\nfive\n", "one two three\n\nfour five\n"},
        {"TrailingBlanksAndCrLf", "one  \r\ntwo\r\n", "one two\n"},
        {"NumberedItemsHangingIndent", "1. First\n   more\n2. Second\n   end\n",
         "1. First more\n2. Second end\n"},
        {"DashItems", "Needs:\n- a\n  b\n- c\n", "Needs:\n- a b\n- c\n"},
        {"HeadingsAndUnderlines", "Title\n=====\n\nPart\n----\n- item\ntext\n",
         "Title\n=====\n\nPart\n----\n- item\ntext\n"},
        {"OtherIndentStays", "Start here:\n\thttp://x/\n\tand\n    code\n",
         "Start here:\n\thttp://x/\n\tand\n    code\n"},
        {"WideCharactersJoinWithoutSpace", "\xE6\x9C\xAC\n\xE3\x82\xBD a\nb", "\xE6\x9C\xAC\xE3\x82\xBD a b"},
        {"LastLineWithoutNewline", "a\nb", "a b"},
        {"Empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflowParagraphs(QString::fromUtf8(c.text)).toStdString(), c.reflowed) << c.name;
}

}  // namespace
