#include "platform/audio/ClickScheduler.h"

#include <cmath>

namespace tk {

namespace {

// A request whose due time lies further than this ahead of the audio thread's clock reading is
// damaged (the GUI thread checks against its own, later reading); it is played as due now.
constexpr std::int32_t MaxAheadMs = 1000;

}  // namespace

TClickScheduler::TClickScheduler(std::span<const std::int16_t> click, std::uint32_t latencyMs, double memory)
    : FMixer(click), FMap(FramesPerMs, memory, ResyncMs * FramesPerMs), FLatencyMs(latencyMs)
{
}

bool TClickScheduler::Request(std::uint32_t dueTick, std::uint32_t nowTick)
{
    // Differences of tick counts are taken in signed 32 bits, which stays right across the wrap
    // of the counter at 2^32.
    if (static_cast<std::int32_t>(nowTick - dueTick) < 0)
        dueTick = nowTick;
    if (FQueue.Push(dueTick))
        return true;
    FDroppedCount.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void TClickScheduler::Render(std::span<std::int16_t> out, std::uint32_t nowTick, double fraction)
{
    if (!FStarted) {
        FStarted = true;
        FNowMs = 0;
    } else {
        const std::int32_t elapsed = static_cast<std::int32_t>(nowTick - FLastTick);
        FNowMs += elapsed > 0 ? elapsed : 0;
    }
    FLastTick = nowTick;
    FMap.Update(static_cast<double>(FNowMs) + fraction, FFrame);

    std::uint32_t dueTick = 0;
    while (FQueue.Pop(dueTick))
        Place(dueTick, nowTick);

    FMixer.Mix(out, FFrame);
    FFrame += static_cast<std::int64_t>(out.size());
}

void TClickScheduler::Place(std::uint32_t dueTick, std::uint32_t nowTick)
{
    std::int32_t offset = static_cast<std::int32_t>(dueTick - nowTick);
    if (offset > MaxAheadMs)
        offset = 0;
    const double target = static_cast<double>(FNowMs + offset + FLatencyMs);
    auto frame = static_cast<std::int64_t>(std::llround(FMap.FrameAt(target)));
    // The frames before FFrame have been handed to the device already: a click that belongs there
    // came later than the latency allows, and sounds now, as early as it still can.
    if (frame < FFrame) {
        frame = FFrame;
        FLateCount.fetch_add(1, std::memory_order_relaxed);
    }
    if (!FMixer.Start(frame))
        FDroppedCount.fetch_add(1, std::memory_order_relaxed);
}

void TClickScheduler::Reset()
{
    FQueue.Clear();
    FMixer.Clear();
    FMap.Reset();
    FFrame = 0;
    FNowMs = 0;
    FLastTick = 0;
    FStarted = false;
}

}  // namespace tk
