#pragma once
// A square icon picture in full colour, one 0xAARRGGBB value a pixel, rows top-down: the form in
// which the generator draws the program's icon before it is written as an ICO or a PNG file.

#include <cstdint>
#include <vector>

namespace assetgen {

// The icon's colours; a pixel with alpha 0 is transparent.
constexpr std::uint32_t kIconClear = 0x00000000;
constexpr std::uint32_t kIconBlack = 0xFF000000;
constexpr std::uint32_t kIconSilver = 0xFFC0C0C0;
constexpr std::uint32_t kIconCream = 0xFFFFFFE8;

struct TIconImage {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;

    explicit TIconImage(int size) : Size(size), Pixels(std::size_t(size) * std::size_t(size), kIconClear) {}

    std::uint32_t Get(int x, int y) const
    {
        return Pixels[std::size_t(y) * std::size_t(Size) + std::size_t(x)];
    }
    // Drawing outside the picture is ignored so that shapes can be clipped by the edges.
    void Set(int x, int y, std::uint32_t argb)
    {
        if (x >= 0 && y >= 0 && x < Size && y < Size)
            Pixels[std::size_t(y) * std::size_t(Size) + std::size_t(x)] = argb;
    }
};

TIconImage DrawMainIcon();   // the 32 x 32 picture of the program's icon
TIconImage DrawSmallIcon();  // the same picture drawn again for 16 x 16 pixels

// Every pixel becomes a factor x factor block: whole-number nearest scaling, no new colours.
TIconImage ScaleNearest(const TIconImage& image, int factor);

}  // namespace assetgen
