// The click's timing against a fake audio device whose clock runs steady, fast, slow or jittery
// against the millisecond clock, with a GUI thread that asks for each click late.

#include "platform/audio/ClickScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace {

using tk::TClickScheduler;

// A click whose first sample is loud, so that its onset in the output is its start frame.
std::vector<std::int16_t> TestClick()
{
    return {20000, -20000, 10000, -10000, 5000, -5000, 2000, -2000};
}

struct TDevice {
    double RateRatio = 1.0;     // device frames per real millisecond / 48
    int BufferFrames = 256;     // frames per callback
    double JitterMs = 0.0;      // each callback wakes up late by up to this, uniformly, not cumulative
    double WanderMs = 0.0;      // each buffer's duration varies by up to this, and it adds up
    bool WholeMs = false;       // the callback reads whole milliseconds only, no finer clock
};

struct TBeats {
    std::uint32_t IntervalMs = 1000;
    int Count = 30;
    double MaxLatenessMs = 0.0;  // the GUI thread runs each beat late by up to this, uniformly
};

struct TRun {
    std::vector<std::int64_t> Onsets;   // frames at which clicks start in the output
    std::vector<double> OnsetMs;        // the real time at which the device plays each onset
    std::vector<double> DueMs;          // the due time of each click, in real milliseconds
    std::uint32_t Late = 0;
};

// Runs the device and the beat timer side by side in real time (milliseconds, as doubles) and
// returns where the clicks landed. The millisecond clock reads whole milliseconds from `tickBase`.
TRun Simulate(const TDevice& device, const TBeats& beats, std::uint32_t tickBase = 1000,
              double firstDueMs = 300.0, unsigned seed = 1)
{
    const std::vector<std::int16_t> click = TestClick();
    TClickScheduler scheduler(click);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto tick = [&](double ms) { return tickBase + static_cast<std::uint32_t>(std::floor(ms)); };

    std::vector<std::int16_t> output;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(device.BufferFrames));
    const double period = device.BufferFrames / (TClickScheduler::FramesPerMs * device.RateRatio);
    double deviceMs = 0.37;  // when the device's next buffer is due, before jitter
    int beat = 0;
    TRun run;
    const double endMs = firstDueMs + beats.IntervalMs * (beats.Count + 1.0);
    while (deviceMs < endMs) {
        const double callbackMs = deviceMs + device.JitterMs * unit(random);
        // Every beat whose GUI handler runs before this callback asks for its click first.
        while (beat < beats.Count) {
            const double due = firstDueMs + static_cast<double>(beat) * beats.IntervalMs;
            const double runs = due + beats.MaxLatenessMs * unit(random);
            if (runs >= callbackMs)
                break;
            scheduler.Request(tick(due), tick(runs));
            run.DueMs.push_back(due);
            ++beat;
        }
        const double fraction = device.WholeMs ? 0.0 : callbackMs - std::floor(callbackMs);
        scheduler.Render(buffer, tick(callbackMs), fraction);
        output.insert(output.end(), buffer.begin(), buffer.end());
        deviceMs += period + device.WanderMs * (unit(random) - 0.5);
    }
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == click[0] && (i == 0 || output[i - 1] == 0)) {
            run.Onsets.push_back(static_cast<std::int64_t>(i));
            run.OnsetMs.push_back(0.37 + static_cast<double>(i) / (TClickScheduler::FramesPerMs * device.RateRatio));
        }
    }
    run.Late = scheduler.GetLateCount();
    return run;
}

// The largest deviation of the spacing of consecutive onsets from their mean, after the first two.
struct TSpacing {
    double Mean = 0;
    double MaxDeviation = 0;
};

TSpacing Spacing(const std::vector<std::int64_t>& onsets, std::size_t skip = 2)
{
    std::vector<double> gaps;
    for (std::size_t i = skip + 1; i < onsets.size(); ++i)
        gaps.push_back(static_cast<double>(onsets[i] - onsets[i - 1]));
    TSpacing s;
    if (gaps.empty())
        return s;
    for (double g : gaps)
        s.Mean += g;
    s.Mean /= static_cast<double>(gaps.size());
    for (double g : gaps)
        s.MaxDeviation = std::max(s.MaxDeviation, std::fabs(g - s.Mean));
    return s;
}

struct TClockCase {
    const char* Name;
    TDevice Device;
    TBeats Beats;
    double MaxDeviation;  // samples
};

void PrintTo(const TClockCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ClickSpacing : public testing::TestWithParam<TClockCase> {};

TEST_P(ClickSpacing, stays_constant_and_follows_the_millisecond_clock)
{
    const TClockCase& c = GetParam();
    const TRun run = Simulate(c.Device, c.Beats);
    ASSERT_EQ(run.Onsets.size(), static_cast<std::size_t>(c.Beats.Count));
    const TSpacing s = Spacing(run.Onsets);
    EXPECT_LE(s.MaxDeviation, c.MaxDeviation) << c.Name;
    // The spacing follows the device's clock: one interval of the millisecond clock in its frames.
    const double expected = c.Beats.IntervalMs * TClickScheduler::FramesPerMs * c.Device.RateRatio;
    EXPECT_NEAR(s.Mean, expected, 1.0) << c.Name;
    EXPECT_EQ(run.Late, 0u) << c.Name;
    // Each click sounds one fixed latency after its due time, give or take what the map cannot
    // know: the device has no drift against the millisecond clock.
    for (std::size_t i = 2; i < run.Onsets.size(); ++i) {
        const double delay = run.OnsetMs[i] - run.DueMs[i];
        EXPECT_NEAR(delay, TClickScheduler::DefaultLatencyMs, 2.0) << c.Name << " click " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FakeClocks, ClickSpacing,
    testing::Values(TClockCase{"steady", {1.0, 256, 0, 0}, {1000, 30, 0}, 1.0},
                    TClockCase{"steady_fast_tempo", {1.0, 256, 0, 0}, {120, 200, 0}, 1.0},
                    TClockCase{"fast_3_percent", {1.03, 256, 0, 0}, {133, 200, 0}, 1.0},
                    TClockCase{"slow_3_percent", {0.97, 512, 0, 0}, {437, 60, 0}, 1.0},
                    TClockCase{"fast_100_ppm", {1.0001, 480, 0, 0}, {1000, 30, 0}, 1.0},
                    TClockCase{"late_gui", {1.02, 256, 0, 0}, {240, 100, 40}, 1.0},
                    TClockCase{"jittery_callbacks", {0.98, 256, 2.0, 0}, {1000, 30, 30}, 3.0},
                    TClockCase{"whole_ms_readings", {1.013, 256, 0, 0, true}, {133, 200, 30}, 2.0}),
    [](const testing::TestParamInfo<TClockCase>& info) { return std::string(info.param.Name); });

// A device whose every buffer lasts a little more or less than the last, the errors adding up (as
// a driver that sleeps between buffers does): no map can keep the spacing constant then, since the
// device's own clock wanders. What must hold is that nothing drifts and no click comes late.
TEST(ClickScheduling, wandering_device_clock_is_followed_without_drift_or_late_clicks)
{
    const TDevice device{1.05, 256, 0.3, 0.3};
    const TBeats beats{133, 400, 30};
    const TRun run = Simulate(device, beats);
    ASSERT_EQ(run.Onsets.size(), static_cast<std::size_t>(beats.Count));
    EXPECT_EQ(run.Late, 0u);
    const TSpacing s = Spacing(run.Onsets);
    EXPECT_NEAR(s.Mean, beats.IntervalMs * TClickScheduler::FramesPerMs * device.RateRatio, 5.0);
    for (std::size_t i = 2; i < run.Onsets.size(); ++i)
        EXPECT_NEAR(run.OnsetMs[i] - run.DueMs[i], TClickScheduler::DefaultLatencyMs, 15.0) << "click " << i;
}

TEST(ClickScheduling, tick_count_wrapping_during_the_run_changes_nothing)
{
    const TDevice device{1.01, 256, 0, 0};
    const TBeats beats{250, 40, 20};
    // The millisecond clock wraps about five seconds into the run.
    const TRun wrapped = Simulate(device, beats, 0xFFFFFFFFu - 5000u);
    const TRun plain = Simulate(device, beats, 1000u);
    EXPECT_EQ(wrapped.Onsets, plain.Onsets);
    EXPECT_EQ(wrapped.Late, 0u);
}

}  // namespace
