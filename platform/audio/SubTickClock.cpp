#include "platform/audio/SubTickClock.h"

#include <algorithm>

namespace tk {

namespace {

// How fast the bounds forget, per reading: 0.05 microseconds, so that a reading from long ago does
// not hold the estimate against a slow drift between the two clocks.
constexpr double Leak = 0.00005;

}  // namespace

double TSubTickClock::Fraction(std::uint32_t tick, double fineMs)
{
    if (!FValid) {
        FValid = true;
        FBaseTick = tick;
        FBaseFine = fineMs;
        FLow = -1.0;
        FHigh = 0.0;
    }
    // The tick as a signed distance from the base, right across the counter's wrap.
    const double t = static_cast<double>(static_cast<std::int32_t>(tick - FBaseTick));
    const double f = fineMs - FBaseFine;
    // tick <= f - offset < tick + 1, so f - t - 1 < offset <= f - t.
    const double low = f - t - 1.0;
    const double high = f - t;
    FLow = std::max(FLow - Leak, low);
    FHigh = std::min(FHigh + Leak, high);
    // When the readings contradict each other the clocks drifted or jumped apart; the latest
    // reading is right, and the offset is now just inside the edge that it moved.
    if (FLow > FHigh) {
        if (FLow == low)
            FHigh = FLow;
        else
            FLow = FHigh;
    }
    // Keep the bounds relative to the latest reading, so that they stay near [-1, 0] however
    // long the program runs and however often the tick count wraps.
    FLow -= high;
    FHigh -= high;
    FBaseTick = tick;
    FBaseFine = fineMs;
    return std::clamp(-(FLow + FHigh) * 0.5, 0.0, 0.999999);
}

}  // namespace tk
