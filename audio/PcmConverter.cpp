#include "audio/PcmConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tk {

namespace {

// The pass band ends a little below the lower of the two Nyquist frequencies, so that the window's
// transition band does not fold energy back into the audible range.
constexpr double CutoffFraction = 0.92;

double Blackman(double x)
{
    // x runs from -1 to 1 over the window.
    const double a = std::numbers::pi * (x + 1.0);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

}  // namespace

std::vector<std::int16_t> TPcmConverter::ConvertUnsigned8(std::span<const std::uint8_t> samples,
                                                          std::uint32_t fromRate, std::uint32_t toRate)
{
    if (samples.empty() || fromRate == 0 || toRate == 0)
        return {};
    // The filter's cutoff in cycles per input sample: half of the lower rate, seen from the input.
    const double cutoff = 0.5 * CutoffFraction * std::min(1.0, static_cast<double>(toRate) / fromRate);
    const double step = static_cast<double>(fromRate) / toRate;  // input samples per output sample
    const std::int64_t inCount = static_cast<std::int64_t>(samples.size());
    const std::size_t outCount =
        static_cast<std::size_t>(std::ceil((static_cast<double>(inCount) + HalfWidth) / step));
    // A shorter window would do when downsampling by a large factor, but the filter is scaled to
    // the cutoff, so HalfWidth zero crossings of the sinc are kept in either direction.
    const double reach = HalfWidth * 0.5 / cutoff;

    std::vector<std::int16_t> out(outCount);
    for (std::size_t j = 0; j < outCount; ++j) {
        const double x = static_cast<double>(j) * step;
        const std::int64_t first = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(x - reach)), 0);
        const std::int64_t last =
            std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(x + reach)), inCount - 1);
        double sum = 0.0;
        for (std::int64_t k = first; k <= last; ++k) {
            const double u = x - static_cast<double>(k);
            const double arg = 2.0 * cutoff * u;
            const double sinc =
                arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
            const double h = 2.0 * cutoff * sinc * Blackman(u / reach);
            sum += h * (static_cast<double>(samples[static_cast<std::size_t>(k)]) - 128.0);
        }
        // The filter's gain at DC is 1 per input sample spacing; one 8-bit step is 256 16-bit steps.
        const double value = std::round(sum * 256.0);
        out[j] = static_cast<std::int16_t>(std::clamp(value, double{std::numeric_limits<std::int16_t>::min()},
                                                      double{std::numeric_limits<std::int16_t>::max()}));
    }
    return out;
}

}  // namespace tk
