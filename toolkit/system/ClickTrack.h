#pragma once
// The click of a beat timer, played by the sound device on the timer's own deadline grid.
//
// A timer's handler runs on the GUI thread whenever the event loop gets to it, which may be late
// by a repaint or a resize. A click played from there would wander by as much. A click track
// instead tells the backend the timer's grid (its first due time and interval) whenever the grid
// changes: when the timer starts, restarts with a new interval or handler, or stops; and whether
// the click sounds, from the next tick on. A backend with a sample clock plays every click on
// the grid itself; the handler's own request for the click is then recognised as the track's
// (see PlaySound) and not played a second time.

#include <string>

#include "toolkit/core/Timer.h"

namespace tk {

class TClickTrack final : public TTimerScheduleListener {
public:
    // Follows `timer` from now on; `soundName` is the sound resource (type "WAVE") of the click.
    // The click starts switched off. The timer must outlive the track.
    TClickTrack(TTimer& timer, std::string soundName);
    ~TClickTrack();
    TClickTrack(const TClickTrack&) = delete;
    TClickTrack& operator=(const TClickTrack&) = delete;

    // Whether the ticks sound, from the next tick on.
    bool GetSound() const { return FSound; }
    void SetSound(bool on);
    const std::string& GetSoundName() const { return FSoundName; }

    void TimerScheduleChanged(const TTimer& timer) override;

private:
    void Publish(bool running);

    TTimer& FTimer;
    std::string FSoundName;
    bool FSound = false;
};

}  // namespace tk
