/*
 * Turns a WAVE file held in memory into samples at the device's rate. Load checks the RIFF header,
 * walks the chunks once to pick up the format and the sample data in whichever order they come,
 * and converts only when both are known. Until then the data is just a view into the caller's
 * bytes. Only uncompressed 8-bit mono is accepted, and a failed load leaves no samples, since the
 * old ones are cleared first.
 */
#include "platform/audio/ClickSound.h"

#include "platform/audio/PcmConverter.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tk {

namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool IsId(std::span<const std::uint8_t> b, std::size_t at, const char* id)
{
    return std::memcmp(b.data() + at, id, 4) == 0;
}

struct TFormat {
    std::uint16_t Tag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint16_t Bits = 0;
};

}  // namespace

bool TClickSound::Load(std::span<const std::uint8_t> waveFile, std::uint32_t deviceRate)
{
    FSamples.clear();
    if (waveFile.size() < 12 || !IsId(waveFile, 0, "RIFF") || !IsId(waveFile, 8, "WAVE"))
        return false;
    // The RIFF size may claim more than is there; only the bytes really present are read.
    const std::size_t end = std::min<std::size_t>(waveFile.size(), std::size_t{ReadU32(waveFile, 4)} + 8);

    std::optional<TFormat> format;
    std::span<const std::uint8_t> data;
    std::size_t at = 12;
    while (at + 8 <= end) {
        const std::size_t size = ReadU32(waveFile, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction because body + size could overflow where size_t has 32 bits;
        // body never exceeds end here.
        if (size > end - body)
            return false;
        if (IsId(waveFile, at, "fmt ")) {
            if (size < 16)
                return false;
            format = TFormat{ReadU16(waveFile, body), ReadU16(waveFile, body + 2), ReadU32(waveFile, body + 4),
                             ReadU16(waveFile, body + 14)};
        } else if (IsId(waveFile, at, "data") && data.empty()) {
            data = waveFile.subspan(body, size);
        }
        // Chunks are padded to an even length: a 5-byte body at 44 puts the next header at 50.
        at = body + size + (size & 1);
    }
    if (!format || format->Tag != 1 || format->Channels != 1 || format->Bits != 8 || format->Rate == 0 ||
        data.empty())
        return false;
    FSamples = TPcmConverter::ConvertUnsigned8(data, format->Rate, deviceRate);
    return !FSamples.empty();
}

}  // namespace tk
