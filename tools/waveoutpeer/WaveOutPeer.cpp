// A steady click track through waveOut, queued exactly as the Windows program queues its sound
// (48000 Hz, 16-bit mono, eight buffers of 1024 frames): what a sound driver does to a stream
// whose clicks are exactly one interval apart. Run beside the program to tell the driver's own
// jitter from the program's.
//
// Usage: waveoutpeer INTERVAL_MS SECONDS

#include "backends/win32/Win32Api.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: waveoutpeer INTERVAL_MS SECONDS\n");
        return 2;
    }
    const long interval = std::atol(argv[1]) * 48;
    const long total = std::atol(argv[2]) * 48000;
    if (interval <= 0 || total <= 0)
        return 2;
    constexpr int Buffers = 8;
    constexpr int Frames = 1024;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 48000;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 96000;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        std::fprintf(stderr, "waveoutpeer: no device\n");
        return 1;
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    std::vector<short> samples(static_cast<std::size_t>(Buffers) * Frames);
    std::array<WAVEHDR, Buffers> headers{};
    long frame = 0;
    auto fill = [&](WAVEHDR& h) {
        short* out = reinterpret_cast<short*>(h.lpData);
        for (int i = 0; i < Frames; ++i, ++frame) {
            const long inClick = frame % interval;
            out[i] = inClick < 8 ? static_cast<short>(inClick % 2 ? -30000 : 30000) : 0;
        }
        h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        waveOutWrite(device, &h, sizeof h);
    };
    for (int i = 0; i < Buffers; ++i) {
        headers[i].lpData = reinterpret_cast<LPSTR>(samples.data() + i * Frames);
        headers[i].dwBufferLength = Frames * 2;
        waveOutPrepareHeader(device, &headers[i], sizeof headers[i]);
        fill(headers[i]);
    }
    std::size_t next = 0;
    while (frame < total) {
        WaitForSingleObject(event, 200);
        while ((headers[next].dwFlags & WHDR_DONE) != 0 && frame < total) {
            fill(headers[next]);
            next = (next + 1) % headers.size();
        }
    }
    waveOutReset(device);
    for (auto& h : headers)
        waveOutUnprepareHeader(device, &h, sizeof h);
    waveOutClose(device);
    return 0;
}
