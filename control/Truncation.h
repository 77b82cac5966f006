#pragma once
// Truncation toward zero of the painter's and the beat clock's extended-precision values into
// integers. A value that does not fit (beyond the range, or not a number) saturates instead of
// being undefined, so that drawing clips it and the clock stays at its limits.

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t TruncToInt32(long double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (x <= static_cast<long double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

inline std::int64_t TruncSaturated(long double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9.2e18L)
        return std::numeric_limits<std::int64_t>::max();
    if (x <= -9.2e18L)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}
