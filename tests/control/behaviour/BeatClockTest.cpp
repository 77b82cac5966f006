// The beat clock: tempo to interval, the countdown, the beats with their clicks and events,
// design mode, and starting and stopping.

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/control/behaviour/TempaFixture.h"

using namespace tk;

namespace {

std::vector<std::uint32_t> SoundTicks()
{
    std::vector<std::uint32_t> ticks;
    for (const auto& s : headless::Get().sounds) {
        EXPECT_EQ(s.name, "KLIC5");
        ticks.push_back(s.dueTick);
    }
    return ticks;
}

}  // namespace

TEST_F(TempaTest, TempoGivesTruncatedIntervalAndReadsBackTheEffectiveTempo)
{
    struct Case {
        float value;
        std::uint32_t interval;
        double readBack;
    };
    const Case cases[] = {
        {60.0f, 1000, 60.0},     {7.0f, 8571, 7.00035},   {13.0f, 4615, 13.00108}, {99.0f, 606, 99.0099},
        {333.0f, 180, 333.3333}, {450.0f, 133, 451.1278}, {490.0f, 122, 491.8033}, {249.0f, 240, 250.0},
        {499.0f, 120, 500.0},    {600.0f, 120, 500.0},    {0.5f, 120000, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.value);
        tempa->SetFrequency(c.value);
        EXPECT_EQ(tempa->TimerStrike()->GetInterval(), c.interval);
        EXPECT_EQ(tempa->GetFrequency(), static_cast<float>(60000.0L / c.interval));
        EXPECT_NEAR(tempa->GetFrequency(), c.readBack, 5e-5 * c.readBack);
        // The weight stands at the effective tempo rounded.
        EXPECT_EQ(tempa->Painter()->GetWeightPos(), static_cast<std::int32_t>(tempa->GetFrequency() + 0.5f));
    }
}

// A saved tempo is the effective tempo of its interval; setting it again must give the same
// interval, or the tempo would creep down at every start. Plain truncation of 60000 / tempo
// gives one less for about half the intervals, because the float lies just above the quotient.
TEST_F(TempaTest, EffectiveTempoOfEveryIntervalGivesThatIntervalBack)
{
    // Without a store the weight moves do not repaint, which keeps the sweep quick.
    tempa->Delete_Bitmat_arau();
    int plainTruncationWouldMiss = 0;
    for (std::uint32_t i = 120; i <= 60000; ++i) {
        const float tempo = static_cast<float>(60000.0L / i);
        tempa->SetFrequency(tempo);
        ASSERT_EQ(tempa->TimerStrike()->GetInterval(), i) << "tempo " << tempo;
        ASSERT_EQ(tempa->GetFrequency(), tempo);
        if (static_cast<std::uint32_t>(60000.0L / static_cast<long double>(tempo)) != i)
            ++plainTruncationWouldMiss;
    }
    // The sweep does cover the inputs that needed the mend.
    EXPECT_GT(plainTruncationWouldMiss, 10000);
}

TEST_F(TempaTest, EveryOtherTempoGivesThePlainTruncatedInterval)
{
    tempa->Delete_Bitmat_arau();
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> tempos(0.5f, 600.0f);
    int checked = 0;
    for (int k = 0; k < 4000; ++k) {
        const float v = tempos(random);
        if (!(v > 0.5f && v < 600.0f))
            continue;
        const long double clamped = v > 500.0f ? 500.0L : static_cast<long double>(v);
        const auto expected = static_cast<std::uint32_t>(60000.0L / clamped);
        // The exact effective tempo of the next interval belongs to the sweep above.
        if (static_cast<float>(60000.0L / (expected + 1)) == v)
            continue;
        tempa->SetFrequency(v);
        ASSERT_EQ(tempa->TimerStrike()->GetInterval(), expected) << "tempo " << v;
        ++checked;
    }
    EXPECT_GT(checked, 3900);
}

TEST_F(TempaTest, BadTemposLeaveAPositiveFiniteInterval)
{
    const float bad[] = {0.0f,
                         -0.0f,
                         -1.0f,
                         -600.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::denorm_min(),
                         FLT_MIN,
                         1e-30f,
                         1e30f,
                         FLT_MAX};
    for (const float v : bad) {
        SCOPED_TRACE(testing::Message() << "tempo " << v);
        tempa->SetFrequency(60.0f);
        tempa->SetFrequency(v);
        const std::uint32_t interval = tempa->TimerStrike()->GetInterval();
        EXPECT_GT(interval, 0u);
        EXPECT_LE(interval, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(std::isfinite(tempa->GetFrequency()));
        EXPECT_GT(tempa->GetFrequency(), 0.0f);
        EXPECT_TRUE(StoreConsistent(*tempa));
        // A tempo that is not a positive number keeps the clock as it was.
        if (!(v > 0.0f)) {
            EXPECT_EQ(interval, 1000u);
            EXPECT_EQ(tempa->GetFrequency(), 60.0f);
        }
        if (v > 500.0f) {
            EXPECT_EQ(interval, 120u);
        }
    }
    // The clock still beats after a bad value.
    tempa->SetFrequency(60.0f);
    tempa->SetFrequency(std::numeric_limits<float>::quiet_NaN());
    headless::RunFor(2000);
    EXPECT_EQ(SoundTicks().size(), 2u);
}

TEST_F(TempaTest, SameIntervalKeepsTheCountdownAnotherRestartsIt)
{
    // Constructed at tick 1000 with 1000 ms: the first beat is due at 2000.
    headless::RunFor(700);
    tempa->SetFrequency(59.99f);  // 1000.17 ms, truncated: the same interval
    EXPECT_EQ(tempa->GetFrequency(), 60.0f);
    headless::RunFor(300);
    EXPECT_EQ(SoundTicks(), (std::vector<std::uint32_t>{2000}));

    headless::RunFor(200);
    tempa->SetFrequency(120.0f);  // 500 ms, counted from now
    headless::RunFor(1100);
    EXPECT_EQ(SoundTicks(), (std::vector<std::uint32_t>{2000, 2700, 3200}));
}

TEST_F(TempaTest, EveryBeatClicksAtItsDueTickAndFiresTheEventOnce)
{
    std::vector<TObject*> senders;
    std::vector<std::uint32_t> at;
    tempa->OnTempaStrike = [&](TObject* sender) {
        senders.push_back(sender);
        at.push_back(Tick());
    };
    headless::RunFor(5000);
    const std::vector<std::uint32_t> beats{2000, 3000, 4000, 5000, 6000};
    EXPECT_EQ(SoundTicks(), beats);
    EXPECT_EQ(at, beats);
    EXPECT_EQ(senders, std::vector<TObject*>(5, tempa));
}

TEST_F(TempaTest, SoundSwitchTakesEffectFromTheNextBeat)
{
    int strikes = 0;
    tempa->OnTempaStrike = [&](TObject*) { ++strikes; };
    headless::RunFor(1500);
    tempa->SetSoundOfImpact(false);
    headless::RunFor(2000);
    tempa->SetSoundOfImpact(true);
    headless::RunFor(1000);
    EXPECT_EQ(SoundTicks(), (std::vector<std::uint32_t>{2000, 5000}));
    EXPECT_EQ(strikes, 4);
}

TEST_F(TempaTest, DesignModeBeatsRestartTheSwingButMakeNoSoundAndNoEvent)
{
    int strikes = 0;
    tempa->OnTempaStrike = [&](TObject*) { ++strikes; };
    tempa->SetDesigning(true);
    tempa->SetBeat(true);  // the next beat restarts the swing
    struct Step {
        bool restartAfter;
        std::int32_t startClock;  // milliseconds since start-up
    };
    // Beats at clock 1000, 2000, 3000, 4000: every second one restarts, from the first on.
    const Step steps[] = {{false, 1000}, {true, 1000}, {false, 3000}, {true, 3000}};
    for (const Step& s : steps) {
        headless::RunFor(1000);
        EXPECT_EQ(tempa->SwingRestart(), s.restartAfter);
        EXPECT_EQ(tempa->SwingStartClock(), s.startClock);
    }
    EXPECT_TRUE(headless::Get().sounds.empty());
    EXPECT_EQ(strikes, 0);
}

TEST_F(TempaTest, StartingCountsOneFullIntervalAndStartingAgainRestartsNothing)
{
    headless::RunFor(300);
    tempa->SetBeat(false);
    EXPECT_FALSE(tempa->GetBeat());
    EXPECT_FALSE(tempa->TimerStrike()->IsActive());
    EXPECT_FALSE(tempa->TimerBlik()->IsActive());
    headless::RunFor(2000);
    EXPECT_TRUE(headless::Get().sounds.empty());

    tempa->SetBeat(true);  // at tick 3300
    EXPECT_TRUE(tempa->SwingRestart());
    EXPECT_TRUE(tempa->TimerBlik()->IsActive());
    headless::RunFor(999);
    EXPECT_TRUE(headless::Get().sounds.empty());
    headless::RunFor(1);
    EXPECT_EQ(SoundTicks(), (std::vector<std::uint32_t>{4300}));

    // Running: SetBeat(true) keeps the countdown and only asks for a swing restart.
    headless::RunFor(400);
    ASSERT_FALSE(tempa->SwingRestart());
    const auto due = tempa->TimerStrike()->NextDue();
    tempa->SetBeat(true);
    EXPECT_EQ(tempa->TimerStrike()->NextDue(), due);
    EXPECT_TRUE(tempa->SwingRestart());
    headless::RunFor(600);
    EXPECT_EQ(SoundTicks(), (std::vector<std::uint32_t>{4300, 5300}));
}

TEST_F(TempaTest, StartingWithTheSwingOffLeavesTheAnimationStopped)
{
    tempa->SetRunTempa(false);
    tempa->SetBeat(false);
    tempa->SetBeat(true);
    EXPECT_FALSE(tempa->TimerBlik()->IsActive());
    EXPECT_TRUE(tempa->TimerStrike()->IsActive());
}

TEST_F(TempaTest, StoppingTwiceShowsTheRestFrameAgainPaintingItFirst)
{
    const std::int32_t mid = tempa->PositionCount() / 2;
    tempa->SetBeat(false);
    EXPECT_EQ(ShownFrame(), mid);
    const int afterFirst = shows;

    // A weight move unpaints every frame; the slow clock keeps the pre-renderer from painting
    // the rest frame again (it starts at position -1 and stops after a few).
    WithSlowClock([&] { tempa->SetFrequency(120.0f); });
    ASSERT_EQ(tempa->FrameDrawn(mid), 0);
    tempa->SetBeat(false);
    EXPECT_EQ(tempa->FrameDrawn(mid), 1);
    EXPECT_EQ(ShownFrame(), mid);
    EXPECT_EQ(shows, afterFirst + 1);
    EXPECT_FALSE(tempa->GetBeat());
    EXPECT_FALSE(tempa->TimerStrike()->GetEnabled());
}
