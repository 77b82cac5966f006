#pragma once
// The click through SDL2 audio.
//
// Implements: one playback device opened once at 48000 Hz, signed 16-bit, mono (SDL converts for
// the real hardware); the click converted from its WAVE resource; each click placed at the sample
// that belongs to its beat's due time plus a fixed latency; overlapping clicks mixed.
// Does not: reopen a device that was lost. Without a device the program runs silently.

#include "platform/audio/ClickScheduler.h"
#include "platform/audio/SubTickClock.h"

#include <cstdint>
#include <memory>
#include <span>

namespace tk {

class TSdlAudio {
public:
    TSdlAudio() = default;
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;
    ~TSdlAudio();

    // Opens the device and starts it (playing silence). `waveFile` is the click's WAVE resource.
    // Returns false when the click cannot be read or no device can be opened; every later call
    // is then harmless and plays nothing. Opening an open device changes nothing.
    bool Open(std::span<const std::uint8_t> waveFile);

    // GUI thread: plays the click of the beat that fell due at `dueTick`, read at `nowTick`, on
    // the millisecond clock. Never waits and never fails.
    void Play(std::uint32_t dueTick, std::uint32_t nowTick);

    // Stops and closes the device.
    void Close();

    // The backend calls this for SDL_AUDIODEVICEREMOVED: if it is our device, it is closed and
    // the program goes on in silence.
    void DeviceRemoved(std::uint32_t deviceId);

    bool GetOpen() const { return FDevice != 0; }
    // For measuring: the scheduler behind the device, or nothing.
    const TClickScheduler* GetScheduler() const { return FScheduler.get(); }

private:
    static void Callback(void* user, std::uint8_t* stream, int length);

    std::unique_ptr<TClickScheduler> FScheduler;
    // Audio thread only: the millisecond clock read to a fraction through SDL's performance counter.
    TSubTickClock FSubTick;
    double FCounterPeriodMs = 0;
    std::uint32_t FDevice = 0;
    bool FSubsystem = false;
};

}  // namespace tk
