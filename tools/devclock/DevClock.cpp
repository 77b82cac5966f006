// Measures an SDL audio device's own clock against the performance counter: how steadily the
// device asks for frames, opened exactly as the program opens it (48000 Hz, signed 16-bit, mono,
// 256 frames a callback).
//
// A click placed on a grid of constant spacing in the device's frames stays a fixed time after
// its beat only if the device's frames run at a constant rate. This tool tells how far any
// constant rate misses the device: the narrowest band, in milliseconds, that holds the device's
// frame clock around the best straight line over the whole run. A click grid of constant spacing
// cannot keep its latency inside a narrower budget, however it is scheduled, and it cannot know
// the line's slope before the run has shown it.
//
// Usage: devclock SECONDS [--write FILE]
//   FILE gets one line per callback: microseconds since the first callback.
// Example: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null devclock 60

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Frames = 256;
constexpr double FramesPerMs = Rate / 1000.0;

struct TStamps {
    std::vector<Uint64> Counter;  // filled before the device starts: the callback allocates nothing
    std::size_t Count = 0;
};

void Callback(void* user, Uint8* stream, int length)
{
    auto* stamps = static_cast<TStamps*>(user);
    if (stamps->Count < stamps->Counter.size())
        stamps->Counter[stamps->Count++] = SDL_GetPerformanceCounter();
    std::memset(stream, 0, static_cast<std::size_t>(length));
}

// The width of the band that holds frame - rate x ms for every reading.
double BandWidth(const std::vector<double>& ms, double rate)
{
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t k = 0; k < ms.size(); ++k) {
        const double r = static_cast<double>(k) * Frames - rate * ms[k];
        low = std::min(low, r);
        high = std::max(high, r);
    }
    return high - low;
}

// The width is convex in the rate: a ternary search finds the narrowest band.
double NarrowestRate(const std::vector<double>& ms)
{
    double low = FramesPerMs * 0.5;
    double high = FramesPerMs * 1.5;
    for (int i = 0; i < 200; ++i) {
        const double a = low + (high - low) / 3;
        const double b = high - (high - low) / 3;
        if (BandWidth(ms, a) < BandWidth(ms, b))
            high = b;
        else
            low = a;
    }
    return (low + high) / 2;
}

// The device's rate, as a ratio to its nominal one, over each whole window of `windowMs`.
// Returns how many windows there were.
int WindowRates(const std::vector<double>& ms, double windowMs, double& lowest, double& highest)
{
    int windows = 0;
    lowest = INFINITY;
    highest = -INFINITY;
    std::size_t i = 0;
    for (double start = 0;; start += windowMs) {
        while (i < ms.size() && ms[i] < start)
            ++i;
        std::size_t j = i;
        while (j < ms.size() && ms[j] < start + windowMs)
            ++j;
        if (j >= ms.size())
            break;
        const double ratio = static_cast<double>((j - i) * Frames) / (ms[j] - ms[i]) / FramesPerMs;
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
        ++windows;
    }
    return windows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: devclock SECONDS [--write FILE]\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    const char* outPath = (argc >= 4 && std::strcmp(argv[2], "--write") == 0) ? argv[3] : nullptr;

    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "devclock: %s\n", SDL_GetError());
        return 1;
    }
    TStamps stamps;
    // Room for a device that runs twice as fast as it claims.
    stamps.Counter.resize(static_cast<std::size_t>(seconds) * 2 * Rate / Frames + 16);
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = Frames;
    want.callback = &Callback;
    want.userdata = &stamps;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        std::fprintf(stderr, "devclock: %s\n", SDL_GetError());
        return 1;
    }
    const char* driverName = SDL_GetCurrentAudioDriver();
    const std::string driver = driverName != nullptr ? driverName : "?";
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(static_cast<Uint32>(seconds) * 1000u);
    SDL_CloseAudioDevice(device);

    const double period = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    std::vector<double> ms(stamps.Count);
    for (std::size_t k = 0; k < stamps.Count; ++k)
        ms[k] = static_cast<double>(stamps.Counter[k] - stamps.Counter[0]) * period;
    SDL_Quit();
    if (ms.size() < 16) {
        std::fprintf(stderr, "devclock: the device asked for only %zu buffers\n", ms.size());
        return 1;
    }

    if (outPath != nullptr) {
        FILE* out = std::fopen(outPath, "w");
        if (out == nullptr) {
            std::perror(outPath);
            return 1;
        }
        for (double t : ms)
            std::fprintf(out, "%lld\n", static_cast<long long>(std::llround(t * 1000.0)));
        std::fclose(out);
    }

    std::vector<double> periods;
    for (std::size_t k = 1; k < ms.size(); ++k)
        periods.push_back(ms[k] - ms[k - 1]);
    std::sort(periods.begin(), periods.end());
    const double rate = NarrowestRate(ms);
    std::printf("driver %s: %zu callbacks of %d frames in %.1f s\n", driver.c_str(), ms.size(), Frames, ms.back() / 1000.0);
    std::printf("callback period: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms (nominal %.3f ms)\n",
                periods[periods.size() / 2], periods[periods.size() * 99 / 100], periods.back(), Frames / FramesPerMs);
    std::printf("best constant rate: %.5f x nominal; narrowest band around it: %.1f frames = %.1f ms\n",
                rate / FramesPerMs, BandWidth(ms, rate), BandWidth(ms, rate) / rate);
    for (double window : {1000.0, 5000.0, 10000.0, 20000.0}) {
        double lowest = 0;
        double highest = 0;
        if (WindowRates(ms, window, lowest, highest) >= 2)
            std::printf("rate over %2.0f s windows: %.5f .. %.5f x nominal (spread %.3f %%)\n", window / 1000.0, lowest,
                        highest, (highest - lowest) * 100.0);
    }
    return 0;
}
