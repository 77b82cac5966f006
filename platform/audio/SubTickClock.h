#pragma once
// Reads the millisecond clock to a fraction of a millisecond.
//
// The tick count moves in whole milliseconds, which is too coarse for the clock map: an audio
// device whose buffers last a whole number of milliseconds sees the same rounding error in reading
// after reading, and the map cannot average it away. A finer clock of the system runs alongside
// (same source, unknown offset). Every pair of readings (tick, fine) says that the fine clock's
// value minus the offset lies inside that tick's millisecond; the intersection of those intervals
// pins the offset down to microseconds after a few dozen readings. The bounds widen slowly, and a
// reading that contradicts them moves them, so two clocks that are not quite the same source (one
// slewed by time synchronisation, or stepped) are still followed.

#include <cstdint>

namespace tk {

class TSubTickClock {
public:
    // `fineMs` is the fine clock in milliseconds; only its differences matter.
    // Returns the fraction of the current tick that had passed at the reading, in [0, 1).
    double Fraction(std::uint32_t tick, double fineMs);

    void Reset() { FValid = false; }

private:
    // The offset is kept relative to the first reading so that the doubles stay small.
    bool FValid = false;
    std::uint32_t FBaseTick = 0;
    double FBaseFine = 0;
    double FLow = 0;   // the offset (fine - tick) is at least this ...
    double FHigh = 0;  // ... and at most this, in milliseconds
};

}  // namespace tk
