#pragma once
// A picture as palette indices, one byte a pixel, rows top-down: the form in which the generator
// draws before the picture is packed into a file.

#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

struct TIndexImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    TIndexImage(int width, int height, std::uint8_t fill = 0)
        : Width(width), Height(height), Pixels(std::size_t(width) * std::size_t(height), fill)
    {
    }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    std::uint8_t Get(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
    // Drawing outside the picture is ignored so that shapes can be clipped by the edges.
    void Set(int x, int y, std::uint8_t index)
    {
        if (Contains(x, y))
            Pixels[std::size_t(y) * Width + x] = index;
    }
};

}  // namespace assetgen
