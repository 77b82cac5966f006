#pragma once
// Small helpers for pixel tests: bitmaps are compared as pictures of their palette indices, one
// string per row, '.' for index 0 and a hexadecimal digit for the others.

#include <string>
#include <utility>
#include <vector>

#include "toolkit/graphics/Bitmap.h"

namespace tk::test {

inline TBitmap MakeBitmap(TPixelFormat format, std::int32_t width, std::int32_t height)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    return bitmap;
}

inline std::vector<std::string> IndexPicture(const TBitmap& bitmap)
{
    static constexpr char Digits[] = ".123456789ABCDEF";
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
            row += Digits[bitmap.GetPixelIndex(x, y) & 15];
        rows.push_back(row);
    }
    return rows;
}

// The pixels whose index is not 0, as (x, y), row by row.
using TPixels = std::vector<std::pair<std::int32_t, std::int32_t>>;

inline TPixels InkedPixels(const TBitmap& bitmap)
{
    TPixels points;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
            if (bitmap.GetPixelIndex(x, y) != 0)
                points.emplace_back(x, y);
    return points;
}

}  // namespace tk::test
