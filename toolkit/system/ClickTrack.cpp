#include "toolkit/system/ClickTrack.h"

#include <algorithm>

#include "toolkit/backend/Backend.h"

namespace tk {

TClickTrack::TClickTrack(TTimer& timer, std::string soundName, std::string accentName)
    : FTimer(timer), FSoundName(std::move(soundName)), FAccentName(std::move(accentName))
{
    FTimer.SetScheduleListener(this);
    FGridDue = FBarDue = static_cast<std::uint32_t>(FTimer.NextDue());
    Publish(FTimer.IsActive());
}

TClickTrack::~TClickTrack()
{
    FTimer.SetScheduleListener(nullptr);
    Publish(false);
}

void TClickTrack::SetSound(bool on)
{
    if (on == FSound)
        return;
    FSound = on;
    Publish(FTimer.IsActive());
}

void TClickTrack::SetBeatsPerBar(std::uint32_t beatsPerBar)
{
    beatsPerBar = std::clamp(beatsPerBar, MinBeatsPerBar, MaxBeatsPerBar);
    if (beatsPerBar == FBeatsPerBar)
        return;
    FBeatsPerBar = beatsPerBar;
    FBarDue = static_cast<std::uint32_t>(FTimer.NextDue());
    Publish(FTimer.IsActive());
}

void TClickTrack::SetVolume(std::uint32_t percent)
{
    percent = std::min(percent, MaxVolume);
    if (percent == FVolume)
        return;
    FVolume = percent;
    Publish(FTimer.IsActive());
}

const std::string& TClickTrack::SoundFor(std::uint32_t dueTick) const
{
    if (FBeatsPerBar <= 1 || FAccentName.empty() || FTimer.GetInterval() == 0)
        return FSoundName;
    // Tick counts are compared in signed 32 bits, which stays right across their wrap.
    const auto since = static_cast<std::int32_t>(dueTick - FBarDue);
    if (since < 0)
        return FSoundName;
    const std::uint32_t tick = static_cast<std::uint32_t>(since) / FTimer.GetInterval();
    return tick % FBeatsPerBar == 0 ? FAccentName : FSoundName;
}

void TClickTrack::TimerScheduleChanged(const TTimer& timer)
{
    // Every start or restart of the grid begins a bar.
    if (timer.IsActive())
        FGridDue = FBarDue = static_cast<std::uint32_t>(timer.NextDue());
    Publish(timer.IsActive());
}

void TClickTrack::Publish(bool running)
{
    backend::ClickTrack track;
    track.running = running;
    track.sound = FSound;
    // The grid as it started, in the tick count's low 32 bits (the toolkit's clock is the tick
    // count widened): a change of the sound, the bar or the volume tells the same grid again,
    // which the device then keeps, rather than a grid that starts at the next tick.
    track.firstDueTick = FGridDue;
    track.intervalMs = FTimer.GetInterval();
    track.beatsPerBar = FBeatsPerBar;
    track.volume = FVolume;
    backend::Current().SetClickTrack(FSoundName, track);
}

}  // namespace tk
