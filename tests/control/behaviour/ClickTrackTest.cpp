// The beat's click as the sound device gets it: the control's click track tells the backend
// every change of the beat timer's grid and of the sound switch, and a click engine fed that way
// plays the beats on the timer's grid whether or not the event loop keeps up.

#include <vector>

#include "audio/ClickEngine.h"
#include "tests/control/behaviour/TempaFixture.h"

using namespace tk;

namespace {

const backend::ClickTrack& LastTrack()
{
    const auto& tracks = headless::Get().tracks;
    EXPECT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back().name, "KLIC5");
    return tracks.back().track;
}

std::uint32_t NextDue(const TTimer* timer)
{
    return static_cast<std::uint32_t>(timer->NextDue());
}

}  // namespace

TEST_F(TempaTest, ClickTrackTellsEveryChangeOfTheBeatAndTheSound)
{
    const TTimer* beat = tempa->TimerStrike();
    EXPECT_TRUE(LastTrack().running);
    EXPECT_TRUE(LastTrack().sound);
    EXPECT_EQ(LastTrack().intervalMs, 1000u);
    EXPECT_EQ(LastTrack().firstDueTick, NextDue(beat));

    headless::RunFor(300);
    tempa->SetFrequency(120.0f);  // a new interval restarts the countdown: a new grid
    EXPECT_EQ(LastTrack().intervalMs, 500u);
    EXPECT_EQ(LastTrack().firstDueTick, headless::Get().tick + 500);

    const std::uint32_t grid = LastTrack().firstDueTick;
    tempa->SetSoundOfImpact(false);  // the grid stays, the beats go silent
    EXPECT_FALSE(LastTrack().sound);
    EXPECT_TRUE(LastTrack().running);
    EXPECT_EQ(LastTrack().firstDueTick, grid);

    tempa->SetBeat(false);
    EXPECT_FALSE(LastTrack().running);
    headless::RunFor(170);
    tempa->SetBeat(true);
    EXPECT_TRUE(LastTrack().running);
    EXPECT_EQ(LastTrack().firstDueTick, headless::Get().tick + 500);

    // Told nothing while the beat simply runs on.
    const std::size_t told = headless::Get().tracks.size();
    headless::RunFor(3000);
    EXPECT_EQ(headless::Get().tracks.size(), told);
}

TEST_F(TempaTest, TheBeatHandlersClickRequestIsTheTracksOwn)
{
    headless::Get().sounds.clear();
    headless::RunFor(2500);
    ASSERT_EQ(headless::Get().sounds.size(), 2u);
    for (const auto& s : headless::Get().sounds)
        EXPECT_TRUE(s.onTrack);
}

// A click engine behind the headless backend, rendered one 1024-frame buffer at a time as the
// clock moves, with the millisecond clock as the device's clock.
TEST_F(TempaTest, TheDevicePlaysEveryBeatOnTheGridEvenWhileTheLoopIsHeld)
{
    const std::vector<std::int16_t> click{30000, -20000, 10000};
    TClickEngine engine(click, 0);
    engine.DeviceStarted(0);
    headless::Get().engine = &engine;
    tempa->SetFrequency(240.0f);  // 250 ms, and the track reaches the engine
    std::vector<std::int16_t> played;
    std::vector<std::int16_t> buffer(1024);
    double deviceMs = headless::Get().tick;
    auto render = [&](double untilMs) {
        for (; deviceMs < untilMs; deviceMs += 1024 / 48.0) {
            engine.Render(buffer, static_cast<std::uint32_t>(deviceMs),
                          deviceMs - static_cast<std::uint32_t>(deviceMs));
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
    };
    const std::uint32_t start = headless::Get().tick;
    // Two seconds with the loop running, then three with the GUI thread held, then two more.
    for (int step = 0; step < 100; ++step) {
        headless::RunFor(20);
        render(headless::Get().tick);
    }
    headless::Get().tick += 3000;
    render(headless::Get().tick);
    for (int step = 0; step < 100; ++step) {
        headless::RunFor(20);
        render(headless::Get().tick);
    }
    std::vector<std::size_t> onsets;
    for (std::size_t i = 0; i < played.size(); ++i) {
        if (played[i] == 30000)
            onsets.push_back(i);
    }
    const std::uint32_t elapsed = headless::Get().tick - start;
    EXPECT_GE(onsets.size(), elapsed / 250 - 2);
    for (std::size_t k = 1; k < onsets.size(); ++k)
        EXPECT_EQ(onsets[k] - onsets[k - 1], 250u * 48) << "click " << k;
    headless::Get().engine = nullptr;
}
