#include "app/TTapTempo.h"

#include "toolkit/core/Application.h"

std::int32_t TTapTempo::Tap(std::int32_t clock)
{
    if (FCount > 0) {
        const std::int32_t sinceLast = tk::ClockDiff(clock, FTimes[FCount - 1]);
        if (sinceLast == 0)
            return 0;
        // A pause (or a clock reading from before the last tap) ends the series.
        if (sinceLast < 0 || sinceLast > SeriesPauseMs)
            FCount = 0;
    }
    if (FCount == MaxTaps) {
        for (int i = 1; i < MaxTaps; ++i)
            FTimes[i - 1] = FTimes[i];
        --FCount;
    }
    FTimes[FCount++] = clock;
    if (FCount < 2)
        return 0;
    // The mean interval is span / (taps - 1); 60000 over it, in integers, truncates the tempo.
    const std::int64_t span = tk::ClockDiff(clock, FTimes[0]);
    return static_cast<std::int32_t>(std::int64_t{60000} * (FCount - 1) / span);
}
