// Measures the swing on the real clock with real painting: after a tempo change, the share of
// animation ticks whose position was already painted, the longest time one pre-rendering slice
// held the event loop, and the time until the whole store was painted.
//
// The control runs on the headless backend, whose clock is tied here to the real monotonic clock,
// so timers fire when they are really due and painting takes the time it really takes.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "backends/headless/HeadlessDriver.h"
#include "bench/RealClock.h"
#include "control/TTempaBazVer.h"
#include "control/TThreadTempaBazVer.h"
#include "toolkit/core/Application.h"

using bench::Clock;
using bench::MsSince;

namespace {

struct Result {
    int ticks = 0;
    int painted = 0;
    double longestSlice = 0;
    double storePainted = -1;
};

bool StorePainted(const TTempaBazVer& c)
{
    for (std::int32_t i = 0; i <= c.PositionCount(); ++i) {
        if (!c.FrameDrawn(i))
            return false;
    }
    return true;
}

Result Run(std::int32_t width, std::int32_t height, float tempo, double seconds)
{
    auto app = bench::StartOnRealClock();
    auto* control = new TTempaBazVer(app.get());
    control->SetHeight(height);
    control->SetWidth(width);
    control->SetHeight(height);
    control->SetFrequency(137.0f);
    headless::RunFor(1500);  // settle at another tempo with the store painted

    Result r;
    int beats = 0;
    control->OnTempaStrike = [&](tk::TObject*) { ++beats; };
    control->TimerBlik()->SetOnTimer([&](tk::TObject* sender) {
        const std::int32_t before = control->Position();
        control->TimerBlikTimer(sender);
        // From the second beat after the change on, every position the swing moves to counts.
        if (beats >= 2 && control->Position() != before) {
            ++r.ticks;
            r.painted += control->FrameDrawn(control->Position()) ? 1 : 0;
        }
    });
    tk::TTimer* continuation = control->Painter()->GetTimerContinue();
    continuation->SetOnTimer([&](tk::TObject* sender) {
        const Clock::time_point t = Clock::now();
        control->Painter()->TimerContinueTimer(sender);
        r.longestSlice = std::max(r.longestSlice, MsSince(t));
    });

    const Clock::time_point change = Clock::now();
    control->SetFrequency(tempo);  // moves the weight: every frame unpainted, a slice at once
    r.longestSlice = std::max(r.longestSlice, MsSince(change));
    const auto end = change + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        tk::Application->HandleMessage(1);
        if (r.storePainted < 0 && StorePainted(*control))
            r.storePainted = MsSince(change);
    }
    app.reset();
    return r;
}

}  // namespace

int main()
{
    struct Case {
        std::int32_t width, height;
        float tempo;
    };
    const Case cases[] = {{126, 411, 60}, {126, 411, 500}, {1110, 560, 60}, {1110, 560, 500}};
    std::printf("%-10s %6s %8s %9s %14s %16s\n", "size", "tempo", "ticks", "painted", "longest slice",
                "store painted");
    for (const Case& c : cases) {
        // Change to the tempo from another one, so the weight moves.
        const Result r = Run(c.width, c.height, c.tempo, 8.0);
        std::printf("%4dx%-5d %6.0f %8d %8.2f%% %11.2f ms %13.1f ms\n", c.width, c.height, c.tempo, r.ticks,
                    r.ticks ? 100.0 * r.painted / r.ticks : 0.0, r.longestSlice, r.storePainted);
    }
    return 0;
}
