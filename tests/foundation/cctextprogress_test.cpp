/*
 * Checks the progress bar byte by byte by giving it a stream in memory and comparing what it wrote
 * with strings built from three pieces: the scale, a moving mark and a final end mark. The main
 * test is table driven: a sequence of calls runs against one bar, and after every call both the
 * return value and the whole text so far are compared. Other tests replay the backspaces to see
 * the finished screen, check the flag, and check the fallback to standard output. A last table
 * covers the weight scaling on which the stage percentages rest.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "cctextprogress.h"

namespace {

// Expected as soon as the bar is constructed. The second line puts '>' in column 3, right under
// the first '|', so the bar grows beneath the scale.
const std::string kScale =
    "0% |----|----|----|----|----|----|----|----|----|----| 100%\n   >";
// Replaces the '>' with '=' at 100 percent. kSequences copies this string during start-up, so it
// has to stay defined above that table.
const std::string kFull = "\b=";

// One mark stands for two percent: the backspace steps onto the '>', '-' overwrites it and a new
// '>' follows one column further. 50 percent is therefore Marks(25), and an odd 13 percent gives
// six marks.
std::string Marks(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\b->";
    return s;
}

enum class Op { Stages, Lengths, StageLength, Step, Next, Reset };

struct Call {
    Op op;
    std::vector<int32_t> args;  // the array, or the single argument
    bool result;
    std::string drawn;          // bytes written by this call
};

// A bar writing into memory; the text is complete once the bar is gone.
class CapturedBar {
public:
    CapturedBar() : m_file(open_memstream(&m_buf, &m_size)), m_bar(new CcTextProgress(m_file)) {}
    ~CapturedBar()
    {
        // The bar goes before the stream because its destructor still writes the closing newline.
        // After Close() the pointer is null and the delete does nothing.
        delete m_bar;
        if (m_file != nullptr)
            fclose(m_file);
        // A buffer from open_memstream belongs to the caller, and may be freed only after fclose
        // has finished with it.
        free(m_buf);
    }
    CcTextProgress& Bar() { return *m_bar; }
    std::string Text()
    {
        // m_buf and m_size are brought up to date only by a flush or a close, so reading them
        // without this would give old text.
        fflush(m_file);
        return std::string(m_buf, m_size);
    }
    std::string Close()
    {
        delete m_bar;
        m_bar = nullptr;
        return Text();
    }

private:
    // Members are initialized in declaration order. The buffer fields must precede m_file, whose
    // initializer passes their addresses, and m_file must precede m_bar, which is built on it.
    char* m_buf = nullptr;
    size_t m_size = 0;
    FILE* m_file;
    CcTextProgress* m_bar;
};

bool Apply(CcTextProgress& bar, const Call& c)
{
    // An empty argument list becomes a null array with count 0, which is how the table expresses
    // invalid SetStages and SetStageLengths calls.
    const int32_t* arr = c.args.empty() ? nullptr : c.args.data();
    const int32_t n = static_cast<int32_t>(c.args.size());
    const int32_t one = c.args.empty() ? 0 : c.args[0];
    switch (c.op) {
    case Op::Stages: return bar.SetStages(arr, n);
    case Op::Lengths: return bar.SetStageLengths(arr, n);
    case Op::StageLength: return bar.SetCurrentStageLength(one);
    case Op::Step: return bar.Step(one);
    case Op::Next: return bar.NextStage();
    case Op::Reset: return bar.Reset();
    }
    return false;
}

struct Sequence {
    const char* name;
    std::vector<Call> calls;
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of
// dumping the object.
void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << s.name;
}

class TextProgressSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(TextProgressSequence, DrawsExactBytes)
{
    CapturedBar cap;
    std::string expected = kScale;
    // The scale must be there before the first call; if it is not, every later comparison would
    // fail too, so the test stops here.
    ASSERT_EQ(cap.Text(), expected);
    size_t i = 0;
    for (const Call& c : GetParam().calls) {
        SCOPED_TRACE("call " + std::to_string(i++));
        EXPECT_EQ(Apply(cap.Bar(), c), c.result);
        // The expectation accumulates, so a call that draws too much, too little or nothing is
        // caught at its own index.
        expected += c.drawn;
        EXPECT_EQ(cap.Text(), expected);
    }
    EXPECT_EQ(cap.Close(), expected + "\n");
}

// The drawn text is the difference between the marks due now and those already shown. In the
// weights 10 and 30, the first stage is worth 25 percent and 5 of 10 gives 12.5, rounded to 13,
// thus six marks; the second stage at 15 of 30 reaches 62.5, rounded to 63, thus 31 marks, of
// which 19 are new. Without lengths a stage counts as one unit long. Once full, further work
// repeats only the end mark.
const Sequence kSequences[] = {
    {"TwoEqualStagesHalfThenFull",
     {{Op::Stages, {1, 1}, true, ""},
      {Op::Step, {1}, true, Marks(25)},
      {Op::Next, {}, true, ""},
      {Op::Step, {1}, true, Marks(25) + kFull}}},
    {"LengthsWithoutStagesBecomeWeights",
     {{Op::Lengths, {10, 30}, true, ""},
      {Op::Step, {5}, true, Marks(6)},       // 12.5 rounds to 13: six marks
      {Op::Step, {5}, true, Marks(6)},       // 25
      {Op::Next, {}, true, ""},
      {Op::Step, {15}, true, Marks(19)}}},   // 25 + 37.5
    {"StageLengthZeroCountsAsComplete",
     {{Op::Stages, {1, 1}, true, ""},
      {Op::StageLength, {0}, true, Marks(25)}}},
    {"StageLengthRescalesTheCurrentStage",
     {{Op::Stages, {50, 50}, true, ""},
      {Op::StageLength, {4}, true, ""},
      {Op::Step, {1}, true, Marks(6)},       // 12.5 rounds to 13
      {Op::Step, {3}, true, Marks(19)}}},
    {"NextStageOnLastStageFillsAndStays",
     {{Op::Stages, {3}, true, ""},
      {Op::Next, {}, true, Marks(50) + kFull},
      {Op::Next, {}, true, kFull},
      {Op::Step, {1}, true, kFull}}},
    {"NeverMovesBackwards",
     {{Op::Stages, {1}, true, ""},
      {Op::StageLength, {4}, true, ""},
      {Op::Step, {3}, true, Marks(37)},
      {Op::StageLength, {8}, true, ""},
      {Op::Step, {-3}, true, ""}}},
    {"InvalidStagesKeepThePreviousOnes",
     {{Op::Stages, {1, 3}, true, ""},
      {Op::Stages, {}, false, ""},
      {Op::Lengths, {}, false, ""},
      {Op::Step, {1}, true, Marks(12)}}},
    {"UnconfiguredBarIgnoresWork",
     {{Op::Step, {5}, true, ""},
      {Op::StageLength, {3}, true, ""},
      {Op::Stages, {1, 1}, true, ""},
      {Op::Step, {1}, true, Marks(25)}}},
    {"FewerLengthsThanStagesCountAsOne",
     {{Op::Stages, {1, 2, 3}, true, ""},     // 17, 33, 50
      {Op::Lengths, {2, 2}, true, ""},
      {Op::Step, {1}, true, Marks(4)},       // 8.5 rounds to 9
      {Op::Next, {}, true, Marks(4)},        // 17
      {Op::Next, {}, true, Marks(17)},       // 50
      {Op::StageLength, {7}, true, ""},      // no entry for stage 2: ignored
      {Op::Step, {1}, true, Marks(25) + kFull}}},
    {"FewerStagesThanTheCurrentIndex",
     {{Op::Stages, {1, 1, 1}, true, ""},
      {Op::Next, {}, true, Marks(16)},       // 33
      {Op::Next, {}, true, Marks(17)},       // 67
      {Op::Stages, {1}, true, ""},
      {Op::Step, {1}, true, Marks(17) + kFull}}},
    {"ZeroWeightsAreEqualWeights",
     {{Op::Lengths, {0, 0}, true, ""},
      {Op::Step, {0}, true, Marks(25)}}},
    {"HugeWeightsAndWorkDoNotOverflow",
     {{Op::Stages, {INT32_MAX, INT32_MAX}, true, ""},
      {Op::StageLength, {INT32_MAX}, true, ""},
      {Op::Step, {INT32_MAX}, true, Marks(25)},
      {Op::Step, {INT32_MAX}, true, ""},
      {Op::Next, {}, true, ""},
      {Op::StageLength, {2}, true, ""},
      {Op::Step, {INT32_MAX}, true, Marks(25) + kFull},
      {Op::Step, {INT32_MAX}, true, kFull}}},
    {"ResetPrintsNothing",
     {{Op::Stages, {1}, true, ""},
      {Op::Step, {1}, true, Marks(50) + kFull},
      {Op::Reset, {}, true, ""},
      {Op::Step, {1}, true, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Calls, TextProgressSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique within the table.
                             return std::string(info.param.name);
                         });

// What a terminal shows once the backspaces have taken effect.
std::string Render(const std::string& bytes)
{
    std::string screen;
    size_t lineStart = 0;
    size_t col = 0;
    for (char ch : bytes) {
        if (ch == '\n') {
            screen += '\n';
            lineStart = screen.size();
            col = 0;
        } else if (ch == '\b') {
            // A backspace moves the cursor without erasing; the character disappears only when the
            // next one overwrites it. "\b->" after ">" thus leaves "->".
            if (col > 0)
                --col;
        } else {
            if (lineStart + col < screen.size())
                screen[lineStart + col] = ch;
            else
                screen += ch;
            ++col;
        }
    }
    return screen;
}

TEST(CcTextProgress, FinishedBarFillsTheScaleBetweenItsEnds)
{
    CapturedBar cap;
    const int32_t stages[] = {1, 1, 1};
    ASSERT_TRUE(cap.Bar().SetStages(stages, 3));
    // The third call is made on the last stage, and it is this one that completes the bar.
    for (int i = 0; i < 3; ++i)
        cap.Bar().NextStage();
    const std::string screen = Render(cap.Close());
    const size_t nl = screen.find('\n');
    ASSERT_NE(nl, std::string::npos);
    const std::string scale = screen.substr(0, nl);
    // Takes the second line without its newline, which exists only because Close() destroyed the
    // bar first.
    const std::string bar = screen.substr(nl + 1, screen.find('\n', nl + 1) - nl - 1);
    EXPECT_EQ(bar, "   " + std::string(50, '-') + "=");
    EXPECT_EQ(scale.find('|'), 3u);
    // Three blanks, 50 dashes and '=' make 54 characters, so the '=' in column 53 lies under the
    // last '|'.
    EXPECT_EQ(scale.rfind('|'), bar.size() - 1);
}

TEST(CcTextProgress, FlagIsKeptAndNothingCancels)
{
    CapturedBar cap;
    CcTextProgress& bar = cap.Bar();
    EXPECT_FALSE(bar.GetFlag());
    EXPECT_TRUE(bar.SetFlag(true));
    EXPECT_TRUE(bar.GetFlag());
    EXPECT_FALSE(bar.IsCancelled());
    EXPECT_TRUE(bar.Notify(42));
    EXPECT_TRUE(bar.Reset());
    EXPECT_FALSE(bar.GetFlag());
    EXPECT_EQ(cap.Close(), kScale + "\n");
}

TEST(CcTextProgress, NullStreamWritesToStandardOutput)
{
    testing::internal::CaptureStdout();
    {
        // The inner scope destroys the bar before the capture is read, so that the closing newline
        // is included.
        CcTextProgress bar(nullptr);
        const int32_t stages[] = {1};
        bar.SetStages(stages, 1);
        bar.Step(1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kScale + Marks(50) + kFull + "\n");
}

struct Normalization {
    std::vector<int32_t> in;
    std::vector<int32_t> out;
};

void PrintTo(const Normalization& n, std::ostream* os)
{
    *os << ::testing::PrintToString(n.in) << " -> " << ::testing::PrintToString(n.out);
}

class NormalizeWeights : public ::testing::TestWithParam<Normalization> {};

TEST_P(NormalizeWeights, ScalesToAboutOneHundred)
{
    // The weights are scaled in place, so the constant parameter is copied first.
    std::vector<int32_t> v = GetParam().in;
    CcNormalizeWeights(v.data(), static_cast<int32_t>(v.size()), 100);
    EXPECT_EQ(v, GetParam().out);
}

// The results are whole numbers and need not add up to 100: six ones give 6 * 17 = 102 and seven
// give 101. The two INT32_MAX weights have a sum beyond 32 bits. In the last row the sum is 1, so
// the weights would grow a hundredfold and are held at the 32-bit limits instead.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeWeights,
    ::testing::Values(Normalization{{1, 1, 1}, {33, 34, 33}},
                      Normalization{{1, 2}, {33, 67}},
                      Normalization{{2, 1}, {67, 33}},
                      Normalization{{1, 1, 1, 1, 1, 1}, {17, 17, 17, 17, 17, 17}},
                      Normalization{{1, 1, 1, 1, 1, 1, 1}, {14, 15, 14, 15, 14, 15, 14}},
                      Normalization{{10, 30}, {25, 75}},
                      Normalization{{60, 40}, {60, 40}},
                      Normalization{{0, 0}, {50, 50}},
                      Normalization{{INT32_MAX, INT32_MAX}, {50, 50}},
                      Normalization{{INT32_MAX, 1 - INT32_MAX}, {INT32_MAX, INT32_MIN}}));

} // namespace
