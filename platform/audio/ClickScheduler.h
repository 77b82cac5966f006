#pragma once
// Places each click at the sample of the device's clock that belongs to its beat.
//
// The GUI thread hands over the beat timer's due time; the timer keeps a deadline grid, so due
// times are exactly one interval apart however late the GUI thread ran. The audio callback turns
// each due time, plus a fixed latency, into a frame of the device's sample clock through the
// smoothed clock map, once, as it takes the request from the queue, and mixes the click there. So
// the clicks are as evenly spaced as the due times, the GUI thread's lateness is absorbed as long
// as it stays within the latency, and a click that arrives later than that is played at once,
// whole, rather than cut or lost.
//
// The two threads share nothing but the request queue and a few counters; neither waits for the
// other, and nothing is allocated once the scheduler exists.

#include "platform/audio/ClickMixer.h"
#include "platform/audio/ClickQueue.h"
#include "platform/audio/SampleClockMap.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace tk {

class TClickScheduler {
public:
    // The device's rate in frames per millisecond.
    static constexpr double FramesPerMs = 48.0;
    // The latency added to every due time: the room the GUI thread has to be late in, less one
    // device buffer.
    static constexpr std::uint32_t DefaultLatencyMs = 50;
    // How many callbacks the clock map remembers (about 2.7 s at 256 frames), and how far a
    // callback may stray from the map before it counts as a jump of the device's clock. A longer
    // memory smooths callback jitter better, but a device whose clock wanders (SDL's disk driver
    // on a loaded machine wanders by tens of milliseconds) would then leave the map behind and
    // the clicks late.
    static constexpr double DefaultMemory = 512;
    static constexpr double ResyncMs = 100;

    explicit TClickScheduler(std::span<const std::int16_t> click, std::uint32_t latencyMs = DefaultLatencyMs,
                             double memory = DefaultMemory);

    // GUI thread: asks for the click of the beat that fell due at `dueTick`, read at `nowTick`,
    // both on the millisecond clock. A due time after `nowTick` cannot be a beat that fell due; it
    // is taken as due now. Returns false when the request was dropped because the queue was full.
    bool Request(std::uint32_t dueTick, std::uint32_t nowTick);

    // Audio thread: fills `out` with the next frames of the device, `nowTick` being the millisecond
    // clock's reading as the device asks for them and `fraction` how much of that millisecond had
    // passed, in [0, 1), where a finer clock can tell (TSubTickClock); 0 where it cannot.
    void Render(std::span<std::int16_t> out, std::uint32_t nowTick, double fraction = 0.0);

    // Starts over as a freshly opened device: frame 0, an empty map, no clicks. Only while the
    // audio thread is not running.
    void Reset();

    // Counters that any thread may read.
    std::uint32_t GetLateCount() const { return FLateCount.load(std::memory_order_relaxed); }
    std::uint32_t GetDroppedCount() const { return FDroppedCount.load(std::memory_order_relaxed); }
    // Audio thread (or while it is stopped): the map, for measuring.
    const TSampleClockMap& GetMap() const { return FMap; }

private:
    void Place(std::uint32_t dueTick, std::uint32_t nowTick);

    TClickQueue FQueue;
    TClickMixer FMixer;
    TSampleClockMap FMap;
    std::uint32_t FLatencyMs;
    // The audio thread's view of time: the frame that the next buffer starts with, and the
    // millisecond clock unwrapped to 64 bits.
    std::int64_t FFrame = 0;
    std::int64_t FNowMs = 0;
    std::uint32_t FLastTick = 0;
    bool FStarted = false;
    std::atomic<std::uint32_t> FLateCount{0};
    std::atomic<std::uint32_t> FDroppedCount{0};
};

}  // namespace tk
