// The swing animation: the rod's position over a swing cycle, ticks that find nothing to show,
// the stretching of the tick interval, and the swing switch.

#include <set>
#include <vector>

#include "tests/control/behaviour/TempaFixture.h"

using namespace tk;

namespace {

class SwingTest : public TempaTest {
protected:
    // Sets the clock to `clock` milliseconds since start-up.
    void At(std::int32_t clock) { headless::Get().tick = 1000u + static_cast<std::uint32_t>(clock); }
};

}  // namespace

// The handlers are called directly at chosen clock readings, so that each tick falls exactly
// where the swing has a known position.
TEST_F(SwingTest, RodIsUprightAtEveryBeatAndAtAnExtremeBetween)
{
    for (const std::int32_t width : {113, 126}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        tempa->SetWidth(width);
        const std::int32_t half = tempa->PositionCount() / 2;
        ASSERT_EQ(half, width == 113 ? 50 : 56);
        tempa->SetBeat(true);  // the next beat restarts the cycle

        const std::int32_t restart = (width - 100) * 1000;  // later for the second width
        At(restart);
        tempa->TimerStrikeTimer(tempa);
        ASSERT_EQ(tempa->SwingStartClock(), restart);

        struct Step {
            std::int32_t since;
            std::int32_t position;
        };
        const Step cycle[] = {
            {0, half},       {250, half + static_cast<std::int32_t>(half * 0.70710678 + 0.5)},
            {500, 2 * half}, {1000, half},
            {1500, 0},       {2000, half}};
        for (const Step& s : cycle) {
            SCOPED_TRACE(testing::Message() << s.since << " ms after the restart");
            const std::int32_t before = tempa->Position();
            At(restart + s.since);
            tempa->TimerBlikTimer(tempa);
            EXPECT_EQ(tempa->Position(), s.position);
            EXPECT_EQ(ShownFrame(), s.position);
            if (s.position != before) {
                EXPECT_EQ(tempa->NextPosition(), 2 * s.position - before);
            }
        }
        // The next beat leaves the cycle alone, the one after restarts it from its own time.
        At(restart + 1000);
        tempa->TimerStrikeTimer(tempa);
        At(restart + 2013);
        tempa->TimerStrikeTimer(tempa);
        At(restart + 2013 + 500);
        tempa->TimerBlikTimer(tempa);
        EXPECT_EQ(tempa->Position(), 2 * half);
    }
}

TEST_F(SwingTest, TickOnAnUnpaintedPositionMovesOnButShowsNothing)
{
    tempa->SetBeat(true);
    At(5000);
    tempa->TimerStrikeTimer(tempa);
    At(5500);
    tempa->TimerBlikTimer(tempa);
    ASSERT_EQ(tempa->Position(), 100);
    ASSERT_EQ(ShownFrame(), 100);

    // Unpaint the store; the pre-renderer starts near 100 and paints only a few frames.
    WithSlowClock([&] { tempa->SetHeight(390); });
    At(6000);
    tempa->TimerBlikTimer(tempa);  // upright: 50
    ASSERT_EQ(tempa->Position(), 50);
    ASSERT_EQ(tempa->FrameDrawn(50), 0);
    const int before = shows;
    At(6250);
    tempa->TimerBlikTimer(tempa);  // on the way left: 15, unpainted as well
    EXPECT_EQ(tempa->Position(), 15);
    EXPECT_EQ(tempa->NextPosition(), 2 * 15 - 50);
    EXPECT_EQ(tempa->FrameDrawn(15), 0);
    EXPECT_EQ(shows, before);
}

TEST_F(SwingTest, TickOnTheSamePositionShowsNothingEvenWhenPaintedSince)
{
    tempa->SetBeat(true);
    At(5000);
    tempa->TimerStrikeTimer(tempa);
    At(5500);
    tempa->TimerBlikTimer(tempa);
    const int before = shows;
    const std::int32_t next = tempa->NextPosition();
    // 5510 ms is still the right extreme.
    At(5510);
    tempa->TimerBlikTimer(tempa);
    EXPECT_EQ(tempa->Position(), 100);
    EXPECT_EQ(tempa->NextPosition(), next);
    EXPECT_EQ(shows, before);
}

// onRead makes every clock reading after the tick's first one see the tick d ms older.
TEST_F(SwingTest, SlowTicksStretchTheIntervalFastOnesBringItBack)
{
    struct Case {
        std::uint32_t interval;  // before the tick
        std::uint32_t tickMs;    // what the tick takes
        std::uint32_t expected;
    };
    const Case cases[] = {
        {40, 0, 40}, {40, 9, 40},  {40, 10, 40}, {40, 11, 44}, {40, 15, 60},
        {60, 9, 40}, {60, 10, 40}, {60, 15, 60}, {60, 16, 64}, {100, 2, 40},
    };
    std::uint32_t start = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms, a tick of " << c.tickMs << " ms");
        tempa->TimerBlik()->SetInterval(c.interval);
        start += 1000;
        headless::Get().tick = start;
        int reads = 0;
        headless::Get().onRead = [&] {
            if (reads++ > 0)
                headless::Get().tick = start + c.tickMs;
        };
        tempa->TimerBlikTimer(tempa);
        headless::Get().onRead = nullptr;
        EXPECT_EQ(tempa->TimerBlik()->GetInterval(), c.expected);
    }
}

TEST_F(SwingTest, StretchedIntervalDelaysTheNextTick)
{
    std::vector<std::uint32_t> ticks;
    tempa->TimerBlik()->SetOnTimer([&](TObject* sender) {
        ticks.push_back(Tick());
        const std::uint32_t start = Tick();
        int reads = 0;
        // The second tick takes 15 ms; the others take no time.
        const bool slow = ticks.size() == 2;
        headless::Get().onRead = [&, start, slow] {
            if (slow && reads++ > 0)
                headless::Get().tick = start + 15;
        };
        tempa->TimerBlikTimer(sender);
        headless::Get().onRead = nullptr;
    });
    headless::RunFor(200);
    // Re-attaching restarted the countdown at 1000: ticks at 1040 and 1080; the slow one ends
    // at 1095 with 60 ms, then the fast one brings 40 ms back.
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 1040u);
    EXPECT_EQ(ticks[1], 1080u);
    EXPECT_EQ(ticks[2], 1155u);
    EXPECT_EQ(ticks[3], 1195u);
}

TEST_F(SwingTest, SwingOffWhileBeatingShowsTheUprightRodPaintedOnDemand)
{
    WithSlowClock([&] { tempa->SetHeight(390); });
    const std::int32_t mid = tempa->PositionCount() / 2;
    ASSERT_EQ(tempa->FrameDrawn(mid), 0);
    tempa->SetRunTempa(false);
    EXPECT_EQ(tempa->FrameDrawn(mid), 1);
    EXPECT_EQ(ShownFrame(), mid);
    EXPECT_FALSE(tempa->TimerBlik()->IsActive());
    EXPECT_TRUE(tempa->SwingRestart());

    const int before = shows;
    headless::RunFor(3000);
    EXPECT_EQ(headless::Get().sounds.size(), 3u);
    EXPECT_EQ(shows, before);
    EXPECT_EQ(ShownFrame(), mid);
}

TEST_F(SwingTest, SwingOnWhileStoppedSwingsSilently)
{
    int strikes = 0;
    tempa->OnTempaStrike = [&](TObject*) { ++strikes; };
    tempa->SetBeat(false);
    tempa->SetRunTempa(true);
    EXPECT_TRUE(tempa->TimerBlik()->IsActive());
    EXPECT_FALSE(tempa->TimerStrike()->IsActive());

    std::set<std::int32_t> seen;
    for (int k = 0; k < 50; ++k) {
        headless::RunFor(40);
        seen.insert(ShownFrame());
    }
    EXPECT_TRUE(headless::Get().sounds.empty());
    EXPECT_EQ(strikes, 0);
    // Two seconds at 60 per minute is one full swing: both extremes and the middle.
    EXPECT_TRUE(seen.count(0));
    EXPECT_TRUE(seen.count(100));
    EXPECT_GT(seen.size(), 20u);
}

// The rod far right in the widest store predicts a position beyond three times the count of a
// much narrower one. One resize to that size must not leave the store unpainted: within a second
// every frame of the new store is painted and the swing shows them.
TEST_F(SwingTest, NarrowingWhileTheRodLeansRightSwingsInTheNewStore)
{
    struct Case {
        std::int32_t width, height;
    };
    // 126 x 411 is the layout's size; 360 is the widest whose count 347 still lies below a
    // third of the prediction.
    for (const Case c : {Case{126, 411}, Case{213, 300}, Case{360, 560}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        tempa->SetHeight(560);
        tempa->SetWidth(1110);
        ASSERT_EQ(tempa->PositionCount(), 1097);
        tempa->SetBeat(true);
        const std::int32_t restart = static_cast<std::int32_t>(Tick() - 1000u) + 1000;  // in a second
        At(restart);
        tempa->TimerStrikeTimer(tempa);
        for (const std::int32_t since : {440, 470}) {
            At(restart + since);
            tempa->TimerBlikTimer(tempa);
        }
        ASSERT_GT(tempa->NextPosition(), 3 * (c.width - 13));

        tempa->SetBounds(0, 0, c.width, c.height);
        ASSERT_EQ(tempa->GetWidth(), c.width);
        ASSERT_EQ(tempa->GetHeight(), c.height);
        headless::RunFor(1000);
        EXPECT_EQ(CountDrawn(), tempa->PositionCount() + 1);
        EXPECT_GE(ShownFrame(), 0);
        EXPECT_TRUE(StoreConsistent(*tempa));
    }
}
