#pragma once
// The reader of the program's bitmap files: uncompressed device-independent bitmaps with one or
// four bits per pixel and a colour table, rows bottom-up or top-down. Anything else, and every
// malformed file, raises Exception; the reader never reads outside its input.

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/graphics/Color.h"

namespace tk {

// A decoded bitmap: palette indices, one byte a pixel, rows top-down.
struct TBmpImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t BitCount = 0;   // 1 or 4
    std::vector<TColor> Palette;  // as many entries as the file uses, at most 1 << BitCount
    std::vector<std::uint8_t> Indices;

    std::uint8_t IndexAt(std::int32_t x, std::int32_t y) const
    {
        return Indices[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
    }
    TColor ColorAt(std::int32_t x, std::int32_t y) const { return Palette[IndexAt(x, y)]; }
};

// The largest width or height accepted; the program's pictures are far smaller.
constexpr std::int32_t MaxBmpDimension = 8192;

TBmpImage ReadBmp(std::span<const std::uint8_t> file);

}  // namespace tk
