#include "toolkit/system/ClickTrack.h"

#include "toolkit/backend/Backend.h"

namespace tk {

TClickTrack::TClickTrack(TTimer& timer, std::string soundName) : FTimer(timer), FSoundName(std::move(soundName))
{
    FTimer.SetScheduleListener(this);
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

void TClickTrack::TimerScheduleChanged(const TTimer& timer)
{
    Publish(timer.IsActive());
}

void TClickTrack::Publish(bool running)
{
    backend::ClickTrack track;
    track.running = running;
    track.sound = FSound;
    // The tick count's low 32 bits: the toolkit's clock is the tick count widened.
    track.firstDueTick = static_cast<std::uint32_t>(FTimer.NextDue());
    track.intervalMs = FTimer.GetInterval();
    backend::Current().SetClickTrack(FSoundName, track);
}

}  // namespace tk
