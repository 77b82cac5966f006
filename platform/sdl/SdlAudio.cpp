#include "platform/sdl/SdlAudio.h"

#include "platform/audio/ClickSound.h"
#include "platform/backend/Backend.h"

#include <SDL.h>

namespace tk {

namespace {

constexpr int DeviceRate = static_cast<int>(TClickScheduler::FramesPerMs * 1000);
// Frames per callback: about 5.3 ms, so that a click asked for late still finds its frames
// unplayed, and the clock map gets close to 200 readings a second.
constexpr Uint16 BufferFrames = 256;

}  // namespace

TSdlAudio::~TSdlAudio()
{
    Close();
}

bool TSdlAudio::Open(std::span<const std::uint8_t> waveFile)
{
    if (FDevice != 0)
        return true;
    TClickSound click;
    if (!click.Load(waveFile, DeviceRate))
        return false;
    if (!FSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        FSubsystem = true;
    }
    FScheduler = std::make_unique<TClickScheduler>(click.GetSamples());
    FSubTick.Reset();
    FCounterPeriodMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());

    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferFrames;
    want.callback = &TSdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, and the callback always
    // sees exactly the format the scheduler counts frames in.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
        FScheduler.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FSubsystem = false;
        return false;
    }
    SDL_PauseAudioDevice(FDevice, 0);
    return true;
}

void TSdlAudio::Play(std::uint32_t dueTick, std::uint32_t nowTick)
{
    if (FDevice == 0)
        return;
    // A device that stopped by itself was lost (unplugged, its server gone); the removal event
    // may not have been handled yet.
    if (SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED) {
        Close();
        return;
    }
    FScheduler->Request(dueTick, nowTick);
}

void TSdlAudio::Close()
{
    if (FDevice != 0) {
        // Closing waits for a running callback to finish; afterwards none runs again.
        SDL_CloseAudioDevice(FDevice);
        FDevice = 0;
    }
    FScheduler.reset();
    if (FSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FSubsystem = false;
    }
}

void TSdlAudio::DeviceRemoved(std::uint32_t deviceId)
{
    if (FDevice != 0 && deviceId == FDevice)
        Close();
}

void TSdlAudio::Callback(void* user, std::uint8_t* stream, int length)
{
    auto* self = static_cast<TSdlAudio*>(user);
    // Read the clock first: the reading belongs to the moment the device asked for these frames.
    const std::uint32_t now = backend::TickCount();
    const double fine = static_cast<double>(SDL_GetPerformanceCounter()) * self->FCounterPeriodMs;
    const double fraction = self->FSubTick.Fraction(now, fine);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    self->FScheduler->Render(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / 2), now,
                             fraction);
}

}  // namespace tk
