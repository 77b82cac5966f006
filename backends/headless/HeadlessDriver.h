#pragma once
// Runs the application's event loop on the headless backend, as the tests and tools drive the
// whole program: the clock moves only as the loop waits. Apart from the backend itself, which
// knows nothing of the application.

#include <cstdint>

#include "backends/headless/Headless.h"

namespace headless {

// Runs the application's event loop until the clock has advanced by `ms`, firing every timer
// at its due time on the way, and handling queued events.
void RunFor(std::uint32_t ms);
// Handles queued events and whatever is due now, without moving the clock.
void Pump();

}  // namespace headless
