#pragma once
// The click through waveOut: the same click engine as on Linux, fed by a thread of its own.
//
// Implements: one waveOut device (the wave mapper) at 48000 Hz, signed 16-bit, mono; eight buffers
// of 1024 frames kept queued by an audio thread that waits on the device's event and renders
// each returned buffer through the click engine, which holds the beat grid and places every
// click at its frame; a device that fails (unplugged, its server gone) closed and opened again by
// a retry about every second from the GUI thread, the beat going on meanwhile.
// Does not: read the millisecond clock to a fraction (the tick count has whole milliseconds; the
// engine's clock map averages the rounding away). Without a device the backend plays each click
// with PlaySoundA from its handler, as it did before the engine.

#include "audio/ClickEngine.h"
#include "backends/win32/Win32Api.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tk {

class TWin32Audio {
public:
    static constexpr int BufferCount = 8;
    static constexpr int BufferFrames = 1024;

    TWin32Audio() = default;
    TWin32Audio(const TWin32Audio&) = delete;
    TWin32Audio& operator=(const TWin32Audio&) = delete;
    ~TWin32Audio();

    // GUI thread. Reads the click and the accent from their WAVE resources and opens the device.
    // Returns false when the click cannot be read (then nothing ever plays through here) or no
    // device opens (then Poll tries again). An accent that cannot be read plays the click.
    bool Open(std::span<const std::uint8_t> waveFile, std::span<const std::uint8_t> accentFile = {});
    // GUI thread, every turn of the event loop: hands over a change the engine's queue refused,
    // closes a device that failed, and tries again to open one about every second.
    void Poll(std::uint32_t nowTick);
    // Closes the device; the engine and its beat stay.
    void Close() { CloseDevice(); }

    bool GetOpen() const { return FDevice != nullptr; }
    // The engine, which takes the beat's changes whether or not a device is open; nothing when
    // the click could not be read.
    TClickEngine* GetEngine() { return FEngine.get(); }
    // Whether the accent could be read (it plays on the bars' first beats, with or without a
    // device); false until Open.
    bool GetHasAccent() const { return FHasAccent; }

private:
    bool OpenDevice();
    void CloseDevice();
    bool RenderAndWrite(WAVEHDR& header);
    void AudioThread();

    static DWORD WINAPI ThreadMain(LPVOID self);

    std::unique_ptr<TClickEngine> FEngine;
    HWAVEOUT FDevice = nullptr;
    HANDLE FEvent = nullptr;  // set by the device whenever it returns a buffer
    HANDLE FThread = nullptr;
    // One block of samples for all buffers, and the headers that point into it.
    std::vector<std::int16_t> FSamples;
    std::array<WAVEHDR, BufferCount> FHeaders{};
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FFailed{false};
    bool FSilent = false;  // the line that says so has been written
    bool FHasAccent = false;
    std::uint32_t FLastTry = 0;
};

}  // namespace tk
