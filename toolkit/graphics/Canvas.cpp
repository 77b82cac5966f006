#include "toolkit/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/PixelPacking.h"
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
        case TPixelFormat::pf1bit:
            packing::Write1(row, x, value);
            break;
        case TPixelFormat::pf4bit:
            packing::Write4(row, x, value);
            break;
        case TPixelFormat::pf32bit:
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
            break;
        }
    }

    // Fills pixels x0 .. x1 - 1 of row y; the caller has clipped them to the bitmap.
    void FillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t value) const
    {
        if (x0 >= x1)
            return;
        std::uint8_t* row = Row(y);
        switch (Format) {
        case TPixelFormat::pf32bit:
            std::fill(reinterpret_cast<std::uint32_t*>(row) + x0, reinterpret_cast<std::uint32_t*>(row) + x1,
                      value);
            return;
        case TPixelFormat::pf4bit: {
            // At most one part byte at either end; whole bytes in between, which for the rod's
            // few bytes a row are cheaper written one by one than handed to memset.
            if (x0 & 1)
                packing::Write4(row, x0++, value);
            if (x1 & 1)
                packing::Write4(row, --x1, value);
            const std::uint8_t fill = packing::FillByte4(value);
            const std::int32_t bytes = (x1 - x0) / 2;
            std::uint8_t* at = row + x0 / 2;
            if (bytes > 16) {
                std::memset(at, fill, std::size_t(bytes));
                return;
            }
            for (std::int32_t i = 0; i < bytes; ++i)
                at[i] = fill;
            return;
        }
        case TPixelFormat::pf1bit:
            while (x0 < x1 && x0 % 8 != 0)
                packing::Write1(row, x0++, value);
            while (x1 > x0 && x1 % 8 != 0)
                packing::Write1(row, --x1, value);
            if (x1 > x0)
                std::memset(row + x0 / 8, packing::FillByte1(value), std::size_t((x1 - x0) / 8));
            return;
        }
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

// The steps of a line that lie inside the bitmap along its major axis: steps First .. Last - 1,
// with the minor offset of step First as the quotient Q and remainder R of First * MinorLength / N.
struct TLineSteps {
    std::int64_t First;
    std::int64_t Last;  // excluded
    std::uint64_t Q;
    std::uint64_t R;
    std::uint64_t N;
    std::uint64_t MinorLength;
    std::int64_t Major0;
    std::int64_t Minor0;
    std::int64_t MajorStep;
    std::int64_t MinorStep;
    std::int64_t MinorLimit;
};

// Plots the steps, one loop for each pixel format and major axis. The minor offset of step i,
// i * MinorLength / N rounded with a tie towards the start, is floor((2 i MinorLength + N - 1) /
// 2N); the loop keeps that numerator's remainder and moves the minor coordinate by one whenever
// it passes 2N, which it does at most once a step since MinorLength <= N.
template <TPixelFormat F, bool XMajor>
void PlotSteps(const TRaster& raster, const TLineSteps& s, std::uint32_t value)
{
    // Held locally: the writes through the rows could otherwise alias the raster's fields, which
    // would then be read again for every pixel.
    std::uint8_t* const base = raster.Base;
    const std::int64_t stride = raster.Stride;
    const std::uint64_t twoN = 2 * s.N;
    const std::uint64_t twoMinor = 2 * s.MinorLength;
    // Step First: 2 First MinorLength + N - 1 = 2 Q N + (2 R + N - 1), and 2 R + N - 1 < 3 N.
    const bool roundsUp = 2 * s.R > s.N;
    std::uint64_t remainder = 2 * s.R + s.N - 1 - (roundsUp ? twoN : 0);
    std::int64_t minor = s.Minor0 + s.MinorStep * std::int64_t(s.Q + (roundsUp ? 1 : 0));
    std::int64_t major = s.Major0 + s.MajorStep * s.First;
    if constexpr (F == TPixelFormat::pf4bit && !XMajor) {
        // A steep line, as the rod's long sides are: its column changes at most once a row, so
        // the column's byte and nibble are worked out only when it does.
        // The row as an offset, so that no pointer is formed past the bitmap after the last step.
        std::int64_t row = major * stride;
        const std::int64_t rowStep = s.MajorStep * stride;
        bool inside = false;
        std::int64_t byte = 0;
        std::uint8_t keep = 0;
        std::uint8_t ink = 0;
        const auto takeColumn = [&] {
            inside = minor >= 0 && minor < s.MinorLimit;
            byte = minor >> 1;
            const std::uint32_t shift = (~std::uint32_t(minor) & 1u) << 2;
            keep = std::uint8_t(~(0x0Fu << shift));
            ink = std::uint8_t(value << shift);
        };
        takeColumn();
        for (std::int64_t i = s.First; i < s.Last; ++i, row += rowStep) {
            if (inside)
                base[row + byte] = std::uint8_t((base[row + byte] & keep) | ink);
            remainder += twoMinor;
            if (remainder >= twoN) {
                remainder -= twoN;
                minor += s.MinorStep;
                takeColumn();
            }
        }
        return;
    }
    for (std::int64_t i = s.First; i < s.Last; ++i, major += s.MajorStep) {
        // The major coordinate lies inside by the choice of steps, the minor one by this test.
        if (minor >= 0 && minor < s.MinorLimit) {
            const auto x = std::int32_t(XMajor ? major : minor);
            std::uint8_t* row = base + (XMajor ? minor : major) * stride;
            if constexpr (F == TPixelFormat::pf1bit)
                packing::Write1(row, x, value);
            else if constexpr (F == TPixelFormat::pf4bit)
                packing::Write4(row, x, value);
            else
                reinterpret_cast<std::uint32_t*>(row)[x] = value;
        }
        remainder += twoMinor;
        if (remainder >= twoN) {
            remainder -= twoN;
            minor += s.MinorStep;
        }
    }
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
    } else {
        first = std::max<std::int64_t>(0, major0 - majorLimit + 1);
        last = std::min<std::int64_t>(std::int64_t(n), major0 + 1);
    }
    if (first >= last)
        return;

    const std::uint64_t product = std::uint64_t(first) * minorLength;
    const TLineSteps steps{first,  last,   product / n, product % n, n,         minorLength,
                           major0, minor0, majorStep,   minorStep,   minorLimit};
    switch (raster.Format) {
    case TPixelFormat::pf1bit:
        xMajor ? PlotSteps<TPixelFormat::pf1bit, true>(raster, steps, value)
               : PlotSteps<TPixelFormat::pf1bit, false>(raster, steps, value);
        break;
    case TPixelFormat::pf4bit:
        xMajor ? PlotSteps<TPixelFormat::pf4bit, true>(raster, steps, value)
               : PlotSteps<TPixelFormat::pf4bit, false>(raster, steps, value);
        break;
    case TPixelFormat::pf32bit:
        xMajor ? PlotSteps<TPixelFormat::pf32bit, true>(raster, steps, value)
               : PlotSteps<TPixelFormat::pf32bit, false>(raster, steps, value);
        break;
    }
}

// Room for one value per corner of a polygon: on the stack for the painter's polygons of four
// corners, so that only an unusually large polygon allocates.
template <class T>
class TCornerBuffer {
public:
    explicit TCornerBuffer(std::size_t count)
    {
        if (count > FFixed.size()) {
            FMore.resize(count);
            FData = FMore.data();
        }
    }
    TCornerBuffer(const TCornerBuffer&) = delete;
    TCornerBuffer& operator=(const TCornerBuffer&) = delete;
    T* Data() { return FData; }

private:
    std::array<T, 32> FFixed;
    std::vector<T> FMore;
    T* FData = FFixed.data();
};

// The fill of a polygon with far-off corners (see FillPolygon for the rule). Only the rows of the
// bitmap are visited, and spans are clamped to it before they turn into integers, so any int32
// coordinates are safe. Extended precision keeps every crossing exact for coordinates of
// ordinary size; far-off ones only lose pixels that lie outside the bitmap anyway.
void FillPolygonFar(const TRaster& raster, std::span<const TPoint> points, std::uint32_t value)
{
    std::int64_t top = points[0].y;
    std::int64_t bottom = points[0].y;
    for (const TPoint& p : points) {
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    const std::int32_t yFirst = std::int32_t(std::max<std::int64_t>(top, 0));
    const std::int32_t yLast = std::int32_t(std::min<std::int64_t>(bottom, raster.Height));  // excluded

    TCornerBuffer<long double> crossingRoom(points.size());
    long double* crossings = crossingRoom.Data();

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

// Corners within this distance of the origin take the exact integer fill below. There every
// product stays below 2^50, and the extended-precision crossings of FillPolygonFar are exact
// too (a crossing is a fraction of denominator below 2^22, far coarser than the 64-bit
// mantissa), so both give the same pixels and the far path is needed only beyond it.
constexpr std::int64_t NearLimit = std::int64_t(1) << 20;

// Fills the inside of a closed polygon by the alternate (even-odd) rule: a pixel is inside when
// its centre is. Crossings are taken at the centre of each row, which never meets an integer
// vertex, and a centre exactly on a crossing belongs to the span it starts.
//
// An edge from a to b crosses the centre line of row y (y + 0.5) at
//   x = a.x + (y + 0.5 - a.y) * dx / dy,
// and pixel x' lies in a span that starts there when x' + 0.5 >= x, so the span starts at
//   ceil(x - 0.5) = ceil(((2 a.x - 1) dy + (2 y + 1 - 2 a.y) dx) / (2 dy)),
// a quotient of integers. Each edge keeps that quotient and its remainder and steps them from
// row to row, so a row costs a few additions per edge. Since ceil keeps the order of the
// crossings, sorting the span ends gives the same pairs as sorting the crossings.
void FillPolygon(const TRaster& raster, std::span<const TPoint> points, std::uint32_t value)
{
    if (raster.Empty() || points.size() < 3)
        return;
    for (const TPoint& p : points) {
        if (p.x > NearLimit || p.x < -NearLimit || p.y > NearLimit || p.y < -NearLimit) {
            FillPolygonFar(raster, points, value);
            return;
        }
    }

    // One edge that crosses row centres: rows First .. Last - 1, and for the present row the
    // span end Q with Q * Den - R equal to the numerator above, 0 <= R < Den.
    struct TEdge {
        std::int32_t First;
        std::int32_t Last;
        std::int64_t Q;
        std::int64_t R;
        std::int64_t Den;
        std::int64_t StepQ;  // the numerator grows by StepQ * Den + StepR from row to row
        std::int64_t StepR;  // 0 <= StepR < Den
    };
    TCornerBuffer<TEdge> edgeRoom(points.size());
    TCornerBuffer<std::int64_t> endRoom(points.size());
    TEdge* edges = edgeRoom.Data();
    std::int64_t* ends = endRoom.Data();

    // Floor division with a positive divisor: quotient and a remainder in 0 .. den - 1.
    const auto floorDiv = [](std::int64_t num, std::int64_t den, std::int64_t& q, std::int64_t& r) {
        q = num / den;
        r = num % den;
        if (r < 0) {
            --q;
            r += den;
        }
    };

    std::size_t edgeCount = 0;
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % points.size()];
        if (a.y == b.y)
            continue;
        // Rows whose centre lies between the ends: min(a.y, b.y) <= y < max(a.y, b.y).
        const std::int64_t lo = std::max<std::int64_t>(std::min(a.y, b.y), 0);
        const std::int64_t hi = std::min<std::int64_t>(std::max(a.y, b.y), raster.Height);
        if (lo >= hi)
            continue;
        std::int64_t dx = std::int64_t(b.x) - a.x;
        std::int64_t dy = std::int64_t(b.y) - a.y;
        std::int64_t num = (2 * std::int64_t(a.x) - 1) * dy + (2 * lo + 1 - 2 * std::int64_t(a.y)) * dx;
        std::int64_t step = 2 * dx;
        if (dy < 0) {
            dy = -dy;
            num = -num;
            step = -step;
        }
        TEdge& e = edges[edgeCount++];
        e.First = std::int32_t(lo);
        e.Last = std::int32_t(hi);
        e.Den = 2 * dy;
        // ceil(num / den) = -floor(-num / den): Q * Den - R = num.
        floorDiv(-num, e.Den, e.Q, e.R);
        e.Q = -e.Q;
        floorDiv(step, e.Den, e.StepQ, e.StepR);
        top = std::min(top, lo);
        bottom = std::max(bottom, hi);
    }
    if (edgeCount == 0)
        return;

    // On to an edge's next row: numerator + StepQ * Den + StepR.
    const auto step = [](TEdge& e) {
        e.Q += e.StepQ;
        e.R -= e.StepR;
        if (e.R < 0) {
            e.R += e.Den;
            ++e.Q;
        }
    };
    const std::int64_t width = raster.Width;
    const auto fill = [&](std::int64_t y, std::int64_t left, std::int64_t right) {
        left = std::clamp<std::int64_t>(left, 0, width);
        right = std::clamp<std::int64_t>(right, 0, width);
        if (left < right)
            raster.FillSpan(std::int32_t(y), std::int32_t(left), std::int32_t(right), value);
    };
    // The rows fall into bands between the edges' ends; within a band the same edges cross every
    // row. Where exactly two do, as always in a convex polygon such as the painter's, the span
    // lies between them and needs no sorting.
    TCornerBuffer<std::size_t> activeRoom(edgeCount);
    std::size_t* active = activeRoom.Data();
    for (std::int64_t y = top; y < bottom;) {
        std::int64_t bandEnd = bottom;
        std::size_t activeCount = 0;
        for (std::size_t i = 0; i < edgeCount; ++i) {
            const TEdge& e = edges[i];
            if (y >= e.First && y < e.Last) {
                active[activeCount++] = i;
                bandEnd = std::min<std::int64_t>(bandEnd, e.Last);
            } else if (y < e.First) {
                bandEnd = std::min<std::int64_t>(bandEnd, e.First);
            }
        }
        if (activeCount == 2) {
            TEdge& a = edges[active[0]];
            TEdge& b = edges[active[1]];
            for (; y < bandEnd; ++y) {
                fill(y, std::min(a.Q, b.Q), std::max(a.Q, b.Q));
                step(a);
                step(b);
            }
            continue;
        }
        for (; y < bandEnd; ++y) {
            std::size_t count = 0;
            for (std::size_t j = 0; j < activeCount; ++j) {
                TEdge& e = edges[active[j]];
                // Insertion keeps the few span ends sorted.
                std::size_t k = count++;
                while (k > 0 && ends[k - 1] > e.Q) {
                    ends[k] = ends[k - 1];
                    --k;
                }
                ends[k] = e.Q;
                step(e);
            }
            for (std::size_t k = 0; k + 1 < count; k += 2)
                fill(y, ends[k], ends[k + 1]);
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
            return packing::Read1(row, x);
        else if constexpr (S == TPixelFormat::pf4bit)
            return packing::Read4(row, x);
        else
            return reinterpret_cast<const std::uint32_t*>(row)[x] & 0x00FFFFFFu;
    }

    static void Write(std::uint8_t* row, std::int32_t x, std::uint32_t value)
    {
        if constexpr (D == TPixelFormat::pf1bit)
            packing::Write1(row, x, value);
        else if constexpr (D == TPixelFormat::pf4bit)
            packing::Write4(row, x, value);
        else
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
    }

    // For a palette source: the target value of each index, and whether the index is left out.
    struct TTable {
        std::array<std::uint32_t, 16> Value{};
        std::array<bool, 16> Skip{};
        bool Identity = true;  // every index keeps its value and none is left out
    };

    static TTable MakeTable(const TBitmap& source, const TBitmap& target, bool transparent, TColor key)
    {
        TTable table;
        const std::span<const TColor> palette = source.GetPalette();
        const std::span<const TColor> targetPalette = target.GetPalette();
        // With the same palette on both sides each colour's nearest index is its first entry,
        // found without measuring distances.
        const bool samePalette =
            std::equal(palette.begin(), palette.end(), targetPalette.begin(), targetPalette.end());
        for (std::size_t i = 0; i < palette.size(); ++i) {
            if (samePalette)
                table.Value[i] =
                    std::uint32_t(std::find(palette.begin(), palette.end(), palette[i]) - palette.begin());
            else
                table.Value[i] = TargetValue(target, palette[i]);
            table.Skip[i] = transparent && palette[i] == key;
            table.Identity = table.Identity && !table.Skip[i] && table.Value[i] == i;
        }
        return table;
    }

    // 4 bits onto 4 bits, a byte of two target pixels at a time. byteValue holds both pixels of
    // a source byte as target indices, byteKeep the target bits that a left-out pixel keeps.
    static void RunPacked4(const TBitmap& source, const TRaster& out, const TTable& table, std::int32_t sx,
                           std::int32_t sy, std::int32_t dx, std::int32_t dy, std::int32_t width,
                           std::int32_t height)
    {
        if (table.Identity && (sx & 1) == 0 && (dx & 1) == 0) {
            // The common case of whole bytes with nothing to translate: row by row memcpy.
            const std::size_t wholeBytes = std::size_t(width / 2);
            for (std::int32_t row = 0; row < height; ++row) {
                const std::uint8_t* from = source.ScanLine(sy + row) + sx / 2;
                std::uint8_t* to = out.Row(dy + row) + dx / 2;
                std::memcpy(to, from, wholeBytes);
                if (width & 1)
                    to[wholeBytes] = std::uint8_t((to[wholeBytes] & 0x0F) | (from[wholeBytes] & 0xF0));
            }
            return;
        }
        // An identity copy needs no byte table.
        std::array<std::uint8_t, 256> byteValue{};
        std::array<std::uint8_t, 256> byteKeep{};
        for (std::uint32_t b = 0; b < (table.Identity ? 0u : 256u); ++b) {
            const std::uint32_t hi = b >> 4, lo = b & 0x0F;
            const std::uint8_t keep = std::uint8_t((table.Skip[hi] ? 0xF0 : 0) | (table.Skip[lo] ? 0x0F : 0));
            byteKeep[b] = keep;
            byteValue[b] = std::uint8_t(((table.Value[hi] << 4) | table.Value[lo]) & ~keep);
        }
        for (std::int32_t row = 0; row < height; ++row) {
            const std::uint8_t* from = source.ScanLine(sy + row);
            std::uint8_t* to = out.Row(dy + row);
            std::int32_t i = 0;
            if ((dx & 1) != 0) {
                const std::uint32_t index = packing::Read4(from, sx);
                if (!table.Skip[index])
                    packing::Write4(to, dx, table.Value[index]);
                i = 1;
            }
            // From here the target pixels dx + i, dx + i + 1 share a byte.
            const std::int32_t pairs = (width - i) / 2;
            std::uint8_t* target = to + ((dx + i) >> 1);
            const std::int32_t first = sx + i;
            if ((first & 1) == 0) {
                const std::uint8_t* src = from + (first >> 1);
                if (table.Identity) {
                    std::memcpy(target, src, std::size_t(pairs));
                } else {
                    for (std::int32_t k = 0; k < pairs; ++k)
                        target[k] = std::uint8_t((target[k] & byteKeep[src[k]]) | byteValue[src[k]]);
                }
            } else {
                // The source pair straddles two bytes: the low nibble of one and the high of the next.
                const std::uint8_t* src = from + (first >> 1);
                for (std::int32_t k = 0; k < pairs; ++k) {
                    const std::uint8_t b = std::uint8_t((src[k] << 4) | (src[k + 1] >> 4));
                    target[k] = table.Identity ? b : std::uint8_t((target[k] & byteKeep[b]) | byteValue[b]);
                }
            }
            i += 2 * pairs;
            if (i < width) {
                const std::uint32_t index = packing::Read4(from, sx + i);
                if (!table.Skip[index])
                    packing::Write4(to, dx + i, table.Value[index]);
            }
        }
    }

    // A palette source, each pixel through the table.
    static void RunPerPixel(const TBitmap& source, const TRaster& out, const TTable& table, std::int32_t sx,
                            std::int32_t sy, std::int32_t dx, std::int32_t dy, std::int32_t width,
                            std::int32_t height)
    {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::uint8_t* from = source.ScanLine(sy + row);
            std::uint8_t* to = out.Row(dy + row);
            std::int32_t i = 0;
            if constexpr (S == TPixelFormat::pf4bit) {
                // Two pixels from each source byte.
                if ((sx & 1) != 0 && i < width) {
                    const std::uint32_t index = packing::Read4(from, sx);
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

    // 4 bits onto 32 bits with nothing left out: this is how frames reach the screen.
    static void RunOpaque4To32(const TBitmap& source, const TRaster& out, const TTable& table,
                               std::int32_t sx, std::int32_t sy, std::int32_t dx, std::int32_t dy,
                               std::int32_t width, std::int32_t height)
    {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::uint8_t* from = source.ScanLine(sy + row);
            std::uint32_t* to = reinterpret_cast<std::uint32_t*>(out.Row(dy + row)) + dx;
            std::int32_t i = 0;
            if ((sx & 1) != 0)
                to[i++] = table.Value[packing::Read4(from, sx)];
            const std::uint8_t* pairs = from + ((sx + i) >> 1);
            for (; i + 1 < width; i += 2) {
                const std::uint8_t pair = *pairs++;
                to[i] = table.Value[pair >> 4];
                to[i + 1] = table.Value[pair & 0x0F];
            }
            if (i < width)
                to[i] = table.Value[packing::Read4(from, sx + i)];
        }
    }

    // 1 bit onto 4 bits (the scale strip onto a frame), eight pixels at a time: a source byte
    // becomes four target bytes through a table, with the bits a left-out pixel keeps.
    static void RunPacked1To4(const TBitmap& source, const TRaster& out, const TTable& table, std::int32_t sx,
                              std::int32_t sy, std::int32_t dx, std::int32_t dy, std::int32_t width,
                              std::int32_t height)
    {
        struct TQuad {
            std::array<std::uint8_t, 4> Value;
            std::array<std::uint8_t, 4> Keep;
        };
        std::array<TQuad, 256> quads;
        for (std::uint32_t b = 0; b < 256; ++b) {
            for (std::uint32_t j = 0; j < 4; ++j) {
                const std::uint32_t first = (b >> (7 - 2 * j)) & 1u, second = (b >> (6 - 2 * j)) & 1u;
                const std::uint8_t keep =
                    std::uint8_t((table.Skip[first] ? 0xF0 : 0) | (table.Skip[second] ? 0x0F : 0));
                quads[b].Keep[j] = keep;
                quads[b].Value[j] = std::uint8_t(((table.Value[first] << 4) | table.Value[second]) & ~keep);
            }
        }
        const auto single = [&](const std::uint8_t* from, std::uint8_t* to, std::int32_t i) {
            const std::uint32_t index = packing::Read1(from, sx + i);
            if (!table.Skip[index])
                packing::Write4(to, dx + i, table.Value[index]);
        };
        for (std::int32_t row = 0; row < height; ++row) {
            const std::uint8_t* from = source.ScanLine(sy + row);
            std::uint8_t* to = out.Row(dy + row);
            std::int32_t i = 0;
            if ((dx & 1) != 0)
                single(from, to, i++);
            for (; i + 8 <= width; i += 8) {
                const std::int32_t p = sx + i;
                const std::int32_t shift = p & 7;
                // Eight source pixels from one byte or, unaligned, from two; the last of them lies
                // inside the source, so the second byte does too.
                const std::uint8_t bits =
                    shift == 0 ? from[p >> 3]
                               : std::uint8_t((from[p >> 3] << shift) | (from[(p >> 3) + 1] >> (8 - shift)));
                const TQuad& q = quads[bits];
                std::uint8_t* target = to + ((dx + i) >> 1);
                for (std::size_t j = 0; j < 4; ++j)
                    target[j] = std::uint8_t((target[j] & q.Keep[j]) | q.Value[j]);
            }
            for (; i < width; ++i)
                single(from, to, i);
        }
    }

    static void Run(const TBitmap& source, TBitmap& target, std::int32_t sx, std::int32_t sy, std::int32_t dx,
                    std::int32_t dy, std::int32_t width, std::int32_t height, bool transparent, TColor key)
    {
        const TRaster out(target);
        if constexpr (S == TPixelFormat::pf4bit && D == TPixelFormat::pf4bit) {
            RunPacked4(source, out, MakeTable(source, target, transparent, key), sx, sy, dx, dy, width,
                       height);
        } else if constexpr (S == TPixelFormat::pf4bit && D == TPixelFormat::pf32bit) {
            const TTable table = MakeTable(source, target, transparent, key);
            bool anySkip = false;
            for (bool skip : table.Skip)
                anySkip = anySkip || skip;
            if (anySkip)
                RunPerPixel(source, out, table, sx, sy, dx, dy, width, height);
            else
                RunOpaque4To32(source, out, table, sx, sy, dx, dy, width, height);
        } else if constexpr (S == TPixelFormat::pf1bit && D == TPixelFormat::pf4bit) {
            RunPacked1To4(source, out, MakeTable(source, target, transparent, key), sx, sy, dx, dy, width,
                          height);
        } else if constexpr (S != TPixelFormat::pf32bit) {
            RunPerPixel(source, out, MakeTable(source, target, transparent, key), sx, sy, dx, dy, width,
                        height);
        } else {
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
                    } else {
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

void TCanvas::MoveTo(std::int32_t x, std::int32_t y)
{
    FPenPos = TPoint{x, y};
}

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
    CopyBitmap(FTarget, x, y, source, TRect{0, 0, FTarget.GetWidth(), FTarget.GetHeight()},
               source.GetTransparent(), source.GetTransparentColor());
}

void CopyBitmap(TBitmap& target, std::int32_t x, std::int32_t y, const TBitmap& source, const TRect& clip,
                bool transparent, TColor transparentColor)
{
    if (&source == &target) {
        // Copying a bitmap onto itself reads from a snapshot: the write below takes the
        // target's private copy and leaves the snapshot's pixels as they were.
        const TBitmap snapshot(source);
        CopyBitmap(target, x, y, snapshot, clip, transparent, transparentColor);
        return;
    }
    // The clipped rectangle in target coordinates, in 64 bits so far-off positions are safe.
    const std::int64_t left = std::max<std::int64_t>({x, clip.Left, 0});
    const std::int64_t top = std::max<std::int64_t>({y, clip.Top, 0});
    const std::int64_t right =
        std::min<std::int64_t>({std::int64_t(x) + source.GetWidth(), clip.Right, target.GetWidth()});
    const std::int64_t bottom =
        std::min<std::int64_t>({std::int64_t(y) + source.GetHeight(), clip.Bottom, target.GetHeight()});
    if (left >= right || top >= bottom)
        return;
    const std::int32_t sx = std::int32_t(left - x);
    const std::int32_t sy = std::int32_t(top - y);
    const std::int32_t dx = std::int32_t(left);
    const std::int32_t dy = std::int32_t(top);
    const std::int32_t width = std::int32_t(right - left);
    const std::int32_t height = std::int32_t(bottom - top);
    const TColor key = ColorToRGB(transparentColor);

    const TPixelFormat d = target.GetPixelFormat();
    switch (source.GetPixelFormat()) {
    case TPixelFormat::pf1bit:
        CopyFrom<TPixelFormat::pf1bit>(d, source, target, sx, sy, dx, dy, width, height, transparent, key);
        break;
    case TPixelFormat::pf4bit:
        CopyFrom<TPixelFormat::pf4bit>(d, source, target, sx, sy, dx, dy, width, height, transparent, key);
        break;
    case TPixelFormat::pf32bit:
        CopyFrom<TPixelFormat::pf32bit>(d, source, target, sx, sy, dx, dy, width, height, transparent, key);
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
