#include "backends/sdl/SdlAudio.h"

#include "audio/ClickSound.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace tk {

namespace {

constexpr int DeviceRate = static_cast<int>(TClickEngine::FramesPerMs * 1000);
// Frames per callback: about 21 ms. The engine renders ahead and places clicks inside a buffer at
// whole frames, so the timing does not depend on the buffer's size; larger buffers wake the audio
// thread less often.
constexpr Uint16 BufferFrames = 1024;
// How often a missing device is looked for again.
constexpr std::uint32_t RetryMs = 1000;
// The queue asked of a PulseAudio server, in milliseconds: room for the audio thread to be held
// up on a loaded machine without the stream running dry (60 ms still ran dry now and then with
// two cores busy compiling while the window was resized).
constexpr const char* PulseLatencyMs = "100";

}  // namespace

TSdlAudio::~TSdlAudio()
{
    Close();
}

bool TSdlAudio::Load(std::span<const std::uint8_t> waveFile, std::span<const std::uint8_t> accentFile,
                     std::uint64_t counterStart)
{
    if (!FEngine) {
        TClickSound click;
        if (!click.Load(waveFile, DeviceRate)) {
            std::fprintf(stderr, "metronome: the click sound cannot be read; the beat goes on silently\n");
            return false;
        }
        TClickSound accent;
        if (!accent.Load(accentFile, DeviceRate))
            std::fprintf(stderr,
                         "metronome: the accented click cannot be read; the bars start with the click\n");
        FEngine = std::make_unique<TClickEngine>(click.GetSamples(), BufferFrames, accent.GetSamples());
        FCounterStart = counterStart;
        FCounterFrequency = SDL_GetPerformanceFrequency();
        FFirstTryDue = true;
    }
    return true;
}

bool TSdlAudio::OpenDevice()
{
    if (!FEngine)
        return false;
    if (FDevice != 0)
        return true;
    if (!FSubsystem) {
        // SDL asks a PulseAudio server for a queue of one buffer and refills it only when the
        // buffer is all gone, so the stream runs dry a little every time and its frames fall
        // behind the server's clock by most of a per cent. A queue of a few buffers keeps it fed;
        // the user's own choice of the variable stands.
        setenv("PULSE_LATENCY_MSEC", PulseLatencyMs, 0);
        // The first time SDL picks the driver (SDL_AUDIODRIVER, else its own order). Later tries
        // ask only the driver that worked before, or the sound servers that can come back, so
        // that a machine without sound is not probed noisily every second.
        bool started = false;
        if (FDriver.empty() && (!FSilent || SDL_getenv("SDL_AUDIODRIVER"))) {
            started = SDL_AudioInit(nullptr) == 0;
        } else if (!FDriver.empty()) {
            started = SDL_AudioInit(FDriver.c_str()) == 0;
        } else {
            for (const char* server : {"pulseaudio", "pipewire"}) {
                if ((started = SDL_AudioInit(server) == 0))
                    break;
            }
        }
        if (!started) {
            SayLost(SDL_GetError());
            return false;
        }
        FSubsystem = true;
    }

    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferFrames;
    want.callback = &TSdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, and the callback always
    // sees exactly the format the engine counts frames in.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
        SayLost(SDL_GetError());
        SDL_AudioQuit();
        FSubsystem = false;
        return false;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver())
        FDriver = driver;
    // How long after the callback the device plays its first frame: about the server's queue
    // when a sound server keeps one, else about one buffer.
    std::int64_t latency = have.samples;
    if (FDriver == "pulseaudio") {
        if (const char* ms = SDL_getenv("PULSE_LATENCY_MSEC"); ms && SDL_atoi(ms) > 0)
            latency = static_cast<std::int64_t>(SDL_atoi(ms)) * TClickEngine::FramesPerMs;
    }
    FEngine->DeviceStarted(latency);
    if (FSilent) {
        std::fprintf(stderr, "metronome: sound is back (%s)\n", FDriver.c_str());
        FSilent = false;
    }
    SDL_PauseAudioDevice(FDevice, 0);
    return true;
}

void TSdlAudio::SayLost(const std::string& why)
{
    if (FSilent)
        return;
    FSilent = true;
    std::fprintf(stderr,
                 "metronome: no sound device (%s); the beat goes on silently and the sound is tried again\n",
                 why.empty() ? "none found" : why.c_str());
}

void TSdlAudio::Poll(std::uint32_t nowTick)
{
    if (!FEngine)
        return;
    FEngine->Flush();
    // A device that stopped by itself was lost; the removal event may not have come yet.
    if (FDevice != 0 && SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED) {
        Close();
        SayLost("the device stopped");
    }
    if (FDevice == 0 && (FFirstTryDue || static_cast<std::uint32_t>(nowTick - FLastTry) >= RetryMs)) {
        FFirstTryDue = false;
        FLastTry = nowTick;
        OpenDevice();
    }
}

void TSdlAudio::DeviceRemoved(std::uint32_t deviceId)
{
    if (FDevice != 0 && deviceId == FDevice) {
        Close();
        SayLost("the device was removed");
    }
}

void TSdlAudio::Close()
{
    if (FDevice != 0) {
        // Closing waits for a running callback to finish; afterwards none runs again.
        SDL_CloseAudioDevice(FDevice);
        FDevice = 0;
    }
    if (FSubsystem) {
        SDL_AudioQuit();
        FSubsystem = false;
    }
}

void TSdlAudio::Callback(void* user, std::uint8_t* stream, int length)
{
    auto* self = static_cast<TSdlAudio*>(user);
    // Read the clock first: the reading belongs to the moment the device asked for these frames.
    // Whole milliseconds as the millisecond clock counts them, and the fraction past them.
    const Uint64 elapsed = SDL_GetPerformanceCounter() - self->FCounterStart;
    const Uint64 frequency = self->FCounterFrequency;
    const Uint64 subSecond = elapsed % frequency * 1000;
    const auto tick = static_cast<std::uint32_t>(elapsed / frequency * 1000 + subSecond / frequency);
    const double fraction = static_cast<double>(subSecond % frequency) / static_cast<double>(frequency);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    self->FEngine->Render(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / 2), tick,
                          fraction);
}

}  // namespace tk
