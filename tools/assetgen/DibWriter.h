#pragma once
// Packs an index picture into an uncompressed bitmap file: 14-byte file header, 40-byte
// information header, a full colour table and bottom-up rows padded to whole 32-bit words.

#include <cstdint>
#include <span>
#include <stdexcept>

#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/IndexImage.h"

namespace assetgen {

// palette holds 0x00RRGGBB colours; its size must be 2 for one bit per pixel and 16 for four.
inline TBytes WriteDib(const TIndexImage& image, int bitCount, std::span<const std::uint32_t> palette)
{
    if ((bitCount != 1 && bitCount != 4) || palette.size() != (std::size_t(1) << bitCount))
        throw std::invalid_argument("WriteDib: unsupported format");
    const std::uint32_t rowBytes = ((std::uint32_t(image.Width) * bitCount + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(image.Height);
    const std::uint32_t offBits = 14 + 40 + 4 * std::uint32_t(palette.size());

    TBytes out;
    PutTag(out, "BM");
    Put32(out, offBits + imageBytes);
    Put32(out, 0);  // two reserved words
    Put32(out, offBits);

    Put32(out, 40);
    Put32(out, std::uint32_t(image.Width));
    Put32(out, std::uint32_t(image.Height));  // positive: the rows are stored bottom-up
    Put16(out, 1);
    Put16(out, std::uint32_t(bitCount));
    Put32(out, 0);  // no compression
    Put32(out, imageBytes);
    Put32(out, 0);  // no preferred resolution
    Put32(out, 0);
    Put32(out, 0);  // the colour table is full-sized
    Put32(out, 0);

    for (std::uint32_t c : palette) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(0);
    }

    const int perByte = 8 / bitCount;
    for (int y = image.Height - 1; y >= 0; --y) {
        std::size_t rowStart = out.size();
        out.resize(rowStart + rowBytes, 0);
        for (int x = 0; x < image.Width; ++x) {
            int shift = 8 - bitCount * (x % perByte + 1);
            out[rowStart + std::size_t(x / perByte)] |= std::uint8_t(image.Get(x, y) << shift);
        }
    }
    return out;
}

}  // namespace assetgen
