#pragma once
// The reader of the program's sound files: RIFF WAVE with uncompressed PCM, 8 or 16 bits, one or
// two channels. The "fmt " chunk's own size says how long it is, whatever its extension-size
// field claims; chunks of odd length are followed by a pad byte. Malformed files raise Exception,
// and the reader never reads outside its input.

#include <cstdint>
#include <span>
#include <string_view>

namespace tk {

struct TWaveSound {
    std::uint16_t FormatTag = 0;  // 1: PCM
    std::uint16_t Channels = 0;
    std::uint32_t SamplesPerSec = 0;
    std::uint32_t AvgBytesPerSec = 0;
    std::uint16_t BlockAlign = 0;  // bytes per frame: Channels x BitsPerSample / 8
    std::uint16_t BitsPerSample = 0;
    // The samples, a view into the file; a trailing partial frame is left out.
    std::span<const std::uint8_t> Data;

    std::size_t FrameCount() const { return BlockAlign == 0 ? 0 : Data.size() / BlockAlign; }
};

TWaveSound ReadWave(std::span<const std::uint8_t> file);

// Reads the program's sound resource of type "WAVE" with the given name. Raises Exception when
// the program carries no such resource or it is malformed. The samples stay in the program's
// own resource data, which lives as long as the program.
TWaveSound LoadWaveResource(std::string_view name);

}  // namespace tk
