// Tap tempo: series of taps and the tempos they give, the six-tap window, the pause that starts
// a new series; and the T key in the running program.

#include <string>
#include <vector>

#include "app/TTapTempo.h"
#include "tests/app/FormTempaFixture.h"

namespace {

struct TapSeries {
    const char* name;
    std::vector<std::int32_t> taps;    // millisecond-clock readings
    std::vector<std::int32_t> tempos;  // what each tap returns; 0: no tempo
};

const TapSeries TapTable[] = {
    {"one tap gives no tempo", {1000}, {0}},
    {"two taps 500 ms apart", {1000, 1500}, {0, 120}},
    {"four taps 500 ms apart", {0, 500, 1000, 1500}, {0, 120, 120, 120}},
    {"the mean of uneven intervals, truncated", {0, 400, 1000}, {0, 150, 120}},
    {"60000 x 2 / 1001 truncates to 119", {0, 500, 1001}, {0, 120, 119}},
    {"a tap 2000 ms after the last one goes on with the series", {0, 1000, 3000}, {0, 60, 40}},
    {"a pause over 2000 ms starts a new series", {0, 500, 2501, 3001}, {0, 120, 0, 120}},
    {"the slowest series", {0, 2000}, {0, 30}},
    {"only the last six taps count",
     {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000},
     {0, 60, 80, 90, 96, 100, 120, 120}},
    {"a tap in the same millisecond is the same tap", {0, 500, 500, 1000}, {0, 120, 0, 120}},
    {"taps faster than 500 per minute give their own tempo", {0, 100, 200}, {0, 600, 600}},
    {"the clock wrapping between taps", {2147483400, -2147483396, -2147482896}, {0, 120, 120}},
    {"a clock reading before the last tap starts a new series", {5000, 5500, 4000, 4600}, {0, 120, 0, 100}},
};

}  // namespace

TEST(TapTempo, EachSeriesOfTapsGivesItsTempos)
{
    for (const TapSeries& s : TapTable) {
        SCOPED_TRACE(s.name);
        TTapTempo tap;
        std::vector<std::int32_t> got;
        for (const std::int32_t t : s.taps)
            got.push_back(tap.Tap(t));
        EXPECT_EQ(got, s.tempos);
        EXPECT_LE(tap.Count(), TTapTempo::MaxTaps);
    }
}

class TapTempoKeyTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        Create().Show();
    }

    // Taps T `count` times, `gapMs` apart on the program's clock.
    static void TapT(int count, std::uint32_t gapMs)
    {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                headless::RunFor(gapMs);
            headless::KeyDown('T');
            headless::Pump();
        }
    }
};

TEST_F(TapTempoKeyTest, FourTaps500MsApartSet120AndShowItAtOnceWithTheBeatRunning)
{
    TFormTempa& f = *FormTempa;
    TapT(1, 0);
    EXPECT_EQ(f.GetCaption(), "60/min");
    TapT(3, 500);
    EXPECT_EQ(f.GetCaption(), "120/min");
    EXPECT_EQ(app->GetTitle(), "Metronome 120/min");
    EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), 500u);
    EXPECT_TRUE(f.Tempa->GetBeat());
    EXPECT_TRUE(f.Tempa->TimerStrike()->GetEnabled());
}

TEST_F(TapTempoKeyTest, APauseStartsANewSeriesAndTapsAreKeptWithin1To500)
{
    TFormTempa& f = *FormTempa;
    TapT(3, 750);
    EXPECT_EQ(f.GetCaption(), "80/min");
    // After a pause the first tap changes nothing, the second sets the tempo of the new series.
    headless::RunFor(2001);
    TapT(1, 0);
    EXPECT_EQ(f.GetCaption(), "80/min");
    headless::RunFor(100);
    TapT(1, 0);
    EXPECT_EQ(f.GetCaption(), "500/min");
    EXPECT_EQ(f.Tempa->TimerStrike()->GetInterval(), 120u);
}
