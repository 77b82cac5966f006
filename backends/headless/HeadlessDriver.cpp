/*
 * Steps the application's loop towards a fixed end tick, then processes what is left.
 */
#include "backends/headless/HeadlessDriver.h"

#include "toolkit/core/Application.h"

namespace headless {

void RunFor(std::uint32_t ms)
{
    const std::uint32_t end = Get().tick + ms;
    for (;;) {
        // The signed difference survives wraparound: from tick 4294967280, 32 ms end at 16, still
        // 32 away.
        const auto remaining = static_cast<std::int32_t>(end - Get().tick);
        if (remaining <= 0 && Get().events.empty())
            break;
        tk::Application->HandleMessage(remaining > 0 ? static_cast<std::uint32_t>(remaining) : 0u);
    }
    tk::Application->ProcessMessages();
}

void Pump()
{
    RunFor(0);
}

}  // namespace headless
