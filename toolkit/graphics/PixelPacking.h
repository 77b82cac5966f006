#pragma once
// The packing of palette pixels in a row, as in a device-independent bitmap: 1 bit is eight
// pixels a byte, the most significant bit first; 4 bits is two pixels a byte, the high nibble
// first. The one reader and writer of packed pixels; the bitmap, the canvas and every copy use
// them, so the packing is written down once.

#include <cstdint>

namespace tk::packing {

inline std::uint8_t Read1(const std::uint8_t* row, std::int32_t x)
{
    return std::uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1u);
}

inline std::uint8_t Read4(const std::uint8_t* row, std::int32_t x)
{
    return (x & 1) ? std::uint8_t(row[x >> 1] & 0x0Fu) : std::uint8_t(row[x >> 1] >> 4);
}

// A non-zero index sets the bit.
inline void Write1(std::uint8_t* row, std::int32_t x, std::uint32_t index)
{
    const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
    row[x >> 3] = index ? std::uint8_t(row[x >> 3] | bit) : std::uint8_t(row[x >> 3] & ~bit);
}

// index is below 16.
inline void Write4(std::uint8_t* row, std::int32_t x, std::uint32_t index)
{
    // Without a branch: a line's pixels alternate between the nibbles unpredictably.
    const std::uint32_t shift = (~std::uint32_t(x) & 1u) << 2;  // 4 for the high nibble, 0 for the low
    std::uint8_t& b = row[x >> 1];
    b = std::uint8_t((b & ~(0x0Fu << shift)) | (index << shift));
}

// The byte that fills whole bytes of a row with one index.
inline std::uint8_t FillByte1(std::uint32_t index)
{
    return index ? 0xFF : 0x00;
}
inline std::uint8_t FillByte4(std::uint32_t index)
{
    return std::uint8_t(index * 0x11u);
}

}  // namespace tk::packing
