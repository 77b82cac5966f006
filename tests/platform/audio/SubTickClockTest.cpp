// Reading the millisecond clock to a fraction through a finer clock beside it.

#include "platform/audio/SubTickClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

struct TSubTickCase {
    const char* Name;
    double OffsetMs;     // the fine clock's reading when the tick count read 0
    double DriftPpm;     // how much faster the fine clock runs
    std::uint32_t TickBase;
    int JumpAt;          // the reading at which the fine clock jumps 0.43 ms ahead, or -1
    double Tolerance;    // ms, from 200 readings after the start or the jump on
};

void PrintTo(const TSubTickCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SubTickClock : public testing::TestWithParam<TSubTickCase> {};

TEST_P(SubTickClock, recovers_the_fraction_of_the_tick)
{
    const TSubTickCase& c = GetParam();
    tk::TSubTickClock clock;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(4.0, 6.7);
    double t = 10.0;  // true time in ms
    double worst = 0;
    const int settledFrom = (c.JumpAt < 0 ? 0 : c.JumpAt) + 200;
    for (int i = 0; i < 4000; ++i) {
        t += step(random);
        const std::uint32_t tick = c.TickBase + static_cast<std::uint32_t>(std::floor(t));
        const double jump = c.JumpAt >= 0 && i >= c.JumpAt ? 0.43 : 0.0;
        const double fine = c.OffsetMs + t * (1.0 + c.DriftPpm * 1e-6) + jump;
        const double fraction = clock.Fraction(tick, fine);
        ASSERT_GE(fraction, 0.0);
        ASSERT_LT(fraction, 1.0);
        if (i >= settledFrom)
            worst = std::max(worst, std::fabs(fraction - (t - std::floor(t))));
    }
    EXPECT_LE(worst, c.Tolerance) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Clocks, SubTickClock,
                         testing::Values(TSubTickCase{"same_source", 123456.789, 0, 1000, -1, 0.01},
                                         TSubTickCase{"across_the_wrap", 0.25, 0, 0xFFFFFFFFu - 3000u, -1, 0.01},
                                         TSubTickCase{"slewed_by_30_ppm", 55.5, 30, 1000, -1, 0.05},
                                         TSubTickCase{"slewed_by_500_ppm", 55.5, -500, 1000, -1, 0.25},
                                         TSubTickCase{"stepped", 3.3, 0, 1000, 1500, 0.01}),
                         [](const testing::TestParamInfo<TSubTickCase>& info) { return std::string(info.param.Name); });

}  // namespace
