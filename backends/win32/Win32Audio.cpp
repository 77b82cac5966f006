/*
 * Keeps a waveOut device supplied with clicks from a ring of buffers that an audio thread refills.
 * Open builds the engine once and starts the device; the thread then renders and queues each
 * buffer as it comes back. The thread reports a failed write only through FFailed, and Poll, on
 * the GUI thread, does the closing and reopening. The engine outlives every device, so the beat
 * carries over a reopening.
 */
#include "backends/win32/Win32Audio.h"

#include "audio/ClickSound.h"

#include <cstdio>

namespace tk {

namespace {

constexpr std::uint32_t DeviceRate = static_cast<std::uint32_t>(TClickEngine::FramesPerMs * 1000);
// How often a missing device is looked for again.
constexpr std::uint32_t RetryMs = 1000;

}  // namespace

TWin32Audio::~TWin32Audio()
{
    CloseDevice();
}

bool TWin32Audio::Open(std::span<const std::uint8_t> waveFile, std::span<const std::uint8_t> accentFile)
{
    if (!FEngine) {
        TClickSound click;
        if (!click.Load(waveFile, DeviceRate))
            return false;
        // An accent that cannot be read leaves the bars' first beats to the click.
        TClickSound accent;
        FHasAccent = accent.Load(accentFile, DeviceRate);
        // A buffer is played after the ones queued before it.
        FEngine = std::make_unique<TClickEngine>(click.GetSamples(), (BufferCount - 1) * BufferFrames,
                                                 accent.GetSamples());
        // The headers point into this block, so it must not be resized while a device is open.
        FSamples.assign(static_cast<std::size_t>(BufferCount) * BufferFrames, 0);
    }
    return OpenDevice();
}

bool TWin32Audio::OpenDevice()
{
    if (!FEngine)
        return false;
    if (FDevice)
        return true;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = DeviceRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = DeviceRate * 2;
    // Auto-reset: several returns may merge into one wake-up, so AudioThread checks the headers'
    // flags instead of counting signals.
    FEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FEvent)
        return false;
    HWAVEOUT device = nullptr;
    const MMRESULT opened =
        waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(FEvent), 0, CALLBACK_EVENT);
    if (opened != MMSYSERR_NOERROR) {
        CloseHandle(FEvent);
        FEvent = nullptr;
        if (!FSilent) {
            std::fprintf(stderr,
                         "metronome: no sound device (waveOut error %u); the clicks are played as before\n",
                         static_cast<unsigned>(opened));
            FSilent = true;
        }
        return false;
    }
    FDevice = device;
    // Told before the thread exists, so no Render can run at the same time. The seven buffers
    // ahead make 7168 frames, about 149 ms at 48000 Hz.
    FEngine->DeviceStarted((BufferCount - 1) * BufferFrames);
    for (int i = 0; i < BufferCount; ++i) {
        WAVEHDR& header = FHeaders[static_cast<std::size_t>(i)];
        header = WAVEHDR{};
        // The offset counts samples but the length counts bytes: buffer 3 starts at sample 3072
        // and is 2048 bytes long.
        header.lpData =
            reinterpret_cast<LPSTR>(FSamples.data() + static_cast<std::ptrdiff_t>(i) * BufferFrames);
        header.dwBufferLength = BufferFrames * 2;
        waveOutPrepareHeader(FDevice, &header, sizeof header);
    }
    FStopping = false;
    FFailed = false;
    FThread = CreateThread(nullptr, 0, &TWin32Audio::ThreadMain, this, 0, nullptr);
    if (!FThread) {
        CloseDevice();
        return false;
    }
    if (FSilent) {
        std::fprintf(stderr, "metronome: sound is back\n");
        FSilent = false;
    }
    return true;
}

DWORD WINAPI TWin32Audio::ThreadMain(LPVOID self)
{
    static_cast<TWin32Audio*>(self)->AudioThread();
    return 0;
}

bool TWin32Audio::RenderAndWrite(WAVEHDR& header)
{
    // The clock is read first: the reading belongs to the moment the device asks for the frames.
    const std::uint32_t tick = timeGetTime();
    auto* samples = reinterpret_cast<std::int16_t*>(header.lpData);
    FEngine->Render(std::span<std::int16_t>(samples, BufferFrames), tick, 0.0);
    // A leftover done mark would make AudioThread take the buffer as returned while it is still
    // queued.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    return waveOutWrite(FDevice, &header, sizeof header) == MMSYSERR_NOERROR;
}

void TWin32Audio::AudioThread()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    // The buffers go out in turn and come back in the same order.
    for (WAVEHDR& header : FHeaders) {
        if (!RenderAndWrite(header)) {
            FFailed = true;
            return;
        }
    }
    std::size_t next = 0;
    while (!FStopping.load()) {
        WaitForSingleObject(FEvent, 200);
        // Stops at the first buffer still queued; since they return in order, none after it can be
        // done.
        while (!FStopping.load() && (FHeaders[next].dwFlags & WHDR_DONE) != 0) {
            if (!RenderAndWrite(FHeaders[next])) {
                FFailed = true;
                return;
            }
            next = (next + 1) % FHeaders.size();
        }
    }
}

void TWin32Audio::Poll(std::uint32_t nowTick)
{
    if (!FEngine)
        return;
    FEngine->Flush();
    if (FDevice && FFailed.load()) {
        CloseDevice();
        std::fprintf(stderr, "metronome: the sound device failed; the sound is tried again\n");
        // Marks the outage as already reported, so failed retries stay quiet and a successful one
        // announces the sound's return.
        FSilent = true;
    }
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFF00 to 500 is 756 ms, so no
    // retry yet.
    if (!FDevice && static_cast<std::uint32_t>(nowTick - FLastTry) >= RetryMs) {
        FLastTry = nowTick;
        OpenDevice();
    }
}

void TWin32Audio::CloseDevice()
{
    // The thread goes first because it uses the device, headers and event; the signal cuts its
    // wait short. Also called on a half-finished opening, hence the check on each handle.
    if (FThread) {
        FStopping = true;
        SetEvent(FEvent);
        WaitForSingleObject(FThread, INFINITE);
        CloseHandle(FThread);
        FThread = nullptr;
    }
    if (FDevice) {
        // Takes back the buffers still queued, which cannot be unprepared before that.
        waveOutReset(FDevice);
        for (WAVEHDR& header : FHeaders) {
            if (header.dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(FDevice, &header, sizeof header);
        }
        waveOutClose(FDevice);
        FDevice = nullptr;
    }
    // Closed after the device, which signals it.
    if (FEvent) {
        CloseHandle(FEvent);
        FEvent = nullptr;
    }
}

}  // namespace tk
