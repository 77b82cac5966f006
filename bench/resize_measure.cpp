// Measures how long a size change holds the GUI thread: the main window is dragged from its
// start size (client 126 x 433) to 1110 x 583 and back, one step per 16 ms as a window system
// delivers a drag, and each step's handling (the new layout, the rebuilt or resized frame store
// with its pre-rendering slices, and the painting of the window's surface) is timed. Between
// the steps the event loop runs as usual; the longest of its turns is reported as well, since
// the continuation slices of the pre-renderer hold the thread too.
//
// The program runs on the headless backend, whose clock is tied here to the real monotonic
// clock, so the pre-renderer's 20 ms budget is real. Beside the wall time of each hold it prints
// the GUI thread's own CPU time in it: on a busy machine the wall time also holds the time the
// thread waited for a core. Prints each step's hold with `-v`.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/TFormTempa.h"
#include "backends/headless/HeadlessDriver.h"
#include "bench/RealClock.h"
#include "toolkit/core/Application.h"

using bench::Clock;
using bench::MsSince;

namespace {

// The calling thread's CPU time in milliseconds.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The drag: `steps` client sizes from (w0, h0) to (w1, h1), the end included, the start not.
std::vector<std::pair<int, int>> Drag(int w0, int h0, int w1, int h1, int steps)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i <= steps; ++i)
        sizes.emplace_back(w0 + (w1 - w0) * i / steps, h0 + (h1 - h0) * i / steps);
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    auto app = bench::StartOnRealClock();
    app->CreateForm(FormTempa);
    FormTempa->Show();
    headless::RunFor(1500);  // the start-up store painted, the swing running

    std::vector<std::pair<int, int>> sizes = Drag(126, 433, 1110, 583, 40);
    const auto back = Drag(1110, 583, 126, 433, 40);
    sizes.insert(sizes.end(), back.begin(), back.end());

    std::vector<double> holds;
    std::vector<double> cpu;
    double longestTurn = 0;
    for (const auto& [w, h] : sizes) {
        backend::Event e;
        e.kind = backend::Event::Kind::Resized;
        e.width = w;
        e.height = h;
        const Clock::time_point step = Clock::now();
        const double cpu0 = ThreadCpuMs();
        FormTempa->HandleEvent(e);
        FormTempa->PaintPending();
        const double hold = MsSince(step);
        holds.push_back(hold);
        cpu.push_back(ThreadCpuMs() - cpu0);
        if (verbose)
            std::printf("%4d x %3d  %6.2f ms (CPU %6.2f ms)\n", w, h, hold, cpu.back());
        // 16 ms until the next step of the drag: the loop as it runs between two steps.
        const Clock::time_point rest = Clock::now();
        while (MsSince(rest) < 16.0) {
            const Clock::time_point turn = Clock::now();
            tk::Application->ProcessMessages();
            longestTurn = std::max(longestTurn, MsSince(turn));
        }
    }
    std::printf(
        "resize hold over %zu size changes: median %.2f ms, longest %.2f ms (GUI thread CPU: median %.2f "
        "ms, longest %.2f ms); longest other loop turn %.2f ms\n",
        holds.size(), Median(holds), *std::max_element(holds.begin(), holds.end()), Median(cpu),
        *std::max_element(cpu.begin(), cpu.end()), longestTurn);
    app.reset();
    return 0;
}
