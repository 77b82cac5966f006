#include "toolkit/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/RasterFont.h"

namespace tk {

namespace {

// Direct access to a bitmap's rows for one drawing operation. It is made after the bitmap has
// taken its private copy, so the writes below never reach a bitmap that shares the pixels.
struct TRaster {
    TPixelFormat Format = TPixelFormat::pf32bit;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    std::uint8_t* Base = nullptr;

    explicit TRaster(TBitmap& bitmap)
        : Format(bitmap.GetPixelFormat()), Width(bitmap.GetWidth()), Height(bitmap.GetHeight()),
          Stride(bitmap.GetStride()), Base(bitmap.ScanLine(0))
    {
        if (Base == nullptr)
            Width = Height = 0;
    }

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t* Row(std::int32_t y) const { return Base + std::size_t(y) * std::size_t(Stride); }

    // value is a palette index in the palette formats and 0x00RRGGBB in the 32-bit one.
    void Plot(std::int64_t x, std::int64_t y, std::uint32_t value) const
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return;
        PlotInside(std::int32_t(x), Row(std::int32_t(y)), value);
    }

    void PlotInside(std::int32_t x, std::uint8_t* row, std::uint32_t value) const
    {
        switch (Format) {
        case TPixelFormat::pf1bit: {
            const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
            row[x >> 3] = value ? std::uint8_t(row[x >> 3] | bit) : std::uint8_t(row[x >> 3] & ~bit);
            break;
        }
        case TPixelFormat::pf4bit: {
            std::uint8_t& b = row[x >> 1];
            b = (x & 1) ? std::uint8_t((b & 0xF0) | value) : std::uint8_t((b & 0x0F) | (value << 4));
            break;
        }
        case TPixelFormat::pf32bit:
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
            break;
        }
    }

    // Fills pixels x0 .. x1 - 1 of row y; the caller has clipped them to the bitmap.
    void FillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t value) const
    {
        std::uint8_t* row = Row(y);
        if (Format == TPixelFormat::pf32bit) {
            std::fill(reinterpret_cast<std::uint32_t*>(row) + x0, reinterpret_cast<std::uint32_t*>(row) + x1,
                      value);
            return;
        }
        // Palette formats: part bytes at either end pixel by pixel, whole bytes in between.
        const std::int32_t perByte = Format == TPixelFormat::pf4bit ? 2 : 8;
        const std::uint8_t fill =
            Format == TPixelFormat::pf4bit ? std::uint8_t(value * 0x11) : std::uint8_t(value ? 0xFF : 0x00);
        while (x0 < x1 && x0 % perByte != 0)
            PlotInside(x0++, row, value);
        while (x1 > x0 && x1 % perByte != 0)
            PlotInside(--x1, row, value);
        if (x1 > x0)
            std::memset(row + x0 / perByte, fill, std::size_t((x1 - x0) / perByte));
    }
};

// The value that a colour takes in the target: its nearest palette index, or its RGB value.
std::uint32_t TargetValue(const TBitmap& target, TColor c)
{
    c = ColorToRGB(c);
    if (target.GetPixelFormat() == TPixelFormat::pf32bit)
        return c;
    return target.NearestIndex(c);
}

// One pixel-wide line from (x0, y0) towards (x1, y1): the start is drawn, the end is not. The
// pixel of step i along the major axis lies at the minor offset i * minor / major rounded to
// the nearest whole pixel, a tie going towards the start, which is what the incremental
// midpoint method produces. The steps are computed in closed form from the first one inside
// the bitmap, so a line with far-off ends costs no more than one across the bitmap, and all
// arithmetic is 64-bit (the offsets stay below 2^33, the products below 2^64).
void DrawLine(const TRaster& raster, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::uint32_t value)
{
    if (raster.Empty())
        return;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::uint64_t adx = std::uint64_t(dx < 0 ? -dx : dx);
    const std::uint64_t ady = std::uint64_t(dy < 0 ? -dy : dy);
    const bool xMajor = adx >= ady;
    const std::uint64_t n = xMajor ? adx : ady;
    if (n == 0)
        return;
    const std::uint64_t minorLength = xMajor ? ady : adx;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t majorLimit = xMajor ? raster.Width : raster.Height;
    const std::int64_t minorLimit = xMajor ? raster.Height : raster.Width;

    // The steps whose major coordinate lies inside the bitmap.
    std::int64_t first;
    std::int64_t last;  // excluded
    if (majorStep > 0) {
        first = std::max<std::int64_t>(0, -major0);
        last = std::min<std::int64_t>(std::int64_t(n), majorLimit - major0);
    }
    else {
        first = std::max<std::int64_t>(0, major0 - majorLimit + 1);
        last = std::min<std::int64_t>(std::int64_t(n), major0 + 1);
    }
    if (first >= last)
        return;

    const std::uint64_t product = std::uint64_t(first) * minorLength;
    std::uint64_t q = product / n;
    std::uint64_t r = product % n;
    for (std::int64_t i = first; i < last; ++i) {
        const std::int64_t offset = std::int64_t(q + (2 * r > n ? 1 : 0));
        const std::int64_t major = major0 + majorStep * i;
        const std::int64_t minor = minor0 + minorStep * offset;
        if (minor >= 0 && minor < minorLimit) {
            if (xMajor)
                raster.Plot(major, minor, value);
            else
                raster.Plot(minor, major, value);
        }
        r += minorLength;
        if (r >= n) {
            r -= n;
            ++q;
        }
    }
}

// Fills the inside of a closed polygon by the alternate (even-odd) rule: a pixel is inside when
// its centre is. Crossings are taken at the centre of each row, which never meets an integer
// vertex, and a centre exactly on a crossing belongs to the span it starts. Only the rows of the
// bitmap are visited, and spans are clamped to it before they turn into integers, so any int32
// coordinates are safe. Extended precision keeps every crossing exact for coordinates of
// ordinary size; far-off ones only lose pixels that lie outside the bitmap anyway.
void FillPolygon(const TRaster& raster, std::span<const TPoint> points, std::uint32_t value)
{
    if (raster.Empty() || points.size() < 3)
        return;
    std::int64_t top = points[0].y;
    std::int64_t bottom = points[0].y;
    for (const TPoint& p : points) {
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    const std::int32_t yFirst = std::int32_t(std::max<std::int64_t>(top, 0));
    const std::int32_t yLast = std::int32_t(std::min<std::int64_t>(bottom, raster.Height));  // excluded

    // The painter's polygons have four corners; only an unusually large polygon allocates.
    std::array<long double, 32> fixedCrossings;
    std::vector<long double> moreCrossings;
    long double* crossings = fixedCrossings.data();
    if (points.size() > fixedCrossings.size()) {
        moreCrossings.resize(points.size());
        crossings = moreCrossings.data();
    }

    const long double widthLimit = raster.Width;
    for (std::int32_t y = yFirst; y < yLast; ++y) {
        const long double yc = y + 0.5L;
        std::size_t count = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint& a = points[i];
            const TPoint& b = points[(i + 1) % points.size()];
            if ((a.y < yc) == (b.y < yc))
                continue;
            const long double x = a.x + (yc - a.y) * (static_cast<long double>(b.x) - a.x) /
                                            (static_cast<long double>(b.y) - a.y);
            // Insertion keeps the few crossings sorted.
            std::size_t k = count++;
            while (k > 0 && crossings[k - 1] > x) {
                crossings[k] = crossings[k - 1];
                --k;
            }
            crossings[k] = x;
        }
        for (std::size_t k = 0; k + 1 < count; k += 2) {
            // Pixel x is in the span when left <= x + 0.5 < right.
            const long double left = std::clamp(std::ceil(crossings[k] - 0.5L), 0.0L, widthLimit);
            const long double right = std::clamp(std::ceil(crossings[k + 1] - 0.5L), 0.0L, widthLimit);
            if (left < right)
                raster.FillSpan(y, std::int32_t(left), std::int32_t(right), value);
        }
    }
}

// Copies the clipped part of source into target pixel by pixel. S and D are the source and
// target formats, so each of the nine pairings gets its own tight loop.
template <TPixelFormat S, TPixelFormat D>
struct TCopier {
    static std::uint32_t ReadRaw(const std::uint8_t* row, std::int32_t x)
    {
        if constexpr (S == TPixelFormat::pf1bit)
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        else if constexpr (S == TPixelFormat::pf4bit)
            return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
        else
            return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFFu;
    }

    static void Write(std::uint8_t* row, std::int32_t x, std::uint32_t value)
    {
        if constexpr (D == TPixelFormat::pf1bit) {
            const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
            row[x >> 3] = value ? std::uint8_t(row[x >> 3] | bit) : std::uint8_t(row[x >> 3] & ~bit);
        }
        else if constexpr (D == TPixelFormat::pf4bit) {
            std::uint8_t& b = row[x >> 1];
            b = (x & 1) ? std::uint8_t((b & 0xF0) | value) : std::uint8_t((b & 0x0F) | (value << 4));
        }
        else {
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
        }
    }

    // For a palette source: the target value of each index, and whether the index is left out.
    struct TTable {
        std::array<std::uint32_t, 16> Value{};
        std::array<bool, 16> Skip{};
    };

    static void Run(const TBitmap& source, TBitmap& target, std::int32_t sx, std::int32_t sy, std::int32_t dx,
                    std::int32_t dy, std::int32_t width, std::int32_t height, bool transparent, TColor key)
    {
        const TRaster out(target);
        if constexpr (S != TPixelFormat::pf32bit) {
            TTable table;
            const std::span<const TColor> palette = source.GetPalette();
            for (std::size_t i = 0; i < palette.size(); ++i) {
                table.Value[i] = TargetValue(target, palette[i]);
                table.Skip[i] = transparent && palette[i] == key;
            }
            for (std::int32_t row = 0; row < height; ++row) {
                const std::uint8_t* from = source.ScanLine(sy + row);
                std::uint8_t* to = out.Row(dy + row);
                std::int32_t i = 0;
                if constexpr (S == TPixelFormat::pf4bit) {
                    // Two pixels from each source byte: this is how frames reach the screen.
                    if ((sx & 1) != 0 && i < width) {
                        const std::uint32_t index = from[sx >> 1] & 0x0Fu;
                        if (!table.Skip[index])
                            Write(to, dx, table.Value[index]);
                        ++i;
                    }
                    for (; i + 1 < width; i += 2) {
                        const std::uint8_t pair = from[(sx + i) >> 1];
                        if (!table.Skip[pair >> 4])
                            Write(to, dx + i, table.Value[pair >> 4]);
                        if (!table.Skip[pair & 0x0F])
                            Write(to, dx + i + 1, table.Value[pair & 0x0F]);
                    }
                }
                for (; i < width; ++i) {
                    const std::uint32_t index = ReadRaw(from, sx + i);
                    if (!table.Skip[index])
                        Write(to, dx + i, table.Value[index]);
                }
            }
        }
        else {
            // A 32-bit source has any colour; the last reduction is kept, since pictures are
            // mostly runs of one colour.
            TColor lastColor = 0;
            std::uint32_t lastValue = TargetValue(target, 0);
            for (std::int32_t row = 0; row < height; ++row) {
                const std::uint8_t* from = source.ScanLine(sy + row);
                std::uint8_t* to = out.Row(dy + row);
                for (std::int32_t i = 0; i < width; ++i) {
                    const TColor c = ReadRaw(from, sx + i);
                    if (transparent && c == key)
                        continue;
                    if constexpr (D == TPixelFormat::pf32bit) {
                        Write(to, dx + i, c);
                    }
                    else {
                        if (c != lastColor) {
                            lastColor = c;
                            lastValue = target.NearestIndex(c);
                        }
                        Write(to, dx + i, lastValue);
                    }
                }
            }
        }
    }
};

template <TPixelFormat S>
void CopyFrom(TPixelFormat d, const TBitmap& source, TBitmap& target, std::int32_t sx, std::int32_t sy,
              std::int32_t dx, std::int32_t dy, std::int32_t width, std::int32_t height, bool transparent,
              TColor key)
{
    switch (d) {
    case TPixelFormat::pf1bit:
        TCopier<S, TPixelFormat::pf1bit>::Run(source, target, sx, sy, dx, dy, width, height, transparent,
                                              key);
        break;
    case TPixelFormat::pf4bit:
        TCopier<S, TPixelFormat::pf4bit>::Run(source, target, sx, sy, dx, dy, width, height, transparent,
                                              key);
        break;
    case TPixelFormat::pf32bit:
        TCopier<S, TPixelFormat::pf32bit>::Run(source, target, sx, sy, dx, dy, width, height, transparent,
                                               key);
        break;
    }
}

// The common case of frames: a 4-bit picture onto a 4-bit picture with the same palette, opaque,
// at an even x on both sides, so whole bytes can be copied.
bool CopySamePacking(const TBitmap& source, TBitmap& target, std::int32_t sx, std::int32_t sy,
                     std::int32_t dx, std::int32_t dy, std::int32_t width, std::int32_t height)
{
    if (source.GetPixelFormat() != TPixelFormat::pf4bit || target.GetPixelFormat() != TPixelFormat::pf4bit ||
        (sx & 1) != 0 || (dx & 1) != 0)
        return false;
    const std::span<const TColor> a = source.GetPalette();
    const std::span<const TColor> b = target.GetPalette();
    if (!std::equal(a.begin(), a.end(), b.begin(), b.end()))
        return false;
    const TRaster out(target);
    const std::size_t wholeBytes = std::size_t(width / 2);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* from = source.ScanLine(sy + row) + sx / 2;
        std::uint8_t* to = out.Row(dy + row) + dx / 2;
        std::memcpy(to, from, wholeBytes);
        if (width & 1)
            to[wholeBytes] = std::uint8_t((to[wholeBytes] & 0x0F) | (from[wholeBytes] & 0xF0));
    }
    return true;
}

}  // namespace

TCanvas::TCanvas(TBitmap& target) : FTarget(target) {}

void TCanvas::FillRect(const TRect& r)
{
    const TRect clip = IntersectRect(r, TRect{0, 0, FTarget.GetWidth(), FTarget.GetHeight()});
    if (clip.IsEmpty())
        return;
    const std::uint32_t value = TargetValue(FTarget, FBrushColor);
    const TRaster raster(FTarget);
    for (std::int32_t y = clip.Top; y < clip.Bottom; ++y)
        raster.FillSpan(y, clip.Left, clip.Right, value);
}

void TCanvas::MoveTo(std::int32_t x, std::int32_t y) { FPenPos = TPoint{x, y}; }

void TCanvas::LineTo(std::int32_t x, std::int32_t y)
{
    const TRaster raster(FTarget);
    DrawLine(raster, FPenPos.x, FPenPos.y, x, y, TargetValue(FTarget, FPenColor));
    FPenPos = TPoint{x, y};
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    const TRaster raster(FTarget);
    FillPolygon(raster, points, TargetValue(FTarget, FBrushColor));
    // The outline is closed line segments; each leaves out its end, which is the start of the
    // next, so every corner is drawn once. The current point is not moved.
    const std::uint32_t pen = TargetValue(FTarget, FPenColor);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % points.size()];
        DrawLine(raster, a.x, a.y, b.x, b.y, pen);
    }
}

void TCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& source)
{
    if (&source == &FTarget) {
        // Drawing a bitmap onto itself reads from a snapshot: the write below takes the
        // target's private copy and leaves the snapshot's pixels as they were.
        const TBitmap snapshot(source);
        Draw(x, y, snapshot);
        return;
    }
    // The clipped rectangle in target coordinates, in 64 bits so far-off positions are safe.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(x) + source.GetWidth(), FTarget.GetWidth());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(y) + source.GetHeight(), FTarget.GetHeight());
    if (left >= right || top >= bottom)
        return;
    const std::int32_t sx = std::int32_t(left - x);
    const std::int32_t sy = std::int32_t(top - y);
    const std::int32_t dx = std::int32_t(left);
    const std::int32_t dy = std::int32_t(top);
    const std::int32_t width = std::int32_t(right - left);
    const std::int32_t height = std::int32_t(bottom - top);
    const bool transparent = source.GetTransparent();
    const TColor key = ColorToRGB(source.GetTransparentColor());

    if (!transparent && CopySamePacking(source, FTarget, sx, sy, dx, dy, width, height))
        return;
    const TPixelFormat d = FTarget.GetPixelFormat();
    switch (source.GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        CopyFrom<TPixelFormat::pf1bit>(d, source, FTarget, sx, sy, dx, dy, width, height, transparent, key);
        break;
    case TPixelFormat::pf4bit:
        CopyFrom<TPixelFormat::pf4bit>(d, source, FTarget, sx, sy, dx, dy, width, height, transparent, key);
        break;
    case TPixelFormat::pf32bit:
        CopyFrom<TPixelFormat::pf32bit>(d, source, FTarget, sx, sy, dx, dy, width, height, transparent, key);
        break;
    }
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text)
{
    const TRaster raster(FTarget);
    if (raster.Empty())
        return;
    const TRasterFont& font = FFont.Bold ? TRasterFont::Bold() : TRasterFont::Regular();
    const std::uint32_t value = TargetValue(FTarget, FFont.Color);
    font.Render(x, y, text, [&](std::int32_t px, std::int32_t py) { raster.Plot(px, py, value); });
}

void TCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    const TRaster raster(FTarget);
    const std::uint32_t value = TargetValue(FTarget, FPenColor);
    const std::int64_t right = std::int64_t(r.Right) - 1;
    const std::int64_t bottom = std::int64_t(r.Bottom) - 1;
    // Each side is a line that leaves out its end, which the next side begins with.
    DrawLine(raster, r.Left, r.Top, right, r.Top, value);
    DrawLine(raster, right, r.Top, right, bottom, value);
    DrawLine(raster, right, bottom, r.Left, bottom, value);
    DrawLine(raster, r.Left, bottom, r.Left, r.Top, value);
    // A rectangle of one pixel has four sides of length zero, which draw nothing.
    if (r.Left == right && r.Top == bottom)
        raster.Plot(r.Left, r.Top, value);
}

}  // namespace tk
