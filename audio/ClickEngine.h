#pragma once
// The click engine: the audio thread owns the beat.
//
// The GUI thread only tells the engine what changed: the beat started (or its interval changed,
// which restarts the countdown as the beat timer does) with the timer's first due time and its
// interval; the beat stopped; the sound switched on or off, from the next beat on. The audio
// callback holds the running grid and places every click itself, at whole frames of the device's
// sample clock, counting samples: consecutive clicks lie exactly interval x 48 frames apart,
// however late the GUI thread runs, so a GUI thread held for seconds neither moves nor drops one.
//
// Phase. The grid is anchored once, when the beat starts: its first click goes to the frame that
// the device will be playing at the due time, read off the clock map (the millisecond clock
// against the frames the device asks for) less the device's output latency. The map must have
// settled first (a few readings over 150 ms, none of them straying), so a device that has just
// started, or stalled, is not taken at its word. No cushion is added: the engine renders ahead
// instead, and knows each click long before it falls due.
//
// Drift. From then on every click is compared with where the clock map puts its due time. Where
// they differ by more than the dead band (a device whose clock runs some parts per million fast
// or slow), the click moves one frame towards the map, never more, so the swing and the click do
// not drift apart and the spacing changes by at most one sample. Where they differ by more than
// JumpMs (an underrun, a suspend, a reopened device), the grid is anchored again, once, and
// counted; a grid point that has passed by then is played late if it is nearer to its own beat
// than to the next, and not at all if it is older.
//
// Bars. With more than one beat a bar, the first beat of every bar plays the accented click. The
// bar count belongs to the grid: its first click (grid point 0) begins a bar, and so do the
// points n, 2n, ... after it, counted by their due times, so a grid point that was never played
// still counts. A change of the beats a bar starts the count again at the next grid point that
// the audio thread has not placed yet.
//
// Volume. The mixed clicks are scaled by the volume, a whole percentage; at 100 the samples are
// the clicks' own.
//
// Threads. SetBeat, SetSound, SetBeatsPerBar, SetVolume, Follow, PlayNow, Flush and the counters
// belong to the GUI thread (the counters
// may be read anywhere); Render to the audio thread; DeviceStarted to the GUI thread while no
// audio callback runs. They share the change queue and the counters only; neither thread ever
// waits for the other, and nothing is allocated once the engine exists.

#include "audio/ClickMixer.h"
#include "audio/ClickQueue.h"
#include "audio/SampleClockMap.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace backend {
struct ClickTrack;
}

namespace tk {

// What the GUI thread says of the beat: each change carries the whole state, so the last one
// that reaches the audio thread is all it needs.
struct TBeatState {
    bool Running = false;
    bool Sound = true;
    std::uint32_t FirstDueTick = 0;  // the millisecond clock's tick of the first click
    std::uint32_t IntervalMs = 1000;
    std::uint32_t Generation = 0;     // grows with every start: a new grid to anchor
    std::uint32_t Shots = 0;          // grows with every click asked for off the grid
    std::uint32_t AccentShots = 0;    // and with every accent asked for off the grid
    std::uint32_t BeatsPerBar = 1;    // 1: no accent
    std::uint32_t BarGeneration = 0;  // grows with every change of the beats a bar
    std::uint32_t Volume = 100;       // per cent
};

class TClickEngine {
public:
    // The device's rate: 48000 frames a second.
    static constexpr std::int64_t FramesPerMs = 48;
    // How far a click may lie from the clock map before it moves by one frame towards it. Wider
    // than the map's own wobble: a sound server asks for audio in bursts, and on a loaded machine
    // its requests come late by varying amounts, which moves the map by several milliseconds
    // while the device's own clock runs steady. Within it a steady device's clicks never move;
    // the swing, drawn every 40 ms, cannot show a difference this small.
    static constexpr double DeadBandMs = 10.0;
    // How far a click or a callback may lie from the map before the device's clock counts as jumped.
    static constexpr double JumpMs = 20.0;
    // How many callbacks the clock map remembers (about 11 s at 1024 frames), and how many in a
    // row must stray before the map believes a jump rather than a callback that woke up late.
    static constexpr double MapMemory = 512;
    static constexpr std::uint32_t JumpReadings = 8;
    // How far from 48 kHz a device's clock may run. Real devices keep within some hundred parts
    // per million; bounding the fitted slope there keeps a map fitted through bursty callbacks
    // from tilting, which would move every click extrapolated from it.
    static constexpr double MaxRateDeviation = 500e-6;
    // The most beats a bar.
    static constexpr std::uint32_t MaxBeatsPerBar = 12;

    // `click`: 16-bit samples at 48 kHz. `latencyFrames`: how long after the callback that asks for
    // a frame the device plays it. `accent`: the accented click in the same format; empty (it could
    // not be read) plays the plain click on the bars' first beats too.
    TClickEngine(std::span<const std::int16_t> click, std::int64_t latencyFrames,
                 std::span<const std::int16_t> accent = {});

    // GUI thread. SetBeat: whether the beat runs, its first click due at `firstDueTick` and one
    // every `intervalMs` after it; a running beat whose grid is told again unchanged goes on as it
    // was, a new grid is anchored anew. SetSound: whether the beats sound, from the next beat on.
    // PlayNow: one click (the accent when `accent`) as soon as the device can play it, off the grid.
    // SetBeatsPerBar: 1 to MaxBeatsPerBar (clamped); a change starts the bar count again.
    // SetVolume: 0 to 100 per cent (clamped), from the next buffer on.
    // Follow: all of a click track's state at once, as a backend is told it.
    void SetBeat(bool running, std::uint32_t firstDueTick, std::uint32_t intervalMs);
    void SetSound(bool on);
    void SetBeatsPerBar(std::uint32_t beatsPerBar);
    void SetVolume(std::uint32_t percent);
    void Follow(const backend::ClickTrack& track);
    void PlayNow(bool accent = false);
    // GUI thread: hands the last change over again if the queue refused it (the audio thread
    // stalled for dozens of changes). Cheap; the backend calls it every turn of its loop.
    void Flush();
    const TBeatState& GetState() const { return FState; }
    // GUI thread: whether the last change still waits for room in the queue.
    bool GetPending() const { return FPending; }

    // Audio thread: fills `out` with the next frames of the device. `nowTick` is the millisecond
    // clock's reading as the device asks for them and `fraction` how much of that millisecond had
    // passed, in [0, 1).
    void Render(std::span<std::int16_t> out, std::uint32_t nowTick, double fraction);

    // GUI thread, while no callback runs: a device was opened. Its frames start at 0, the clock map
    // is empty, no click sounds, and the beat goes on as the GUI thread last said, anchored anew.
    void DeviceStarted(std::int64_t latencyFrames);

    // Counters that any thread may read.
    std::uint32_t GetReanchorCount() const { return FReanchorCount.load(std::memory_order_relaxed); }
    std::uint32_t GetLateCount() const { return FLateCount.load(std::memory_order_relaxed); }
    std::uint32_t GetClickCount() const { return FClickCount.load(std::memory_order_relaxed); }
    // How many clicks moved by one frame towards the clock map.
    std::uint32_t GetNudgeCount() const { return FNudgeCount.load(std::memory_order_relaxed); }
    // Audio thread (or while it is stopped): the clock map, for measuring.
    const TSampleClockMap& GetMap() const { return FMap; }

private:
    void Publish();
    void Apply(const TBeatState& state);
    void AdvanceClock(std::uint32_t nowTick);
    // The frame at which the click due at `dueMs` belongs, after the clock map.
    double IdealFrame(std::int64_t dueMs) const;
    void PlaceClicks(std::int64_t endFrame);
    // Whether the grid point due at FDueMs begins a bar.
    bool BarStarts() const;

    // GUI thread.
    TBeatState FState;
    bool FPending = false;

    TClickQueue<TBeatState> FQueue;

    // Audio thread.
    TClickMixer FMixer;
    TSampleClockMap FMap;
    std::int64_t FLatencyFrames;
    std::int64_t FFrame = 0;  // the frame that the next buffer starts with
    std::int64_t FNowMs = 0;  // the millisecond clock, unwrapped to 64 bits
    std::uint32_t FLastTick = 0;
    bool FClockStarted = false;
    bool FRunning = false;
    bool FSound = true;
    std::uint32_t FGeneration = 0;
    std::uint32_t FShots = 0;
    std::uint32_t FAccentShots = 0;
    std::uint32_t FBeatsPerBar = 1;
    std::uint32_t FBarGeneration = 0;
    std::uint32_t FVolume = 100;
    std::int64_t FBarDueMs = 0;  // the due time of the grid point that began the bar count
    std::int64_t FIntervalMs = 1000;
    std::int64_t FDueMs = 0;      // the due time of the next click
    std::int64_t FNextFrame = 0;  // and its frame, once anchored
    bool FAnchored = false;
    bool FChecked = false;            // the next click has been compared with the map
    std::uint32_t FFirstDueTick = 0;  // the first due time of a grid not yet anchored
    bool FDuePending = false;

    std::atomic<std::uint32_t> FReanchorCount{0};
    std::atomic<std::uint32_t> FLateCount{0};
    std::atomic<std::uint32_t> FClickCount{0};
    std::atomic<std::uint32_t> FNudgeCount{0};
};

}  // namespace tk
