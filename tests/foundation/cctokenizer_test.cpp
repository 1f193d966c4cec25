/*
 * Checks splitting text at delimiters on three levels: the tokenizer object, the string's own
 * Tokenize and the function CcStrTok. The object works on a private copy and reports 1 for a token
 * and 0 at the end, whereas Tokenize cuts the string it is called on. A null text asks CcStrTok to
 * continue the running tokenization, so several tests interleave two users to show that neither
 * takes over the other's position.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ccstring.h"
#include "ccstrtok.h"
#include "cctokenizer.h"

namespace {

std::vector<std::string> AllTokens(CcTokenizer& t)
{
    std::vector<std::string> tokens;
    CcString token;
    // The token object is reused for the whole loop, so its text is copied into a std::string
    // before the next call overwrites it.
    while (t.NextToken(token) == 1)
        tokens.push_back(token.GetBuffer());
    return tokens;
}

}  // namespace

struct TokenCase {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
};

class CcTokenizerSplit : public testing::TestWithParam<TokenCase> {};

TEST_P(CcTokenizerSplit, YieldsNonEmptyTokens)
{
    const TokenCase& c = GetParam();
    CcTokenizer t(c.text, c.delimiters);
    EXPECT_EQ(AllTokens(t), c.tokens);
    // Starting from old content shows that a call at the end also empties the token, rather than
    // leaving the previous one in place.
    CcString after("stale");
    EXPECT_EQ(t.NextToken(after), 0);  // stays exhausted
    EXPECT_STREQ(after.GetBuffer(), "");
}

// Runs of delimiters count as one, and those at either end yield nothing. Empty or null delimiters
// leave the text whole as a single token, while null text behaves like empty text.
INSTANTIATE_TEST_SUITE_P(Table, CcTokenizerSplit, testing::Values(
    TokenCase{"a//b/", "/", {"a", "b"}},
    TokenCase{"/lead/and//trail//", "/", {"lead", "and", "trail"}},
    TokenCase{" a \t b ", " \t", {"a", "b"}},
    TokenCase{"a b", "", {"a b"}},
    TokenCase{"a b", nullptr, {"a b"}},
    TokenCase{"////", "/", {}},
    TokenCase{"", "/", {}},
    TokenCase{nullptr, "/", {}}));

TEST(CcTokenizer, DelimitersMayChangeBetweenTokens)
{
    CcTokenizer t("key=a,b;c");
    CcString token;
    // Delimiters passed with a call decide where that token ends, and the next call resumes behind
    // the one found. Here "=" ends "key", "," ends "a", and the set given to SetDelimiters then
    // separates "b" from "c".
    EXPECT_EQ(t.NextToken(token, "="), 1);
    EXPECT_STREQ(token.GetBuffer(), "key");
    EXPECT_EQ(t.NextToken(token, ","), 1);
    EXPECT_STREQ(token.GetBuffer(), "a");
    EXPECT_EQ(t.SetDelimiters(";"), 1);
    EXPECT_EQ(t.NextToken(token), 1);
    EXPECT_STREQ(token.GetBuffer(), "b");
    EXPECT_EQ(t.NextToken(token), 1);
    EXPECT_STREQ(token.GetBuffer(), "c");
    EXPECT_EQ(t.NextToken(token), 0);
}

TEST(CcTokenizer, KeepsItsOwnCopyOfTheText)
{
    char text[] = "x y";
    CcTokenizer t(text, " ");
    text[0] = 'q';
    CcString token;
    ASSERT_EQ(t.NextToken(token), 1);
    EXPECT_STREQ(token.GetBuffer(), "x");
    EXPECT_STREQ(text, "q y");
}

TEST(CcTokenizer, WithoutTextItNeverContinuesAnotherTokenization)
{
    CcTokenizer outer("one two", " ");
    CcString token;
    ASSERT_EQ(outer.NextToken(token), 1);
    // Created while outer is halfway through. If its null text were handed on as a request to
    // continue, it would return "two" and outer would then find nothing.
    CcTokenizer empty(nullptr, " ");
    EXPECT_EQ(empty.NextToken(token), 0);
    EXPECT_EQ(empty.NextToken(token), 0);
    ASSERT_EQ(outer.NextToken(token), 1);
    EXPECT_STREQ(token.GetBuffer(), "two");
}

TEST(CcString, TokenizeStartsOnItsBufferAndContinuesFromTheEmptyState)
{
    CcString s(" a  b,c ");
    char* context = nullptr;
    // The leading blank is skipped but stays in the buffer, so the cut after 'a' leaves " a" with
    // length 2.
    CcString token = s.Tokenize(" ,", &context);
    EXPECT_STREQ(token.GetBuffer(), "a");
    // The own buffer was cut; the length follows the text.
    EXPECT_STREQ(s.GetBuffer(), " a");
    EXPECT_EQ(s.Length(), 2u);

    CcString more;
    // more holds no text of its own, which makes the call a continuation of the text begun on s.
    EXPECT_STREQ(more.Tokenize(" ,", &context).GetBuffer(), "b");
    EXPECT_STREQ(more.Tokenize(" ,", &context).GetBuffer(), "c");
    CcString last = more.Tokenize(" ,", &context);
    EXPECT_STREQ(last.GetBuffer(), "");
    // At the end the result is an empty string with a real buffer, while more itself still has
    // none.
    EXPECT_NE(last.GetPointer(), nullptr);
    EXPECT_EQ(more.GetPointer(), nullptr);

    CcString other("x y");
    // Null delimiters or a null context give an empty result and leave the text uncut.
    EXPECT_STREQ(other.Tokenize(nullptr, &context).GetBuffer(), "");
    EXPECT_STREQ(other.Tokenize(" ", nullptr).GetBuffer(), "");
    EXPECT_STREQ(other.GetBuffer(), "x y");
}

TEST(CcStrTok, StateIsPerThread)
{
    char text[] = "a b c";
    char* context = nullptr;
    ASSERT_STREQ(CcStrTok(text, " ", &context), "a");

    std::vector<std::string> seen;
    bool freshHadNothing = false;
    // Runs between the main thread's first and second token, so a shared position would make the
    // later "b" and "c" fail.
    std::thread other([&] {
        char* ctx = nullptr;
        // A thread that never started a tokenization has nothing to continue.
        freshHadNothing = CcStrTok(nullptr, " ", &ctx) == nullptr;
        char mine[] = "x y";
        for (char* t = CcStrTok(mine, " ", &ctx); t != nullptr; t = CcStrTok(nullptr, " ", &ctx))
            seen.push_back(t);
    });
    // Joining first means the main thread reads seen and the flag only after the other thread has
    // finished writing them.
    other.join();
    EXPECT_TRUE(freshHadNothing);
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));

    EXPECT_STREQ(CcStrTok(nullptr, " ", &context), "b");
    // Neither refused call uses up a token, which the "c" that follows proves.
    EXPECT_EQ(CcStrTok(nullptr, nullptr, &context), nullptr);
    EXPECT_EQ(CcStrTok(nullptr, " ", nullptr), nullptr);
    EXPECT_STREQ(CcStrTok(nullptr, " ", &context), "c");
    EXPECT_EQ(CcStrTok(nullptr, " ", &context), nullptr);
}
