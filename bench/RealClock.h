#pragma once
// The start of the measuring programs that run the program's own code for real time: the
// program's resources, the headless backend with its clock tied to the real monotonic clock (so
// that the pre-renderer's 20 ms budget and every timer are real), and an initialised application.

#include <chrono>
#include <cstdint>
#include <memory>

#include "assets/ProgramResources.h"
#include "backends/headless/Headless.h"
#include "toolkit/core/Application.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

inline std::unique_ptr<tk::TApplication> StartOnRealClock()
{
    tk::UseResources(ProgramResources());
    headless::Reset();
    const Clock::time_point origin = Clock::now();
    headless::Get().onRead = [origin] { headless::Get().tick = static_cast<std::uint32_t>(MsSince(origin)); };
    auto app = std::make_unique<tk::TApplication>();
    app->Initialize();
    return app;
}

}  // namespace bench
