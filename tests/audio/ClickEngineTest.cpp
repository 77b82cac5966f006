// The click engine against fake audio devices whose clocks run steady, fast or slow, whose
// callbacks come in bursts or wake up late, and whose clock jumps; with a GUI thread that only
// says what changed.

#include "audio/ClickEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using tk::TClickEngine;

constexpr std::int16_t Loud = 30000;
constexpr std::int64_t LatencyFrames = 2880;  // 60 ms

// A click whose first sample is loud, so that its onset in the output is its start frame.
const std::vector<std::int16_t>& TestClick()
{
    static const std::vector<std::int16_t> click{Loud, -20000, 10000, -5000, 2000, -1000};
    return click;
}

// The accent: as long, told apart by its first sample.
constexpr std::int16_t AccentLoud = 31000;
const std::vector<std::int16_t>& TestAccent()
{
    static const std::vector<std::int16_t> accent{AccentLoud, -25000, 12000, -6000, 3000, -1500};
    return accent;
}

struct TDevice {
    double RateRatio = 1.0;   // device frames per real millisecond / 48
    int BufferFrames = 1024;  // frames per callback
    double JitterMs = 0.0;    // each callback wakes up late by up to this, uniformly
    bool Bursty = false;      // callbacks come two at once, then none for two periods' time
};

// Runs a fake device in real time (milliseconds, as doubles) beside a script of GUI actions,
// and records what the device plays. The millisecond clock reads `TickBase` + whole ms.
class TDeviceRun {
public:
    static constexpr std::uint32_t TickBase = 5000;

    explicit TDeviceRun(const TDevice& device, unsigned seed = 1,
                        std::span<const std::int16_t> accent = TestAccent())
        : FDevice(device), FEngine(TestClick(), LatencyFrames, accent), FRandom(seed)
    {
        FEngine.DeviceStarted(LatencyFrames);
    }

    TClickEngine& Engine() { return FEngine; }
    static std::uint32_t Tick(double ms) { return TickBase + static_cast<std::uint32_t>(std::floor(ms)); }

    // Schedules a GUI action at real time `ms`.
    void At(double ms, std::function<void(TClickEngine&)> action) { FActions.emplace(ms, std::move(action)); }

    // Plays until real time `endMs`.
    void RunUntil(double endMs)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double period = FDevice.BufferFrames / (48.0 * FDevice.RateRatio);
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(FDevice.BufferFrames));
        while (FNextMs < endMs) {
            double callbackMs = FNextMs + FDevice.JitterMs * unit(FRandom);
            if (FDevice.Bursty) {
                // The first of a pair comes a period late, the second right after it.
                callbackMs =
                    FCallback % 2 == 0 ? FNextMs + period + 0.5 * unit(FRandom) : FLastCallbackMs + 0.01;
            }
            FLastCallbackMs = callbackMs;
            while (!FActions.empty() && FActions.begin()->first <= callbackMs) {
                FActions.begin()->second(FEngine);
                FActions.erase(FActions.begin());
            }
            FEngine.Render(buffer, Tick(callbackMs), callbackMs - std::floor(callbackMs));
            FOutput.insert(FOutput.end(), buffer.begin(), buffer.end());
            FNextMs += period;
            ++FCallback;
        }
    }

    // Frames at which clicks start, of those the device has played by the end of the run (it
    // has been asked for a little more, which it plays later).
    std::vector<std::int64_t> Onsets(double beforeMs = -1) const
    {
        const double end = beforeMs < 0 ? FNextMs : beforeMs;
        std::vector<std::int64_t> onsets;
        for (std::size_t i = 0; i < FOutput.size(); ++i) {
            if (FOutput[i] == Loud && PlayedAt(static_cast<std::int64_t>(i)) < end)
                onsets.push_back(static_cast<std::int64_t>(i));
        }
        return onsets;
    }

    // Every click the device has played, in order: 'A' for the accent, 'c' for the click.
    std::string Bars() const
    {
        std::string bars;
        for (std::size_t i = 0; i < FOutput.size(); ++i) {
            if (PlayedAt(static_cast<std::int64_t>(i)) >= FNextMs)
                break;
            if (FOutput[i] == Loud)
                bars += 'c';
            else if (FOutput[i] == AccentLoud)
                bars += 'A';
        }
        return bars;
    }

    // The frames at which clicks of either kind start, as Bars lists them.
    std::vector<std::int64_t> AllOnsets() const
    {
        std::vector<std::int64_t> onsets;
        for (std::size_t i = 0; i < FOutput.size() && PlayedAt(static_cast<std::int64_t>(i)) < FNextMs; ++i) {
            if (FOutput[i] == Loud || FOutput[i] == AccentLoud)
                onsets.push_back(static_cast<std::int64_t>(i));
        }
        return onsets;
    }

    const std::vector<std::int16_t>& Output() const { return FOutput; }

    // When the device plays frame `frame`, in real milliseconds: it asks for the frame of a
    // callback as that callback's period begins and plays it one latency later.
    double PlayedAt(std::int64_t frame) const
    {
        return static_cast<double>(frame) / (48.0 * FDevice.RateRatio) +
               static_cast<double>(LatencyFrames) / 48.0 / FDevice.RateRatio;
    }

    // Makes the device's clock jump: it plays `ms` of silence that nobody asked for, so every
    // later frame comes that much later.
    void Stall(double ms) { FNextMs += ms; }

private:
    TDevice FDevice;
    TClickEngine FEngine;
    std::mt19937 FRandom;
    std::multimap<double, std::function<void(TClickEngine&)>> FActions;
    std::vector<std::int16_t> FOutput;
    double FNextMs = 0.37;
    double FLastCallbackMs = 0;
    std::uint64_t FCallback = 0;
};

std::vector<std::int64_t> Gaps(const std::vector<std::int64_t>& onsets)
{
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < onsets.size(); ++i)
        gaps.push_back(onsets[i] - onsets[i - 1]);
    return gaps;
}

struct TClockCase {
    const char* Name;
    TDevice Device;
    std::uint32_t IntervalMs;
    int Beats;
    std::int64_t MaxNudge;  // how far one gap may differ from interval x 48 (frames)
    double PhaseMs;         // how far the clicks may sound from their due times
};

void PrintTo(const TClockCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ClickGrid : public testing::TestWithParam<TClockCase> {};

TEST_P(ClickGrid, every_click_lies_whole_intervals_apart_and_sounds_at_its_due_time)
{
    const TClockCase& c = GetParam();
    TDeviceRun run(c.Device);
    const double firstDue = 700;
    run.At(firstDue - c.IntervalMs,
           [&](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(firstDue), c.IntervalMs); });
    run.RunUntil(firstDue + c.IntervalMs * (c.Beats + 1.0));

    const auto onsets = run.Onsets();
    ASSERT_GE(onsets.size(), static_cast<std::size_t>(c.Beats)) << c.Name;
    const auto gaps = Gaps(onsets);
    for (std::size_t k = 0; k < gaps.size(); ++k)
        EXPECT_LE(std::abs(gaps[k] - c.IntervalMs * 48), c.MaxNudge) << c.Name << " gap " << k;
    // Each click sounds at its beat's due time: the first one, and every later one at the same
    // distance from its own, give or take the frames it was nudged by.
    const double phase = run.PlayedAt(onsets[0]) - firstDue;
    EXPECT_LE(std::fabs(phase), c.PhaseMs) << c.Name;
    for (std::size_t k = 1; k < onsets.size(); ++k) {
        const double due = firstDue + static_cast<double>(k) * c.IntervalMs;
        EXPECT_NEAR(run.PlayedAt(onsets[k]) - due, phase, TClickEngine::DeadBandMs + 1.0)
            << c.Name << " click " << k;
    }
    EXPECT_EQ(run.Engine().GetReanchorCount(), 0u)
        << c.Name << " map resyncs " << run.Engine().GetMap().GetResyncCount();
    EXPECT_EQ(run.Engine().GetLateCount(), 0u) << c.Name;
}

// A device that asks for its buffers in bursts (two at once, then a pause) moves the clock map
// while it settles, and so its first clicks by a frame each; its average lateness, which nothing
// can tell from a steady delay, moves the phase.
INSTANTIATE_TEST_SUITE_P(
    FakeDevices, ClickGrid,
    testing::Values(TClockCase{"steady_60", {1.0, 1024}, 1000, 40, 0, 1.0},
                    TClockCase{"steady_500_small_buffers", {1.0, 256}, 120, 300, 0, 1.0},
                    TClockCase{"steady_451_large_buffers", {1.0, 4096}, 133, 300, 0, 1.0},
                    TClockCase{"late_wakeups_137", {1.0, 1024, 8.0}, 437, 100, 0, 6.0},
                    TClockCase{"bursty_server_500", {1.0, 1024, 0.0, true}, 120, 300, 1, 25.0},
                    TClockCase{"fast_15_ppm_60", {1.000015, 1024, 2.0}, 1000, 200, 1, 3.0},
                    TClockCase{"slow_15_ppm_60", {0.999985, 1024, 2.0}, 1000, 200, 1, 3.0},
                    TClockCase{"fast_100_ppm_500", {1.0001, 1024, 2.0}, 120, 900, 1, 3.0}),
    [](const testing::TestParamInfo<TClockCase>& testInfo) { return std::string(testInfo.param.Name); });

// A device whose clock runs off the millisecond clock is followed one frame per click, so the
// spacing never changes by more than a frame, and the clicks stay on their beats for good.
TEST(ClickEngine, a_drifting_device_is_followed_by_one_frame_per_click_without_drifting_apart)
{
    TDeviceRun run({1.0001, 1024, 1.0});  // 100 ppm fast: 5.76 frames a beat at 120 ms
    run.At(10, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(370), 120); });
    run.RunUntil(370 + 120 * 2000.5);
    const auto onsets = run.Onsets();
    ASSERT_EQ(onsets.size(), 2001u);
    for (std::int64_t gap : Gaps(onsets))
        ASSERT_LE(std::abs(gap - 5760), 1);
    EXPECT_GT(run.Engine().GetNudgeCount(), 0u);
    EXPECT_NEAR(run.PlayedAt(onsets.back()), 370 + 120 * 2000.0, TClickEngine::DeadBandMs + 2.0);
}

TEST(ClickEngine, the_first_click_comes_at_the_first_due_time_and_stop_ends_the_clicks_at_once)
{
    TDeviceRun run({1.0, 1024});
    run.At(100, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(100 + 1000), 1000); });
    // Stopped between the third and the fourth beat.
    run.At(3500, [](TClickEngine& e) { e.SetBeat(false, 0, 0); });
    run.RunUntil(6000);
    const auto onsets = run.Onsets();
    ASSERT_EQ(onsets.size(), 3u);
    EXPECT_NEAR(run.PlayedAt(onsets[0]), 1100, 2.0);
}

TEST(ClickEngine, a_held_gui_thread_moves_and_drops_nothing)
{
    // The GUI thread says "started" once and then nothing for a minute.
    TDeviceRun run({1.0, 1024, 3.0});
    run.At(5, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(250), 240); });
    run.RunUntil(250 + 240 * 249.5);
    const auto onsets = run.Onsets();
    ASSERT_EQ(onsets.size(), 250u);
    for (std::int64_t gap : Gaps(onsets))
        ASSERT_EQ(gap, 240 * 48);
}

TEST(ClickEngine, the_sound_switch_acts_from_the_next_beat_and_keeps_the_grid)
{
    TDeviceRun run({1.0, 1024});
    run.At(0, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(500), 500); });
    // Beats at 500, 1000, ...: off between the beats at 1500 and 2000, on again before 3500.
    run.At(1700, [](TClickEngine& e) { e.SetSound(false); });
    run.At(3200, [](TClickEngine& e) { e.SetSound(true); });
    run.RunUntil(4800);
    const auto onsets = run.Onsets();
    std::vector<long> heard;
    for (std::int64_t f : onsets)
        heard.push_back(std::lround(run.PlayedAt(f) / 500.0) * 500);
    EXPECT_EQ(heard, (std::vector<long>{500, 1000, 1500, 3500, 4000, 4500}));
    // The clicks after the pause lie on the grid of those before it.
    EXPECT_EQ((onsets[3] - onsets[2]) % (500 * 48), 0);
}

TEST(ClickEngine, a_new_interval_starts_a_new_grid_and_an_unchanged_one_is_left_alone)
{
    TDeviceRun run({1.0, 1024});
    run.At(0, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(1000), 1000); });
    // Told the same grid again: nothing changes.
    run.At(1500, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(1000), 1000); });
    // A new interval at 2300 restarts the countdown: beats at 2300 + 250 k.
    run.At(2300, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(2550), 250); });
    run.RunUntil(3400);
    std::vector<long> heard;
    for (std::int64_t f : run.Onsets())
        heard.push_back(std::lround(run.PlayedAt(f)));
    EXPECT_EQ(heard, (std::vector<long>{1000, 2000, 2550, 2800, 3050, 3300}));
}

TEST(ClickEngine, a_jump_of_the_device_clock_is_anchored_again_once)
{
    TDeviceRun run({1.0, 1024});
    run.At(0, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(400), 400); });
    run.RunUntil(5100);
    // The device loses 150 ms (an underrun, a suspend): its frames come that much later.
    run.Stall(150);
    run.RunUntil(10100);
    const auto onsets = run.Onsets();
    EXPECT_EQ(run.Engine().GetReanchorCount(), 1u);
    // Before and after the jump every click sounds on its beat.
    int onBeat = 0;
    for (std::int64_t f : onsets) {
        const double at = run.PlayedAt(f);
        const bool afterJump = f > 48 * 5100 - LatencyFrames;
        const double real = afterJump ? at + 150 : at;
        if (std::fabs(real - std::round(real / 400) * 400) <= TClickEngine::DeadBandMs + 2)
            ++onBeat;
    }
    // Off its beat: the click the device delayed before the jump showed, and the one that the jump
    // made pass unplayed, which is played late, as it is nearer to its beat than to the next.
    EXPECT_GE(onBeat, static_cast<int>(onsets.size()) - 2);
    EXPECT_LE(run.Engine().GetLateCount(), 1u);
    EXPECT_GE(onsets.size(), 23u);
}

TEST(ClickEngine, a_reopened_device_takes_up_the_beat_where_the_millisecond_clock_has_it)
{
    TClickEngine engine(TestClick(), LatencyFrames);
    engine.SetBeat(true, TDeviceRun::Tick(1000), 500);
    // The first device plays 2 s; then none for 1.2 s; then a new one starts at frame 0.
    std::vector<std::int16_t> buffer(1024);
    std::vector<std::int64_t> heardMs;
    auto play = [&](double from, double to) {
        engine.DeviceStarted(LatencyFrames);
        std::int64_t frame = 0;
        for (double t = from; t < to; t += 1024 / 48.0, frame += 1024) {
            engine.Render(buffer, TDeviceRun::Tick(t), t - std::floor(t));
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                if (buffer[i] == Loud)
                    heardMs.push_back(
                        std::llround(from + (frame + static_cast<double>(i) + LatencyFrames) / 48.0));
            }
        }
    };
    play(0, 2000);
    play(3200, 5000);
    // The beats at 2500 and 3000 fell while no device played; those after it are on the grid.
    EXPECT_EQ(heardMs, (std::vector<std::int64_t>{1000, 1500, 2000, 3500, 4000, 4500, 5000}));
    EXPECT_EQ(engine.GetLateCount(), 0u);
}

TEST(ClickEngine, tick_count_wrapping_during_the_run_changes_nothing)
{
    auto onsetsFrom = [](std::uint32_t base) {
        TClickEngine engine(TestClick(), LatencyFrames);
        engine.DeviceStarted(LatencyFrames);
        engine.SetBeat(true, base + 300, 240);
        std::vector<std::int16_t> buffer(1024);
        std::vector<std::int64_t> onsets;
        std::int64_t frame = 0;
        for (double t = 0; t < 20000; t += 1024 / 48.0, frame += 1024) {
            engine.Render(buffer, base + static_cast<std::uint32_t>(t), t - std::floor(t));
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                if (buffer[i] == Loud)
                    onsets.push_back(frame + static_cast<std::int64_t>(i));
            }
        }
        return onsets;
    };
    // The millisecond clock wraps ten seconds into the run.
    const auto wrapped = onsetsFrom(0xFFFFFFFFu - 10000u);
    EXPECT_EQ(wrapped, onsetsFrom(1000u));
    EXPECT_EQ(wrapped.size(), 83u);
}

TEST(ClickEngine, single_clicks_off_the_grid_play_at_once)
{
    TDeviceRun run({1.0, 1024});
    run.At(1000, [](TClickEngine& e) { e.PlayNow(); });
    run.RunUntil(2000);
    const auto onsets = run.Onsets();
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_NEAR(onsets[0] / 48.0, 1000, 1024 / 48.0 + 1);
}

TEST(ClickEngine, a_change_the_full_queue_refused_is_handed_over_by_flush)
{
    TClickEngine engine(TestClick(), LatencyFrames);
    engine.DeviceStarted(LatencyFrames);
    // Nobody renders: the queue fills up, and the last changes are refused.
    for (std::uint32_t k = 0; k < 200; ++k)
        engine.SetBeat(true, 1000 + k, 500);
    engine.SetBeat(false, 0, 0);
    std::vector<std::int16_t> buffer(1024);
    std::vector<std::int16_t> played;
    auto render = [&](double from, double to) {
        for (double t = from; t < to; t += 1024 / 48.0) {
            engine.Render(buffer, static_cast<std::uint32_t>(t), t - std::floor(t));
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
    };
    render(0, 100);  // drains the queue: the beat still runs, as the oldest queued change said
    engine.Flush();  // hands over the refused "stopped"
    played.clear();
    render(100, 3000);
    EXPECT_EQ(std::count(played.begin(), played.end(), Loud), 0);
}

// The GUI thread changes the beat while the audio thread renders: the only things they share
// are the queue and the counters (the thread sanitizer's run checks that), and the audio thread
// ends up with the GUI thread's last word.
TEST(ClickEngine, gui_and_audio_threads_share_only_the_queue)
{
    TClickEngine engine(TestClick(), LatencyFrames);
    engine.DeviceStarted(LatencyFrames);
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> clock{0};
    std::atomic<std::uint32_t> renders{0};
    std::atomic<std::uint32_t> clicksAfterStop{0};
    std::atomic<bool> stopped{false};
    std::thread audio([&] {
        std::vector<std::int16_t> buffer(1024);
        while (!done.load()) {
            const bool stopSeen = stopped.load();
            engine.Render(buffer, clock.load(), 0.0);
            if (stopSeen && std::count(buffer.begin(), buffer.end(), Loud) > 0)
                clicksAfterStop.fetch_add(1);
            clock.fetch_add(21);
            renders.fetch_add(1);
        }
    });
    for (std::uint32_t k = 0; k < 20000; ++k) {
        engine.SetSound(k % 3 != 0);
        engine.SetBeat(true, clock.load() + 120, 120 + k % 7);
        engine.Flush();
        (void)engine.GetClickCount();
    }
    engine.SetSound(true);
    engine.SetBeat(false, 0, 0);
    while (engine.GetPending())
        engine.Flush();
    // The stop is in the queue, behind whatever else is; one whole render after this one takes
    // it in, and a click that the render in progress may have started has ended two renders on.
    auto waitRenders = [&](std::uint32_t n) {
        const std::uint32_t from = renders.load();
        while (renders.load() < from + n)
            std::this_thread::yield();
    };
    waitRenders(3);
    stopped.store(true);
    waitRenders(20);
    done.store(true);
    audio.join();
    EXPECT_EQ(clicksAfterStop.load(), 0u);
}

}  // namespace

// ---- Bars and volume ----------------------------------------------------------------------------

namespace {

struct TBarStep {
    double Ms;
    std::function<void(TClickEngine&)> Action;
};

struct TBarCase {
    const char* Name;
    std::vector<TBarStep> Steps;
    double EndMs;
    const char* Heard;
};

void PrintTo(const TBarCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BarCount : public testing::TestWithParam<TBarCase> {};

// Beats every 500 ms from 500 on; the engine renders some 80 ms ahead, so a change made 250 ms
// before a beat acts from that beat on.
TEST_P(BarCount, the_first_beat_of_every_bar_plays_the_accent_on_the_grid)
{
    const TBarCase& c = GetParam();
    TDeviceRun run({1.0, 1024});
    for (const TBarStep& step : c.Steps)
        run.At(step.Ms, step.Action);
    run.RunUntil(c.EndMs);
    EXPECT_EQ(run.Bars(), c.Heard) << c.Name;
    // Accents sit on the grid like every other click.
    for (std::int64_t gap : Gaps(run.AllOnsets()))
        EXPECT_EQ(gap % (500 * 48), 0) << c.Name;
}

std::function<void(TClickEngine&)> Start(double firstDueMs)
{
    return [=](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(firstDueMs), 500); };
}
std::function<void(TClickEngine&)> Stop()
{
    return [](TClickEngine& e) { e.SetBeat(false, 0, 0); };
}
std::function<void(TClickEngine&)> Meter(std::uint32_t beats)
{
    return [=](TClickEngine& e) { e.SetBeatsPerBar(beats); };
}

// Onsets are accepted up to the end of the run, so each run ends just after its last beat.
INSTANTIATE_TEST_SUITE_P(
    Table, BarCount,
    testing::Values(
        TBarCase{"one_beat_a_bar_is_no_accent", {{0, Start(500)}}, 4600, "ccccccccc"},
        TBarCase{"four_a_bar_from_the_start", {{0, Meter(4)}, {0, Start(500)}}, 5100, "AcccAcccAc"},
        TBarCase{"three_a_bar", {{0, Meter(3)}, {0, Start(500)}}, 4600, "AccAccAcc"},
        TBarCase{"twelve_a_bar", {{0, Meter(12)}, {0, Start(500)}}, 7100, "AcccccccccccAc"},
        TBarCase{
            "more_than_twelve_counts_as_twelve", {{0, Meter(40)}, {0, Start(500)}}, 7100, "AcccccccccccAc"},
        TBarCase{"none_counts_as_one", {{0, Meter(0)}, {0, Start(500)}}, 2100, "cccc"},
        TBarCase{"set_while_running_starts_the_count_at_the_next_beat",
                 {{0, Start(500)}, {1250, Meter(2)}},
                 3600,
                 "ccAcAcA"},
        TBarCase{"a_change_mid_bar_starts_the_count_again",
                 {{0, Meter(4)}, {0, Start(500)}, {2750, Meter(3)}},
                 6100,
                 "AcccAAccAccA"},
        TBarCase{"back_to_one_ends_the_accents",
                 {{0, Meter(4)}, {0, Start(500)}, {1250, Meter(1)}},
                 3100,
                 "Accccc"},
        TBarCase{"the_same_value_again_keeps_the_count",
                 {{0, Meter(4)}, {0, Start(500)}, {1250, Meter(4)}},
                 4600,
                 "AcccAcccA"},
        TBarCase{"every_start_begins_a_bar",
                 {{0, Meter(4)}, {0, Start(500)}, {1250, Stop()}, {1600, Start(2000)}},
                 4100,
                 "AcAcccA"},
        TBarCase{"a_new_grid_begins_a_bar",
                 {{0, Meter(3)}, {0, Start(500)}, {1250, Start(2000)}},
                 3600,
                 "AcAccA"}),
    [](const testing::TestParamInfo<TBarCase>& testInfo) { return std::string(testInfo.param.Name); });

// Grid points that passed while the device's clock jumped are counted though never played, so
// the bars go on where they belong.
TEST(ClickEngine, grid_points_lost_to_a_jump_still_count_in_the_bar)
{
    TDeviceRun run({1.0, 1024});
    run.At(0, [](TClickEngine& e) {
        e.SetBeatsPerBar(4);
        e.SetBeat(true, TDeviceRun::Tick(400), 400);
    });
    run.RunUntil(4100);
    run.Stall(1300);  // the beats due in the next 1.3 s are lost or late
    run.RunUntil(12100);
    const auto onsets = run.AllOnsets();
    const std::string bars = run.Bars();
    ASSERT_EQ(bars.size(), onsets.size());
    ASSERT_GE(onsets.size(), 20u);
    EXPECT_EQ(run.Engine().GetReanchorCount(), 1u);
    // Each click is the accent exactly when its grid point, counted from the first at 400 ms
    // by the time it sounds, is a multiple of four. The frames after the jump sound 1.3 s later
    // than their numbers say (the clicks before it end at 4000 ms, the next is due after 5400).
    for (std::size_t k = 0; k < onsets.size(); ++k) {
        const double played = run.PlayedAt(onsets[k]);
        const long point = std::lround((played + (played > 4200.0 ? 1300.0 : 0.0) - 400.0) / 400.0);
        EXPECT_EQ(bars[k] == 'A', point % 4 == 0) << "click " << k << " at grid point " << point;
    }
}

TEST(ClickEngine, without_an_accent_the_bars_first_beats_play_the_click)
{
    for (const std::vector<std::int16_t>& accent : {std::vector<std::int16_t>{}}) {
        TDeviceRun run({1.0, 1024}, 1, accent);
        run.At(0, [](TClickEngine& e) {
            e.SetBeatsPerBar(4);
            e.SetBeat(true, TDeviceRun::Tick(500), 500);
        });
        run.At(1250, [](TClickEngine& e) { e.PlayNow(true); });
        run.RunUntil(4600);
        // Nine beats and the single accent, every one the plain click: never silence.
        EXPECT_EQ(run.Bars(), "cccccccccc");
    }
}

TEST(ClickEngine, a_single_accent_off_the_grid_plays_at_once)
{
    TDeviceRun run({1.0, 1024});
    run.At(100, [](TClickEngine& e) { e.PlayNow(true); });
    run.At(600, [](TClickEngine& e) { e.PlayNow(); });
    run.RunUntil(1000);
    EXPECT_EQ(run.Bars(), "Ac");
}

// The volume scales what the device plays from the next buffer on, and leaves the grid alone.
TEST(ClickEngine, the_volume_scales_the_clicks_and_keeps_the_grid)
{
    TDeviceRun run({1.0, 1024});
    run.At(0, [](TClickEngine& e) { e.SetBeat(true, TDeviceRun::Tick(500), 500); });
    run.At(1250, [](TClickEngine& e) { e.SetVolume(50); });
    run.At(2250, [](TClickEngine& e) { e.SetVolume(0); });
    run.At(3250, [](TClickEngine& e) { e.SetVolume(100); });
    run.RunUntil(4100);
    const auto full = run.Onsets();  // the beats at full volume: 500, 1000, 3500, 4000
    ASSERT_EQ(full.size(), 4u);
    std::vector<std::int64_t> half;
    for (std::size_t i = 0; i < run.Output().size(); ++i) {
        if (run.Output()[i] == Loud / 2)
            half.push_back(static_cast<std::int64_t>(i));
    }
    ASSERT_EQ(half.size(), 2u);  // 1500 and 2000
    EXPECT_EQ(half[0] - full[1], 500 * 48);
    EXPECT_EQ(full[2] - half[1], 1500 * 48);  // 2500 and 3000 were silent
    EXPECT_EQ(run.Engine().GetClickCount(), 8u);
}

}  // namespace
