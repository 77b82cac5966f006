#pragma once
// The reader of the program's icon: an icon file whose images are uncompressed 32-bit
// device-independent bitmaps (blue, green, red, alpha) with a 1-bit AND mask. It returns the
// image of the wanted size as 0xAARRGGBB pixels for the window icon. Malformed files raise
// Exception, and the reader never reads outside its input.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tk {

struct TIconImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0xAARRGGBB, rows top-down

    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const
    {
        return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
    }
};

// Reads the image of the given size; when the file has none of that size, its first image.
TIconImage ReadIcon(std::span<const std::uint8_t> file, std::int32_t wantedSize = 32);

// Reads the program's icon resource of type "ICON" with the given name. Raises Exception when the
// program carries no such resource or it is malformed.
TIconImage LoadIconResource(std::string_view name, std::int32_t wantedSize = 32);

}  // namespace tk
