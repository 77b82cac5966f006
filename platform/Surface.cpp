/*
 * Fills rectangles and copies bitmaps on a surface of 32-bit pixels, entirely in software. Both
 * operations first cut their rectangle down to the surface and then write row by row through
 * ScanLine, so the loops need no bounds checks of their own. A copy turns each source pixel into a
 * colour with a clear top byte before comparing it with the transparent colour, which is masked
 * the same way.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/graphics/Bitmap.h"

namespace tk {

namespace {

TRect SurfaceRect(const TBitmap& s)
{
    return TRect{0, 0, s.GetWidth(), s.GetHeight()};
}

}  // namespace

void FillSurface(TBitmap& surface, const TRect& r, TColor rgb)
{
    const TRect a = IntersectRect(r, SurfaceRect(surface));
    if (a.IsEmpty())
        return;
    for (std::int32_t y = a.Top; y < a.Bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(surface.ScanLine(y));
        std::fill(row + a.Left, row + a.Right, rgb);
    }
}

void BlitToSurface(TBitmap& surface, const TBitmap& source, TPoint at, const TRect& clip, bool transparent,
                   TColor transparentColor)
{
    TRect a = IntersectRect(clip, SurfaceRect(surface));
    // Clipping to the placed source as well keeps sx and y - at.y inside the source, even when
    // `at` is negative.
    a = IntersectRect(a, Bounds(at.x, at.y, source.GetWidth(), source.GetHeight()));
    if (a.IsEmpty())
        return;
    const TPixelFormat format = source.GetPixelFormat();
    std::array<std::uint32_t, 16> palette{};
    const auto srcPalette = source.GetPalette();
    for (std::size_t i = 0; i < srcPalette.size() && i < palette.size(); ++i)
        palette[i] = srcPalette[i] & 0xFFFFFFu;
    const std::uint32_t key = transparentColor & 0xFFFFFFu;
    for (std::int32_t y = a.Top; y < a.Bottom; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(surface.ScanLine(y));
        const std::uint8_t* src = source.ScanLine(y - at.y);
        for (std::int32_t x = a.Left; x < a.Right; ++x) {
            const std::int32_t sx = x - at.x;
            std::uint32_t c;
            switch (format) {
            case TPixelFormat::pf1bit:
                // The leftmost pixel is the highest bit: sx = 10 reads bit 5 of byte 1.
                c = palette[(src[sx >> 3] >> (7 - (sx & 7))) & 1u];
                break;
            case TPixelFormat::pf4bit:
                // Even columns sit in the high nibble, odd ones in the low.
                c = palette[(sx & 1) ? (src[sx >> 1] & 0x0Fu) : (src[sx >> 1] >> 4)];
                break;
            default:
                std::memcpy(&c, src + 4 * sx, 4);
                c &= 0xFFFFFFu;
                break;
            }
            if (transparent && c == key)
                continue;
            dst[x] = c;
        }
    }
}

}  // namespace tk
