#pragma once
// Converts 8-bit unsigned PCM (128 is silence) to 16-bit signed samples at another rate.
//
// The conversion is band-limited: every output sample is a windowed-sinc interpolation of the input
// around its position, so a click recorded at 22050 Hz keeps its edge and its noise at 48000 Hz
// without the images that repeating or linearly joining samples would add. It runs once, when the
// sound is loaded, never while the device plays.

#include <cstdint>
#include <span>
#include <vector>

namespace tk {

class TPcmConverter {
public:
    // How many input samples on each side of an output position the interpolation looks at.
    static constexpr int HalfWidth = 16;

    // Returns the converted samples: as many as cover the input's duration at the new rate, plus
    // the few that the filter rings on after the last input sample. Returns nothing for an empty
    // input or a zero rate.
    static std::vector<std::int16_t> ConvertUnsigned8(std::span<const std::uint8_t> samples,
                                                      std::uint32_t fromRate, std::uint32_t toRate);
};

}  // namespace tk
