#include "toolkit/graphics/Surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "toolkit/graphics/Bitmap.h"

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
    a = IntersectRect(a, Bounds(at.x, at.y, source.GetWidth(), source.GetHeight()));
    if (a.IsEmpty())
        return;
    const TPixelFormat format = source.GetPixelFormat();
    std::array<std::uint32_t, 16> palette{};
    const auto srcPalette = source.GetPalette();
    for (std::size_t i = 0; i < srcPalette.size() && i < palette.size(); ++i)
        palette[i] = srcPalette[i] & 0xFFFFFFu;
    const std::uint32_t key = ColorToRGB(transparentColor);
    // One loop per format, so that the inner loop has no decisions but the transparent test.
    const auto copyRow = [&](std::uint32_t* dst, std::int32_t x0, std::int32_t x1, auto pixelAt) {
        if (transparent) {
            for (std::int32_t x = x0; x < x1; ++x) {
                const std::uint32_t c = pixelAt(x - at.x);
                if (c != key)
                    dst[x] = c;
            }
        } else {
            for (std::int32_t x = x0; x < x1; ++x)
                dst[x] = pixelAt(x - at.x);
        }
    };
    for (std::int32_t y = a.Top; y < a.Bottom; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(surface.ScanLine(y));
        const std::uint8_t* src = source.ScanLine(y - at.y);
        switch (format) {
        case TPixelFormat::pf1bit:
            copyRow(dst, a.Left, a.Right,
                    [&](std::int32_t sx) { return palette[(src[sx >> 3] >> (7 - (sx & 7))) & 1u]; });
            break;
        case TPixelFormat::pf4bit:
            copyRow(dst, a.Left, a.Right, [&](std::int32_t sx) {
                const std::uint8_t b = src[sx >> 1];
                return palette[(sx & 1) ? (b & 0x0Fu) : (b >> 4)];
            });
            break;
        default:
            copyRow(dst, a.Left, a.Right, [&](std::int32_t sx) {
                std::uint32_t c;
                std::memcpy(&c, src + 4 * sx, 4);
                return c & 0xFFFFFFu;
            });
            break;
        }
    }
}

}  // namespace tk
