// The click's timing against a real device clock: the callback times of SDL's disk driver,
// recorded by tools/devclock on a busy machine while the program's window was being resized. That
// driver sleeps a whole number of milliseconds between buffers, so its clock runs a few per cent
// fast and wanders by tens of milliseconds; no click grid can keep a constant spacing on it and
// stay a fixed time after the beats. What the map must do there is follow it: no click late,
// every click within a bounded distance of where the device really is at its due time plus the
// latency, and a spacing smoother than the device's own.

#include "platform/audio/ClickScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using tk::TClickScheduler;

constexpr std::size_t Frames = 256;

// The device's callbacks: when each asked for its 256 frames, in milliseconds from the first. The
// file holds the time from each callback to the next, in microseconds.
std::vector<double> RecordedCallbacks()
{
    std::ifstream in(std::string(METRONOME_SOURCE_DIR) + "/tests/platform/audio/data/disk-driver-clock.txt");
    std::vector<double> ms{0.0};
    long long micros = 0;
    long long total = 0;
    while (in >> micros) {
        total += micros;
        ms.push_back(static_cast<double>(total) / 1000.0);
    }
    return ms;
}

// Where the device really was: the frame it was asking for at `ms`, between two callbacks.
double DeviceFrameAt(const std::vector<double>& callbacks, double ms)
{
    auto next = std::upper_bound(callbacks.begin(), callbacks.end(), ms);
    next = std::clamp(next, callbacks.begin() + 1, callbacks.end() - 1);
    const auto k = static_cast<std::size_t>(next - callbacks.begin()) - 1;
    return static_cast<double>(k * Frames) + (ms - callbacks[k]) / (callbacks[k + 1] - callbacks[k]) * Frames;
}

double LargestDeviation(const std::vector<double>& onsets)
{
    std::vector<double> gaps;
    for (std::size_t i = 3; i < onsets.size(); ++i)
        gaps.push_back(onsets[i] - onsets[i - 1]);
    double mean = 0;
    for (double g : gaps)
        mean += g;
    mean /= static_cast<double>(gaps.size());
    double largest = 0;
    for (double g : gaps)
        largest = std::max(largest, std::fabs(g - mean));
    return largest;
}

class RecordedDiskDriver : public testing::TestWithParam<std::uint32_t> {};

TEST_P(RecordedDiskDriver, clicks_follow_the_wandering_clock_on_time_and_smoother_than_it)
{
    const std::uint32_t interval = GetParam();
    const std::vector<double> callbacks = RecordedCallbacks();
    ASSERT_GT(callbacks.size(), 1000u) << "the recorded clock is missing";

    // The millisecond clock reads 123456.789 at the first callback; the beats fall due on whole
    // milliseconds, and the GUI thread runs each of them up to 20 ms late.
    const double base = 123456.789;
    const std::vector<std::int16_t> click{20000, -20000, 10000, -10000};
    TClickScheduler scheduler(click);
    std::mt19937 random(interval);
    std::uniform_real_distribution<double> lateness(0.0, 20.0);
    double due = std::floor(base) + 200.0;
    double runs = due + lateness(random);
    std::vector<double> dues;
    std::vector<double> onsets;
    std::vector<std::int16_t> buffer(Frames);
    for (std::size_t k = 0; k < callbacks.size(); ++k) {
        const double now = base + callbacks[k];
        while (runs < now) {
            scheduler.Request(static_cast<std::uint32_t>(due), static_cast<std::uint32_t>(std::floor(runs)));
            dues.push_back(due - base);
            due += interval;
            runs = due + lateness(random);
        }
        scheduler.Render(buffer, static_cast<std::uint32_t>(std::floor(now)), now - std::floor(now));
        for (std::size_t i = 0; i < Frames; ++i) {
            if (buffer[i] == click[0])
                onsets.push_back(static_cast<double>(k * Frames + i));
        }
    }
    // The clicks still due after the recording ends were never played.
    dues.resize(std::min(dues.size(), onsets.size()));
    ASSERT_GT(dues.size(), 20u);
    ASSERT_EQ(onsets.size(), dues.size());

    EXPECT_EQ(scheduler.GetLateCount(), 0u);
    EXPECT_EQ(scheduler.GetDroppedCount(), 0u);
    EXPECT_EQ(scheduler.GetMap().GetResyncCount(), 0u);

    // Against the device's own clock each click is within a bounded distance of its due time plus
    // the latency: nothing drifts away over the run.
    std::vector<double> deviceOnsets;
    for (std::size_t i = 0; i < dues.size(); ++i) {
        const double target = DeviceFrameAt(callbacks, dues[i] + TClickScheduler::DefaultLatencyMs);
        deviceOnsets.push_back(target);
        if (i >= 2) {
            EXPECT_NEAR(onsets[i], target, 40.0 * TClickScheduler::FramesPerMs) << "click " << i;
        }
    }
    // A scheduler that followed every step of the device would space the clicks as unevenly as
    // `deviceOnsets`; the map's smoothing must do better than that, never worse.
    EXPECT_LT(LargestDeviation(onsets), LargestDeviation(deviceOnsets));
}

INSTANTIATE_TEST_SUITE_P(Intervals, RecordedDiskDriver, testing::Values(1000u, 437u, 133u, 120u));

}  // namespace
