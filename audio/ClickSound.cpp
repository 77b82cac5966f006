#include "audio/ClickSound.h"

#include "audio/PcmConverter.h"
#include "toolkit/core/Exception.h"
#include "toolkit/formats/WaveReader.h"

#include <vector>

namespace tk {

bool TClickSound::Load(std::span<const std::uint8_t> waveFile, std::uint32_t deviceRate)
{
    FSamples.clear();
    // The RIFF size may claim more than is there; only the bytes really present are read, so a
    // copy whose RIFF size says what is there goes to the reader.
    std::vector<std::uint8_t> trimmed;
    if (waveFile.size() >= 12) {
        const std::uint32_t claimed = std::uint32_t{waveFile[4]} | std::uint32_t{waveFile[5]} << 8 |
                                      std::uint32_t{waveFile[6]} << 16 | std::uint32_t{waveFile[7]} << 24;
        const std::size_t present = waveFile.size() - 8;
        if (claimed > present && present <= 0xFFFFFFFFu) {
            trimmed.assign(waveFile.begin(), waveFile.end());
            for (int i = 0; i < 4; ++i)
                trimmed[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(present >> (8 * i));
            waveFile = trimmed;
        }
    }
    TWaveSound sound;
    try {
        sound = ReadWave(waveFile);
    } catch (const Exception&) {
        return false;
    }
    if (sound.FormatTag != 1 || sound.Channels != 1 || sound.BitsPerSample != 8 || sound.SamplesPerSec == 0)
        return false;
    FSamples = TPcmConverter::ConvertUnsigned8(sound.Data, sound.SamplesPerSec, deviceRate);
    return !FSamples.empty();
}

}  // namespace tk
