#pragma once
// The click through SDL2 audio.
//
// Implements: one playback device at 48000 Hz, signed 16-bit, mono (SDL converts for the real
// hardware), 1024 frames a callback; the click and its accent converted once from their WAVE
// resources; the click
// engine, which holds the beat grid on the audio thread and places every click at its frame;
// a lost device (unplugged, its sound server gone) closed, said once on stderr, and opened again
// by a retry about every second from the GUI thread, the beat going on silently meanwhile.
// Does not: follow the system's choice of default device while one is open.

#include "audio/ClickEngine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tk {

class TSdlAudio {
public:
    TSdlAudio() = default;
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;
    ~TSdlAudio();

    // Reads the click and the accent from their WAVE resources and makes the engine; the device
    // is opened by the first Poll, so that a sound server or a sound card that is slow to answer
    // (or missing, which costs the longest) does not hold up the window's first showing.
    // `counterStart` is the performance counter's value at which the millisecond clock reads 0.
    // Returns false when the click cannot be read (then nothing ever sounds). An accent that
    // cannot be read (empty, damaged) plays the click.
    bool Load(std::span<const std::uint8_t> waveFile, std::span<const std::uint8_t> accentFile,
              std::uint64_t counterStart);

    // GUI thread: the engine, which takes the beat's changes whether or not a device is open;
    // nothing when the click could not be read.
    TClickEngine* GetEngine() { return FEngine.get(); }

    // GUI thread, every turn of the event loop: hands over a change the engine's queue refused,
    // notices a device that stopped by itself, opens the device at its first call and tries again
    // to open one about every second.
    void Poll(std::uint32_t nowTick);

    // The backend calls this for SDL_AUDIODEVICEREMOVED: if it is our device, it is closed, and
    // Poll opens another.
    void DeviceRemoved(std::uint32_t deviceId);

    // Stops and closes the device; the engine and its beat stay.
    void Close();

    bool GetOpen() const { return FDevice != 0; }

private:
    static void Callback(void* user, std::uint8_t* stream, int length);
    bool OpenDevice();
    void SayLost(const std::string& why);

    std::unique_ptr<TClickEngine> FEngine;
    std::uint32_t FDevice = 0;
    bool FSubsystem = false;
    bool FSilent = false;  // the line that says so has been written
    std::string FDriver;   // the driver that opened the last device
    std::uint32_t FLastTry = 0;
    bool FFirstTryDue = false;  // the engine is made and the device not yet tried
    // The clock as the audio thread reads it: the performance counter from the same start as the
    // millisecond clock, fixed before the device starts.
    std::uint64_t FCounterStart = 0;
    std::uint64_t FCounterFrequency = 1;
};

}  // namespace tk
