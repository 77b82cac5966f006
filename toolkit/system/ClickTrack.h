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
//
// Bars: with more than one beat a bar, the first tick of every bar plays the accent instead of
// the click. The count starts at the first tick of every start or restart of the grid, and again
// at the next tick after a change of the beats a bar. The backend counts on its own grid; the
// track counts the same way for a handler that plays the click itself (SoundFor). The volume
// goes to the backend with the rest.

#include <cstdint>
#include <string>

#include "toolkit/core/Timer.h"

namespace tk {

class TClickTrack final : public TTimerScheduleListener {
public:
    static constexpr std::uint32_t MinBeatsPerBar = 1;
    static constexpr std::uint32_t MaxBeatsPerBar = 12;
    static constexpr std::uint32_t MaxVolume = 100;

    // Follows `timer` from now on; `soundName` is the sound resource (type "WAVE") of the click,
    // `accentName` that of a bar's first beat (empty: the click there too). The click starts
    // switched off, one beat a bar, at full volume. The timer must outlive the track.
    TClickTrack(TTimer& timer, std::string soundName, std::string accentName = {});
    ~TClickTrack();
    TClickTrack(const TClickTrack&) = delete;
    TClickTrack& operator=(const TClickTrack&) = delete;

    // Whether the ticks sound, from the next tick on.
    bool GetSound() const { return FSound; }
    void SetSound(bool on);
    const std::string& GetSoundName() const { return FSoundName; }
    const std::string& GetAccentName() const { return FAccentName; }

    // 1 to MaxBeatsPerBar, clamped; a change starts the bar count again at the next tick.
    std::uint32_t GetBeatsPerBar() const { return FBeatsPerBar; }
    void SetBeatsPerBar(std::uint32_t beatsPerBar);
    // 0 to 100 per cent, clamped.
    std::uint32_t GetVolume() const { return FVolume; }
    void SetVolume(std::uint32_t percent);

    // The sound of the tick due at `dueTick` (a tick of the running grid): the accent when it
    // begins a bar and there is one, else the click.
    const std::string& SoundFor(std::uint32_t dueTick) const;

    void TimerScheduleChanged(const TTimer& timer) override;

private:
    void Publish(bool running);

    TTimer& FTimer;
    std::string FSoundName;
    std::string FAccentName;
    bool FSound = false;
    std::uint32_t FBeatsPerBar = 1;
    std::uint32_t FVolume = MaxVolume;
    std::uint32_t FGridDue = 0;  // the first due tick of the running grid
    std::uint32_t FBarDue = 0;   // the due tick of the tick that began the bar count
};

}  // namespace tk
