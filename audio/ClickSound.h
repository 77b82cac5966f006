#pragma once
// The click as the device plays it: read from the program's WAVE resource and converted once to
// 16-bit signed mono samples at the device's rate.

#include <cstdint>
#include <span>
#include <vector>

namespace tk {

class TClickSound {
public:
    // Reads a RIFF WAVE file holding 8-bit unsigned mono PCM and converts it to `deviceRate`.
    // Returns false, and keeps no samples, for anything else: a truncated or damaged file, another
    // sample format, or no samples at all. The "fmt " chunk's own size decides where it ends; the
    // extension size inside it is not trusted, and odd-sized chunks are followed by a pad byte.
    bool Load(std::span<const std::uint8_t> waveFile, std::uint32_t deviceRate);

    std::span<const std::int16_t> GetSamples() const { return FSamples; }

private:
    std::vector<std::int16_t> FSamples;
};

}  // namespace tk
