// Feeds arbitrary bytes to the sound reader. It must either raise the toolkit's Exception or
// return a PCM format it supports and samples that lie inside the input, in whole frames.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "toolkit/core/Exception.h"
#include "toolkit/formats/WaveReader.h"
#include "tools/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const tk::TWaveSound sound = tk::ReadWave(std::span<const std::uint8_t>(data, size));
        Check(sound.FormatTag == 1);
        Check(sound.Channels == 1 || sound.Channels == 2);
        Check(sound.BitsPerSample == 8 || sound.BitsPerSample == 16);
        Check(sound.BlockAlign == sound.Channels * sound.BitsPerSample / 8);
        Check(sound.Data.data() >= data && sound.Data.data() + sound.Data.size() <= data + size);
        Check(sound.Data.size() % sound.BlockAlign == 0);
        // Touch every sample so that the sanitizer sees any read outside the input.
        unsigned sum = 0;
        for (std::uint8_t v : sound.Data)
            sum += v;
        Check(sum <= 255u * sound.Data.size());
    } catch (const tk::Exception&) {
    }
    return 0;
}
