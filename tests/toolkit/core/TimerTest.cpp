#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestApp.h"
#include "toolkit/core/Timer.h"

using namespace tk;

namespace {

class TimerTest : public HeadlessTest {
protected:
    // A timer whose handler records the clock and the due time of each tick.
    TTimer* MakeTimer(std::uint32_t interval)
    {
        auto* t = new TTimer(app.get());
        t->SetInterval(interval);
        t->SetOnTimer([this](TObject*) {
            fired.push_back(Tick());
            dues.push_back(*Application->RunningTimerDue());
        });
        return t;
    }
    std::vector<std::uint32_t> fired;
    std::vector<std::uint32_t> dues;
};

}  // namespace

TEST_F(TimerTest, EnablingStartsACountdownOfOneInterval)
{
    TTimer* t = MakeTimer(100);
    t->SetEnabled(false);
    headless::RunFor(30);
    const std::uint32_t start = Tick();
    t->SetEnabled(true);
    headless::RunFor(250);
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{start + 100, start + 200}));
}

TEST_F(TimerTest, ChangedIntervalRestartsUnchangedDoesNot)
{
    TTimer* t = MakeTimer(100);
    const std::uint32_t start = Tick();
    headless::RunFor(60);
    t->SetInterval(100);  // unchanged: the countdown goes on
    headless::RunFor(60);
    ASSERT_EQ(fired, (std::vector<std::uint32_t>{start + 100}));
    t->SetInterval(50);  // changed: the next tick is one new interval from now
    const std::uint32_t change = Tick();
    headless::RunFor(60);
    EXPECT_EQ(fired.back(), change + 50);
}

TEST_F(TimerTest, EnablingAnEnabledTimerChangesNothing)
{
    TTimer* t = MakeTimer(100);
    const std::uint32_t start = Tick();
    headless::RunFor(70);
    t->SetEnabled(true);
    headless::RunFor(40);
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{start + 100}));
}

TEST_F(TimerTest, AttachingAHandlerStartsTheCountdown)
{
    auto* t = new TTimer(app.get());
    t->SetInterval(100);
    headless::RunFor(500);
    EXPECT_FALSE(t->IsActive());
    const std::uint32_t start = Tick();
    t->SetOnTimer([this](TObject*) { fired.push_back(Tick()); });
    headless::RunFor(100);
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{start + 100}));
}

TEST_F(TimerTest, LateLoopFiresOnceAndKeepsTheGrid)
{
    MakeTimer(100);
    const std::uint32_t start = Tick();
    // The loop is held up for 350 ms (a long handler elsewhere): three ticks are missed.
    headless::Get().tick += 350;
    headless::RunFor(0);
    headless::RunFor(100);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], start + 350);
    EXPECT_EQ(dues[0], start + 100);   // the tick knows when it was due
    EXPECT_EQ(fired[1], start + 400);  // and the next one keeps the grid
    EXPECT_EQ(dues[1], start + 400);
}

TEST_F(TimerTest, NoDriftOverManyTicks)
{
    MakeTimer(7);
    const std::uint32_t start = Tick();
    // Every reading of the clock lets 1 ms pass, so every handler runs late.
    headless::Get().advancePerRead = 1;
    headless::RunFor(3000);
    headless::Get().advancePerRead = 0;
    // Every tick was due on the grid start + 7k, however late it ran, and none came twice.
    ASSERT_GT(dues.size(), 300u);
    for (std::size_t i = 0; i < dues.size(); ++i) {
        EXPECT_EQ((dues[i] - start) % 7, 0u) << i;
        if (i > 0) {
            EXPECT_GT(dues[i], dues[i - 1]);
        }
        EXPECT_GE(fired[i], dues[i]);
    }
    EXPECT_GE(dues.back(), start + 3000 - 14);
}

TEST_F(TimerTest, TimersFireInDueOrder)
{
    std::vector<int> order;
    auto* a = new TTimer(app.get());
    a->SetInterval(30);
    a->SetOnTimer([&](TObject*) { order.push_back(30); });
    auto* b = new TTimer(app.get());
    b->SetInterval(20);
    b->SetOnTimer([&](TObject*) { order.push_back(20); });
    headless::Get().tick += 35;
    headless::RunFor(0);
    EXPECT_EQ(order, (std::vector<int>{20, 30}));
}

TEST_F(TimerTest, ManyDueTimersFireInDueOrderThenCreationOrder)
{
    // More timers than the loop gathers on its stack: the order holds past that many too.
    std::vector<int> order;
    const std::uint32_t intervals[] = {30, 20, 30, 10};
    for (int i = 0; i < 40; ++i) {
        auto* t = new TTimer(app.get());
        t->SetInterval(intervals[i % 4]);
        t->SetOnTimer([&order, i](TObject*) { order.push_back(i); });
    }
    headless::Get().tick += 35;
    headless::RunFor(0);
    std::vector<int> expected;
    for (std::uint32_t due : {10u, 20u, 30u})
        for (int i = 0; i < 40; ++i)
            if (intervals[i % 4] == due)
                expected.push_back(i);
    EXPECT_EQ(order, expected);
}

TEST_F(TimerTest, HandlerMayDestroyAnotherDueTimer)
{
    auto* victim = new TTimer(app.get());
    victim->SetInterval(20);
    int victimTicks = 0;
    victim->SetOnTimer([&](TObject*) { ++victimTicks; });
    auto* killer = new TTimer(app.get());
    killer->SetInterval(10);
    killer->SetOnTimer([&](TObject*) {
        delete victim;
        victim = nullptr;
    });
    headless::Get().tick += 25;
    headless::RunFor(0);
    EXPECT_EQ(victimTicks, 0);
    EXPECT_EQ(victim, nullptr);
}

TEST(Clock, DifferencesSurviveWrapAround)
{
    struct Case {
        std::int32_t later, earlier, diff;
    };
    const Case cases[] = {
        {1000, 400, 600},
        {INT32_MIN + 5, INT32_MAX - 4, 10},  // the signed clock wrapped between the readings
        {5, -5, 10},
        {-2147483647 - 1, 2147483647, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockDiff(c.later, c.earlier), c.diff);
}

TEST(Clock, MillisecondClockCountsFromStartupAcrossTickWrap)
{
    headless::Reset();
    headless::Get().tick = 0xFFFFFF00u;
    TApplication local;
    local.Initialize();
    headless::Get().tick += 0x200;  // the system's tick count wraps
    EXPECT_EQ(local.MillisecondClock(), 0x200);
    EXPECT_EQ(local.Now() - 0xFFFFFF00ll, 0x200);
}
