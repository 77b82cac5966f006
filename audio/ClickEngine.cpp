#include "audio/ClickEngine.h"

#include "toolkit/backend/Backend.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

constexpr double DeadBandFrames = TClickEngine::DeadBandMs * TClickEngine::FramesPerMs;
constexpr double JumpFrames = TClickEngine::JumpMs * TClickEngine::FramesPerMs;

}  // namespace

TClickEngine::TClickEngine(std::span<const std::int16_t> click, std::int64_t latencyFrames,
                           std::span<const std::int16_t> accent)
    : FMixer(click, accent),
      FMap(static_cast<double>(FramesPerMs), MapMemory, JumpFrames, JumpReadings, MaxRateDeviation),
      FLatencyFrames(latencyFrames)
{
}

// ---- GUI thread ---------------------------------------------------------------------------------

void TClickEngine::SetBeat(bool running, std::uint32_t firstDueTick, std::uint32_t intervalMs)
{
    if (!running) {
        if (!FState.Running)
            return;
        FState.Running = false;
        Publish();
        return;
    }
    intervalMs = intervalMs > 0 ? intervalMs : 1;
    if (FState.Running && FState.FirstDueTick == firstDueTick && FState.IntervalMs == intervalMs)
        return;
    FState.Running = true;
    FState.FirstDueTick = firstDueTick;
    FState.IntervalMs = intervalMs;
    ++FState.Generation;
    Publish();
}

void TClickEngine::SetSound(bool on)
{
    if (FState.Sound == on)
        return;
    FState.Sound = on;
    Publish();
}

void TClickEngine::SetBeatsPerBar(std::uint32_t beatsPerBar)
{
    beatsPerBar = std::clamp<std::uint32_t>(beatsPerBar, 1, MaxBeatsPerBar);
    if (FState.BeatsPerBar == beatsPerBar)
        return;
    FState.BeatsPerBar = beatsPerBar;
    ++FState.BarGeneration;
    Publish();
}

void TClickEngine::SetVolume(std::uint32_t percent)
{
    percent = std::min<std::uint32_t>(percent, TClickMixer::FullVolume);
    if (FState.Volume == percent)
        return;
    FState.Volume = percent;
    Publish();
}

void TClickEngine::Follow(const backend::ClickTrack& track)
{
    SetSound(track.sound);
    SetBeatsPerBar(track.beatsPerBar);
    SetVolume(track.volume);
    SetBeat(track.running, track.firstDueTick, track.intervalMs);
}

void TClickEngine::PlayNow(bool accent)
{
    ++(accent ? FState.AccentShots : FState.Shots);
    Publish();
}

void TClickEngine::Publish()
{
    FPending = !FQueue.Push(FState);
}

void TClickEngine::Flush()
{
    if (FPending)
        Publish();
}

void TClickEngine::DeviceStarted(std::int64_t latencyFrames)
{
    FQueue.Clear();
    FPending = false;
    FMixer.Clear();
    FMap.Reset();
    FLatencyFrames = latencyFrames;
    FFrame = 0;
    // The millisecond clock goes on across devices; the new device's frames do not. Clicks asked
    // for off the grid while no device played are gone.
    FShots = FState.Shots;
    FAccentShots = FState.AccentShots;
    Apply(FState);
    FAnchored = false;
}

// ---- Audio thread -------------------------------------------------------------------------------

void TClickEngine::Apply(const TBeatState& state)
{
    FRunning = state.Running;
    FSound = state.Sound;
    // Clicks off the grid start with this buffer; more than the mixer's voices at once would
    // only add up to noise.
    for (std::uint32_t n = 0; FShots != state.Shots && n < TClickMixer::MaxVoices; ++n, ++FShots)
        FMixer.Start(FFrame);
    FShots = state.Shots;
    for (std::uint32_t n = 0; FAccentShots != state.AccentShots && n < TClickMixer::MaxVoices;
         ++n, ++FAccentShots)
        FMixer.Start(FFrame, true);
    FAccentShots = state.AccentShots;
    FVolume = state.Volume;
    if (state.Generation != FGeneration) {
        FGeneration = state.Generation;
        FIntervalMs = state.IntervalMs;
        FFirstDueTick = state.FirstDueTick;
        FDuePending = true;
        FAnchored = false;
    }
    if (state.BarGeneration != FBarGeneration) {
        FBarGeneration = state.BarGeneration;
        FBeatsPerBar = state.BeatsPerBar;
        // The count starts again at the next grid point not placed yet; a new grid sets it
        // once its first due time is known.
        FBarDueMs = FDueMs;
    }
}

void TClickEngine::AdvanceClock(std::uint32_t nowTick)
{
    // Differences of tick counts are taken in signed 32 bits, which stays right across the wrap
    // of the counter at 2^32; the clock never runs backwards.
    if (FClockStarted) {
        const auto elapsed = static_cast<std::int32_t>(nowTick - FLastTick);
        FNowMs += elapsed > 0 ? elapsed : 0;
    }
    FClockStarted = true;
    FLastTick = nowTick;
}

double TClickEngine::IdealFrame(std::int64_t dueMs) const
{
    return FMap.FrameAt(static_cast<double>(dueMs)) - static_cast<double>(FLatencyFrames);
}

void TClickEngine::Render(std::span<std::int16_t> out, std::uint32_t nowTick, double fraction)
{
    AdvanceClock(nowTick);
    FMap.Update(static_cast<double>(FNowMs) + fraction, FFrame);
    TBeatState state;
    while (FQueue.Pop(state))
        Apply(state);
    if (FDuePending) {
        FDueMs = FNowMs + static_cast<std::int32_t>(FFirstDueTick - FLastTick);
        FBarDueMs = FDueMs;
        FDuePending = false;
    }
    const std::int64_t end = FFrame + static_cast<std::int64_t>(out.size());
    PlaceClicks(end);
    FMixer.Mix(out, FFrame, FVolume);
    FFrame = end;
}

void TClickEngine::PlaceClicks(std::int64_t endFrame)
{
    const std::int64_t intervalFrames = FIntervalMs * FramesPerMs;
    while (FRunning) {
        if (!FAnchored) {
            // A map that has just started over, or that a reading just strayed from, may be far
            // from the device: anchor once it has settled.
            if (!FMap.GetSettled())
                return;
            double ideal = IdealFrame(FDueMs);
            // A grid point that passed while nobody could play it (the device was gone, or its
            // clock jumped) is played late when it is nearer to its own beat than to the next;
            // older ones are not played at all.
            const double oldest =
                static_cast<double>(FFrame) - std::max(JumpFrames, static_cast<double>(intervalFrames) / 2);
            if (ideal < oldest) {
                const auto skipped = static_cast<std::int64_t>(std::ceil((oldest - ideal) / intervalFrames));
                FDueMs += skipped * FIntervalMs;
                ideal = IdealFrame(FDueMs);
            }
            FNextFrame = std::llround(ideal);
            FAnchored = true;
            FChecked = true;
        }
        if (FNextFrame >= endFrame)
            return;
        if (!FChecked && FMap.GetSettled()) {
            FChecked = true;
            const double error = IdealFrame(FDueMs) - static_cast<double>(FNextFrame);
            if (std::fabs(error) > JumpFrames) {
                FReanchorCount.fetch_add(1, std::memory_order_relaxed);
                FAnchored = false;
                continue;
            }
            if (std::fabs(error) > DeadBandFrames) {
                FNextFrame += error > 0 ? 1 : -1;
                FNudgeCount.fetch_add(1, std::memory_order_relaxed);
            }
            if (FNextFrame >= endFrame)
                return;
        }
        std::int64_t frame = FNextFrame;
        // The frames before FFrame have been handed to the device already: a click anchored there
        // sounds now, whole, as early as it still can.
        if (frame < FFrame) {
            frame = FFrame;
            FLateCount.fetch_add(1, std::memory_order_relaxed);
        }
        if (FSound && FMixer.Start(frame, BarStarts()))
            FClickCount.fetch_add(1, std::memory_order_relaxed);
        FNextFrame += intervalFrames;
        FDueMs += FIntervalMs;
        FChecked = false;
    }
}

bool TClickEngine::BarStarts() const
{
    if (FBeatsPerBar <= 1)
        return false;
    // Both due times lie on the grid, so their distance is a whole number of intervals.
    const std::int64_t point = (FDueMs - FBarDueMs) / FIntervalMs;
    return point >= 0 && point % static_cast<std::int64_t>(FBeatsPerBar) == 0;
}

}  // namespace tk
