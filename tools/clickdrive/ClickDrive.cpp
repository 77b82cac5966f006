// Drives the SDL audio device the way the program's beat timer does, for measuring the click's
// timing while the program itself cannot run: a deadline grid of due times (due = start + k x
// interval), a GUI thread that reaches each beat late by a random amount, as it does while the
// window is being resized, and one Play call per beat with the due time and the clock's reading.
//
// Build: g++ -std=c++20 -O2 -I. tools/clickdrive/ClickDrive.cpp platform/sdl/SdlAudio.cpp
//        platform/audio/*.cpp $(sdl2-config --cflags --libs) -o clickdrive
// Run:   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/x.raw ./clickdrive KLIC5.wav 133 60 30
//        (click file, interval in ms, seconds, largest lateness of the GUI thread in ms)

#include "platform/backend/Backend.h"
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

std::uint32_t backend::TickCount()
{
    return SDL_GetTicks();
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: clickdrive CLICK.wav INTERVAL_MS SECONDS MAX_LATENESS_MS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> wave((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint32_t interval = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const std::uint32_t seconds = static_cast<std::uint32_t>(std::atoi(argv[3]));
    const int maxLate = std::atoi(argv[4]);
    SDL_Init(SDL_INIT_TIMER);
    tk::TSdlAudio audio;
    if (!audio.Open(wave)) {
        std::fprintf(stderr, "no audio: silence\n");
    }
    std::mt19937 random(1);
    std::uniform_int_distribution<int> late(0, maxLate);
    // The program's start-up takes a while before the first beat; the device runs meanwhile.
    const std::uint32_t start = SDL_GetTicks() + 300;
    std::uint32_t due = start + interval;
    std::uint32_t maxLateness = 0;
    while (static_cast<std::int32_t>(SDL_GetTicks() - (start + seconds * 1000)) < 0) {
        const std::uint32_t runAt = due + static_cast<std::uint32_t>(late(random));
        while (static_cast<std::int32_t>(SDL_GetTicks() - runAt) < 0)
            SDL_Delay(1);
        const std::uint32_t now = SDL_GetTicks();
        maxLateness = std::max(maxLateness, now - due);
        audio.Play(due, now);
        // A timer that was late fires once and goes on from the next grid point.
        while (static_cast<std::int32_t>(now - due) >= 0)
            due += interval;
    }
    const tk::TClickScheduler* s = audio.GetScheduler();
    if (s != nullptr)
        std::printf("late clicks %u dropped %u; GUI lateness up to %u ms\n", s->GetLateCount(), s->GetDroppedCount(),
                    maxLateness);
    audio.Close();
    SDL_Quit();
    return 0;
}
