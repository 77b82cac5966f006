// Where a click lands when the GUI thread asks for it late, and after the device starts over.

#include "platform/audio/ClickScheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tk::TClickScheduler;

// A device that asks for 240 frames every 5 ms exactly, starting at tick `Start`, and records
// what it plays. The clock map is exact then: frame = 48 x (tick - Start).
class ExactDevice : public testing::Test {
protected:
    static constexpr std::uint32_t Start = 70000;
    static constexpr std::int16_t Loud = 30000;

    // Plays every buffer that starts before tick `until`.
    void RunUntil(std::uint32_t until)
    {
        std::vector<std::int16_t> buffer(240);
        while (static_cast<std::int32_t>(until - FTick) > 0) {
            FScheduler.Render(buffer, FTick);
            FOutput.insert(FOutput.end(), buffer.begin(), buffer.end());
            FTick += 5;
        }
    }

    std::vector<std::int64_t> Onsets() const
    {
        std::vector<std::int64_t> onsets;
        for (std::size_t i = 0; i < FOutput.size(); ++i) {
            if (FOutput[i] == Loud && (i == 0 || FOutput[i - 1] == 0))
                onsets.push_back(static_cast<std::int64_t>(i));
        }
        return onsets;
    }

    static std::int64_t FrameOf(std::uint32_t tick) { return 48 * static_cast<std::int64_t>(tick - Start); }

    std::vector<std::int16_t> FClick{Loud, 1000, -1000, 500};
    TClickScheduler FScheduler{FClick};
    std::uint32_t FTick = Start;
    std::vector<std::int16_t> FOutput;
};

TEST_F(ExactDevice, lateness_within_the_latency_is_absorbed)
{
    RunUntil(Start + 1000);
    FScheduler.Request(Start + 1000, Start + 1000);  // on time
    RunUntil(Start + 1533);
    FScheduler.Request(Start + 1500, Start + 1533);  // 33 ms late, still inside the 50 ms
    RunUntil(Start + 2044);
    FScheduler.Request(Start + 2000, Start + 2044);  // 44 ms late: the frames are not yet played
    RunUntil(Start + 3000);
    const std::uint32_t latency = TClickScheduler::DefaultLatencyMs;
    EXPECT_EQ(Onsets(), (std::vector<std::int64_t>{FrameOf(Start + 1000 + latency), FrameOf(Start + 1500 + latency),
                                                   FrameOf(Start + 2000 + latency)}));
    EXPECT_EQ(FScheduler.GetLateCount(), 0u);
}

TEST_F(ExactDevice, a_click_later_than_the_latency_sounds_whole_at_once_and_the_next_is_on_time)
{
    RunUntil(Start + 1081);
    FScheduler.Request(Start + 1000, Start + 1081);  // 81 ms late: its frames are long played
    RunUntil(Start + 1500);
    FScheduler.Request(Start + 1500, Start + 1500);
    RunUntil(Start + 2000);
    // The late click starts with the first buffer played after the request, at tick 1085.
    EXPECT_EQ(Onsets(), (std::vector<std::int64_t>{FrameOf(Start + 1085),
                                                   FrameOf(Start + 1500 + TClickScheduler::DefaultLatencyMs)}));
    EXPECT_EQ(FScheduler.GetLateCount(), 1u);
}

TEST_F(ExactDevice, damaged_due_times_give_a_click_now_rather_than_none)
{
    RunUntil(Start + 1000);
    // A due time ahead of the caller's own clock is taken as due now.
    FScheduler.Request(Start + 900000, Start + 1000);
    RunUntil(Start + 1200);
    // A due time half the counter's range away counts as very late.
    FScheduler.Request(Start + 1200 - 0x7FFFFFFFu, Start + 1200);
    RunUntil(Start + 1400);
    EXPECT_EQ(Onsets(),
              (std::vector<std::int64_t>{FrameOf(Start + 1000 + TClickScheduler::DefaultLatencyMs), FrameOf(Start + 1200)}));
}

TEST_F(ExactDevice, restart_after_stop_places_clicks_from_the_new_start)
{
    RunUntil(Start + 1000);
    FScheduler.Request(Start + 1000, Start + 1000);
    // Stopped before the click was played: the device closes, its queue and voices go.
    FScheduler.Request(Start + 1005, Start + 1005);
    FScheduler.Reset();
    FOutput.clear();
    // Reopened 10 s later, at frame 0 again; the beat runs on at 120 ms.
    const std::uint32_t restart = Start + 11000;
    FTick = restart;
    RunUntil(restart + 100);
    for (std::uint32_t due = restart + 120; due <= restart + 600; due += 120) {
        RunUntil(due + 7);
        FScheduler.Request(due, due + 7);
    }
    RunUntil(restart + 800);
    std::vector<std::int64_t> expected;
    for (std::uint32_t due = restart + 120; due <= restart + 600; due += 120)
        expected.push_back(48 * static_cast<std::int64_t>(due - restart + TClickScheduler::DefaultLatencyMs));
    EXPECT_EQ(Onsets(), expected);
}

TEST_F(ExactDevice, a_full_queue_drops_requests_and_counts_them)
{
    for (std::size_t i = 0; i < tk::TClickQueue::Capacity; ++i)
        EXPECT_TRUE(FScheduler.Request(Start, Start));
    EXPECT_FALSE(FScheduler.Request(Start, Start));
    EXPECT_EQ(FScheduler.GetDroppedCount(), 1u);
}

}  // namespace
