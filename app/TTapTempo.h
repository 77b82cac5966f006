#pragma once
// Tap tempo: the user taps the beat on a key, and the tempo is read from the intervals between
// the taps. A series keeps its last six taps; a pause of more than two seconds starts a new one.

#include <cstdint>

class TTapTempo {
public:
    static constexpr int MaxTaps = 6;
    static constexpr std::int32_t SeriesPauseMs = 2000;

    // Records a tap at `clock`, a reading of the millisecond clock. Returns the tempo that the
    // series' taps give, 60000 divided by the mean of the intervals between them, truncated
    // toward zero; 0 for the first tap of a series, which gives none. A tap in the same
    // millisecond as the one before is the same tap (a key that bounced) and returns 0.
    std::int32_t Tap(std::int32_t clock);

    // The taps of the present series, at most MaxTaps.
    int Count() const { return FCount; }

private:
    std::int32_t FTimes[MaxTaps] = {};
    int FCount = 0;
};
