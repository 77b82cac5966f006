/*
 * Fills write 32-bit pixels straight into the rows; copies go through CopyBitmap, which does its
 * own clipping.
 */
#include "toolkit/graphics/Surface.h"

#include <algorithm>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

namespace tk {

namespace {

TRect SurfaceRect(const TBitmap& s)
{
    return TRect{0, 0, s.GetWidth(), s.GetHeight()};
}

}  // namespace

void FillSurface(TBitmap& surface, const TRect& r, TColor rgb)
{
    // Keeps the raw writes below inside the rows: at width 100, columns -5 to 120 become 0 to 100.
    const TRect a = IntersectRect(r, SurfaceRect(surface));
    if (a.IsEmpty())
        return;
    for (std::int32_t y = a.Top; y < a.Bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(surface.ScanLine(y));
        // Stored unconverted, so a system colour must be resolved by the caller first.
        std::fill(row + a.Left, row + a.Right, rgb);
    }
}

void BlitToSurface(TBitmap& surface, const TBitmap& source, TPoint at, const TRect& clip, bool transparent,
                   TColor transparentColor)
{
    CopyBitmap(surface, at.x, at.y, source, clip, transparent, transparentColor);
}

}  // namespace tk
