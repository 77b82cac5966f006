// The canvas's fast paths against plain references written pixel by pixel: the byte-wise copy of
// 4-bit pictures at every alignment (opaque and transparent, same and different palettes, with
// and without a clip), the copy onto the window's 32-bit surface, and the polygon fill's integer
// crossings against an exact even-odd test of each pixel centre.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/toolkit/graphics/GraphicsTestHelpers.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Surface.h"

namespace tk {
namespace {

using test::IndexPicture;
using test::MakeBitmap;

// A palette source whose pixels run through all its indices in a pattern that differs by row.
TBitmap PatternSource(std::int32_t width, std::int32_t height, TPixelFormat format = TPixelFormat::pf4bit)
{
    TBitmap source = MakeBitmap(format, width, height);
    const std::int32_t colours = format == TPixelFormat::pf1bit ? 2 : 16;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            source.SetPixelIndex(x, y, std::uint8_t((x * 7 + y * 3 + x / 3) % colours));
    return source;
}

// The copy as its contract says it, one pixel at a time through GetPixel and SetPixel.
void ReferenceCopy(TBitmap& target, std::int32_t x, std::int32_t y, const TBitmap& source, const TRect& clip,
                   bool transparent, TColor key)
{
    for (std::int32_t sy = 0; sy < source.GetHeight(); ++sy) {
        for (std::int32_t sx = 0; sx < source.GetWidth(); ++sx) {
            const std::int32_t tx = x + sx, ty = y + sy;
            if (tx < clip.Left || tx >= clip.Right || ty < clip.Top || ty >= clip.Bottom)
                continue;
            const TColor c = source.GetPixel(sx, sy);
            if (transparent && c == ColorToRGB(key))
                continue;
            target.SetPixel(tx, ty, c);
        }
    }
}

struct TCopyCase {
    TPixelFormat SourceFormat;
    std::int32_t X;  // where the source's left edge lands; negative clips it
    std::int32_t SourceWidth;
    bool Transparent;
    bool OtherPalette;  // the source's palette is the standard one reversed
    TRect Clip;
};

TEST(CanvasCopyFastPath, PaletteCopyOntoFourBitsMatchesThePixelByPixelCopyAtEveryAlignment)
{
    const TRect all{-100, -100, 100, 100};
    std::vector<TCopyCase> cases;
    for (TPixelFormat format : {TPixelFormat::pf4bit, TPixelFormat::pf1bit})
        for (std::int32_t x : {-9, -3, -2, -1, 0, 1, 2, 3})
            for (std::int32_t width : {1, 2, 5, 6, 11, 17, 26})
                for (bool transparent : {false, true})
                    for (bool other : {false, true})
                        for (TRect clip : {all, TRect{2, 1, 19, 3}})
                            cases.push_back({format, x, width, transparent, other, clip});
    for (const TCopyCase& c : cases) {
        TBitmap source = PatternSource(c.SourceWidth, 3, c.SourceFormat);
        if (c.OtherPalette) {
            // Reversed: the 1-bit source draws white for index 0 and black for 1.
            std::array<TColor, 16> reversed;
            for (std::size_t i = 0; i < 16; ++i)
                reversed[i] = c.SourceFormat == TPixelFormat::pf1bit ? (i == 0 ? clWhite : clBlack)
                                                                     : StandardPalette[15 - i];
            source.SetPalette(reversed);
        }
        // The 4-bit key is one of its sixteen colours; the 1-bit one is white.
        const TColor key = c.SourceFormat == TPixelFormat::pf1bit ? clWhite : clNavy;
        source.SetTransparentColor(key);
        source.SetTransparent(c.Transparent);
        TBitmap target = PatternSource(29, 4);
        TBitmap expected = target;
        ReferenceCopy(expected, c.X, 1, source, IntersectRect(c.Clip, TRect{0, 0, 29, 4}), c.Transparent,
                      key);
        if (c.Clip == all)
            target.GetCanvas()->Draw(c.X, 1, source);
        else
            CopyBitmap(target, c.X, 1, source, c.Clip, c.Transparent, key);
        EXPECT_EQ(IndexPicture(target), IndexPicture(expected))
            << "format " << int(c.SourceFormat) << ", x " << c.X << ", width " << c.SourceWidth
            << ", transparent " << c.Transparent << ", other palette " << c.OtherPalette << ", clipped "
            << !(c.Clip == all);
    }
}

TEST(CanvasCopyFastPath, SurfaceCopyOfEveryFormatMatchesThePixelByPixelCopy)
{
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf32bit}) {
        for (bool transparent : {false, true}) {
            TBitmap source = MakeBitmap(format, 9, 3);
            const TBitmap pattern = PatternSource(9, 3);
            for (std::int32_t y = 0; y < 3; ++y)
                for (std::int32_t x = 0; x < 9; ++x)
                    source.SetPixel(x, y, pattern.GetPixel(x, y));
            TBitmap surface = MakeBitmap(TPixelFormat::pf32bit, 12, 5);
            FillSurface(surface, TRect{0, 0, 12, 5}, 0x123456);
            TBitmap expected = surface;
            const TColor key = format == TPixelFormat::pf1bit ? clWhite : clBlack;
            ReferenceCopy(expected, 1, 1, source, TRect{2, 0, 12, 3}, transparent, key);
            BlitToSurface(surface, source, TPoint{1, 1}, TRect{2, 0, 12, 3}, transparent, key);
            for (std::int32_t y = 0; y < 5; ++y)
                for (std::int32_t x = 0; x < 12; ++x)
                    ASSERT_EQ(surface.GetPixel(x, y), expected.GetPixel(x, y))
                        << "format " << int(format) << ", transparent " << transparent << " at " << x << ", "
                        << y;
        }
    }
}

// Whether the centre of pixel (x, y) lies inside the polygon by the alternate rule, a centre
// on a crossing counting as right of it. Exact: each crossing is compared as a fraction.
bool CentreInside(const std::vector<TPoint>& p, std::int32_t x, std::int32_t y)
{
    bool inside = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TPoint a = p[i], b = p[(i + 1) % p.size()];
        if ((a.y <= y) == (b.y <= y))
            continue;
        // The crossing cx = a.x + (y + 0.5 - a.y) (b.x - a.x) / (b.y - a.y); the centre is right
        // of it or on it when x + 0.5 >= cx, i.e. (2x + 1 - 2 a.x) dy >= (2y + 1 - 2 a.y) dx with
        // dy made positive.
        __int128 dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
        if (dy < 0) {
            dx = -dx;
            dy = -dy;
        }
        const __int128 lhs = (2 * __int128(x) + 1 - 2 * __int128(a.x)) * dy;
        const __int128 rhs = (2 * __int128(y) + 1 - 2 * __int128(a.y)) * dx;
        if (lhs >= rhs)
            inside = !inside;
    }
    return inside;
}

TEST(CanvasPolygonFastPath, FillMatchesAnExactCentreTestForRandomPolygons)
{
    std::mt19937 random(20261216);
    // Near corners, corners beyond the integer path's limit, and one far corner among near ones.
    const std::array<std::int32_t, 3> spreads = {60, 3000000, 3000000};
    for (int round = 0; round < 600; ++round) {
        const std::int32_t spread = spreads[std::size_t(round % 3)];
        std::uniform_int_distribution<std::int32_t> coordinate(-spread, spread);
        std::uniform_int_distribution<std::int32_t> near(-20, 60);
        std::uniform_int_distribution<int> corners(3, 7);
        std::vector<TPoint> points(std::size_t(corners(random)));
        for (TPoint& p : points)
            p = round % 3 == 2 && &p != &points[0] ? TPoint{near(random), near(random)}
                                                   : TPoint{coordinate(random), coordinate(random)};
        TBitmap target = MakeBitmap(TPixelFormat::pf4bit, 41, 37);
        TCanvas& canvas = *target.GetCanvas();
        canvas.SetBrushColor(clRed);
        canvas.SetPenColor(clBlue);
        canvas.Polygon(points);

        TBitmap expected = MakeBitmap(TPixelFormat::pf4bit, 41, 37);
        for (std::int32_t y = 0; y < 37; ++y)
            for (std::int32_t x = 0; x < 41; ++x)
                if (CentreInside(points, x, y))
                    expected.SetPixel(x, y, clRed);
        TCanvas& outline = *expected.GetCanvas();
        outline.SetPenColor(clBlue);
        outline.MoveTo(points[0].x, points[0].y);
        for (std::size_t i = 1; i <= points.size(); ++i)
            outline.LineTo(points[i % points.size()].x, points[i % points.size()].y);
        ASSERT_EQ(IndexPicture(target), IndexPicture(expected)) << "round " << round;
    }
}

}  // namespace
}  // namespace tk
