// The wizards' progress sink: weights, the stepped animation, Finish, the
// cancel flag, and reports from a second thread while the GUI loop runs.
#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "guiprogressproxy.h"

namespace {

// Every value the bar took, in order.
class BarRecord {
public:
    // The signal comes only when the value really changes, so setting the same value twice is
    // recorded once. The lambda holds this object's address, so the record must not be copied or
    // destroyed while the bar can still change.
    explicit BarRecord(QProgressBar& bar)
    {
        QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [this](int v) { values.push_back(v); });
    }
    std::vector<int> values;
};

// The bar comes first because the record and the proxy take it when they are built. Calls made on
// the GUI thread show on the bar at once, so these tests need no event loop.
class Proxy : public ::testing::Test {
protected:
    QProgressBar bar;
    BarRecord record{bar};
    GuiProgressProxy proxy{&bar, QApplication::instance()};
};

struct Weights {
    std::vector<int32_t> in;
    std::vector<int32_t> out;
};

// Prints only the weights passed in, which are enough to tell the cases apart.
void PrintTo(const Weights& w, std::ostream* os)
{
    for (int32_t v : w.in)
        *os << v << ' ';
}

// Proxy is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StageWeights : public Proxy, public ::testing::WithParamInterface<Weights> {};

// The weights as the proxy holds them, read back through the bar: each stage
// of length 0 ends at the sum of the weights before it plus its own.
TEST_P(StageWeights, AreNormalisedToOneHundred)
{
    const Weights& w = GetParam();
    ASSERT_TRUE(proxy.SetStages(w.in.data(), static_cast<int32_t>(w.in.size())));
    // With a length of 0, even Step(0) takes a stage to its end. Weights 33, 34 and 33 end at 33,
    // 67 and 100, and the position is read as 32, 66 and 100.
    std::vector<int32_t> zero(w.in.size(), 0);
    ASSERT_TRUE(proxy.SetStageLengths(zero.data(), static_cast<int32_t>(zero.size())));
    int32_t end = 0;
    for (size_t i = 0; i < w.out.size(); ++i) {
        SCOPED_TRACE(i);
        end += w.out[i];
        proxy.Step(0);
        // The position rests on the last even value short of the stage's end.
        EXPECT_EQ(proxy.PercentShown(), std::min(100, end % 2 ? end - 1 : end));
        if (i + 1 < w.out.size())
            proxy.NextStage();
    }
}

// Seven equal weights come out as 14 and 15 in turn and add up to 101, which is why the expected
// position is capped at 100.
INSTANTIATE_TEST_SUITE_P(Table, StageWeights,
                         ::testing::Values(Weights{{50, 50}, {50, 50}}, Weights{{1, 1, 1}, {33, 34, 33}},
                                           Weights{{2, 1}, {67, 33}},
                                           Weights{{1, 1, 1, 1, 1, 1, 1}, {14, 15, 14, 15, 14, 15, 14}},
                                           Weights{{10, 20, 70}, {10, 20, 70}}));

// Half of the bar in 4 steps makes one step worth 12.5.
TEST_F(Proxy, StepsAnimateInTwosAndLagByOne)
{
    const int32_t halves[] = {50, 50};
    ASSERT_TRUE(proxy.SetStages(halves, 2));
    record.values.clear();
    proxy.SetCurrentStageLength(4);
    EXPECT_TRUE(proxy.Step(1));
    // 12.5 rounds to 13: the bar shows up to 10 and the position is 12.
    EXPECT_EQ(record.values, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(proxy.PercentShown(), 12);
    // A target less than 2 ahead does not move the bar.
    proxy.SetCurrentStageLength(100);
    proxy.Step(0);
    EXPECT_EQ(proxy.PercentShown(), 12);
}

// Stages count from 0, so 1 is the last of two. A further NextStage() keeps that index but runs
// the stage to its end, where the bar lags at 98 until Finish().
TEST_F(Proxy, NextStageInTheLastStageStopsShortOfOneHundred)
{
    const int32_t halves[] = {50, 50};
    proxy.SetStages(halves, 2);
    proxy.NextStage();
    EXPECT_EQ(proxy.CurrentStage(), 1);
    proxy.NextStage();
    EXPECT_EQ(proxy.CurrentStage(), 1);
    EXPECT_EQ(bar.value(), 98);
    proxy.Finish();
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(proxy.LastValue(), 100);
    record.values.clear();
    proxy.Finish();
    EXPECT_EQ(bar.value(), 100);
    // The second Finish() sets the value the bar already has, so no change is signalled.
    EXPECT_TRUE(record.values.empty());
}

TEST_F(Proxy, NeverShowsOneHundredBeforeFinish)
{
    const int32_t one[] = {1};
    proxy.SetStages(one, 1);
    proxy.SetCurrentStageLength(3);
    // Ten steps in a stage of three: the seven beyond its length must not push the bar to 100
    // either.
    for (int i = 0; i < 10; ++i)
        proxy.Step(1);
    EXPECT_LT(*std::max_element(record.values.begin(), record.values.end()), 100);
    proxy.Finish();
    EXPECT_EQ(record.values.back(), 100);
}

// A null array, or a count of zero or less, is refused with false. Step() still returns true with
// no stages set, as its result tells whether to go on, not whether anything moved.
TEST_F(Proxy, BadStagesChangeNothing)
{
    const int32_t halves[] = {50, 50};
    EXPECT_FALSE(proxy.SetStages(nullptr, 2));
    EXPECT_FALSE(proxy.SetStages(halves, 0));
    EXPECT_FALSE(proxy.SetStageLengths(nullptr, 1));
    EXPECT_FALSE(proxy.SetStageLengths(halves, -1));
    // Unconfigured: steps and stages move nothing and read nothing.
    EXPECT_TRUE(proxy.Step(5));
    EXPECT_TRUE(proxy.SetCurrentStageLength(4));
    EXPECT_EQ(proxy.PercentShown(), 0);
}

TEST_F(Proxy, FewerLengthsThanStagesCountAsStagesWithoutSteps)
{
    const int32_t stages[] = {25, 25, 50};
    const int32_t lengths[] = {10};
    proxy.SetStages(stages, 3);
    proxy.SetStageLengths(lengths, 1);
    proxy.NextStage();
    proxy.NextStage();
    // Only the first stage was given a length, so the third has none and a single step takes it to
    // its end.
    proxy.Step(1);
    EXPECT_EQ(proxy.PercentShown(), 100);
    EXPECT_EQ(bar.value(), 98);
}

TEST_F(Proxy, LengthsAloneBecomeTheWeights)
{
    const int32_t lengths[] = {1, 3};
    proxy.SetStageLengths(lengths, 2);
    // Lengths 1 and 3 give weights 25 and 75. One step completes the first stage at 25, and the
    // position rests on the even value below, 24.
    proxy.Step(1);
    EXPECT_EQ(proxy.PercentShown(), 24);
}

// False from Step() or NextStage() tells the caller to stop. Reset() clears the cancel and the
// flag together, after which steps are accepted again.
TEST_F(Proxy, CancelHoldsUntilReset)
{
    const int32_t one[] = {1};
    proxy.SetStages(one, 1);
    proxy.SetFlag(true);
    proxy.SetCancelled(true);
    EXPECT_TRUE(proxy.IsCancelled());
    EXPECT_FALSE(proxy.Step(1));
    EXPECT_FALSE(proxy.NextStage());
    proxy.Reset();
    EXPECT_FALSE(proxy.IsCancelled());
    EXPECT_FALSE(proxy.GetFlag());
    EXPECT_TRUE(proxy.Step(1));
    EXPECT_TRUE(proxy.Notify(7));
}

TEST_F(Proxy, ResetClearsTheBar)
{
    const int32_t one[] = {1};
    proxy.SetStages(one, 1);
    // Moves the bar up first, so that Reset() has something to clear.
    proxy.NextStage();
    proxy.Reset();
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(proxy.PercentShown(), 0);
    EXPECT_EQ(proxy.LastValue(), 0);
}

TEST(ProxyThreads, AWorkerDrivesTheBarThroughTheGuiLoop)
{
    QProgressBar bar;
    BarRecord record(bar);
    GuiProgressProxy proxy(&bar, QApplication::instance());
    // Written by the worker and read by the GUI thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const int32_t stages[] = {30, 70};
        proxy.SetStages(stages, 2);
        proxy.SetCurrentStageLength(200);
        for (int i = 0; i < 200; ++i)
            proxy.Step(1);
        proxy.NextStage();
        proxy.SetCurrentStageLength(50);
        for (int i = 0; i < 50; ++i)
            proxy.Step(1);
        proxy.Finish();
        done = true;
    });
    // Changes may still be queued when the worker is done, so the loop waits for the bar as well,
    // for about five seconds at most.
    for (int i = 0; i < 500 && !(done && bar.value() == 100); ++i)
        QTest::qWait(10);
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_FALSE(record.values.empty());
    // The bar must never step back, even though its changes come from another thread.
    EXPECT_TRUE(std::is_sorted(record.values.begin(), record.values.end()));
    EXPECT_EQ(record.values.back(), 100);
    EXPECT_EQ(bar.value(), 100);
}

TEST(ProxyThreads, ABarGoneBeforeTheQueuedChangeIsLeftAlone)
{
    auto* bar = new QProgressBar;
    GuiProgressProxy proxy(bar, QApplication::instance());
    std::thread worker([&] {
        const int32_t one[] = {1};
        proxy.SetStages(one, 1);
        proxy.NextStage();
    });
    // The order matters: join() runs no events, so the worker's changes are still queued when the
    // bar is deleted, and processEvents() then delivers them without it.
    worker.join();
    delete bar;
    QCoreApplication::processEvents();
    // The proxy keeps the last value itself, so it can be read after the bar is gone.
    EXPECT_EQ(proxy.LastValue(), 98);
}

} // namespace
