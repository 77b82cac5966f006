#include "control/FrameGeometry.h"

#include "control/Truncation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

using tk::TPoint;

namespace {

// Every intermediate result is held in extended precision.
using ext = long double;

// One third in extended precision: 0.33333333333333333334.
constexpr ext OneThird = 1.0L / 3.0L;

// Truncation toward zero to a 32-bit integer, saturating where no pixel can be.
std::int32_t Trunc(ext x)
{
    return TruncToInt32(x);
}

// Rounding to single precision, where the geometry names it.
ext ToSingle(ext x)
{
    return static_cast<ext>(static_cast<float>(x));
}

// A quotient of the geometry. Its divisors (the height, the height less 3 or 4, the height plus
// 1) are zero only for frames 0, 3 or 4 pixels high, which the size rules never make; such a
// frame gets a collapsed term instead of an infinite one, so that no coordinate runs off to the
// integer limits.
ext Quot(ext numerator, ext divisor)
{
    return divisor == 0 ? 0 : numerator / divisor;
}

TPoint Point(ext x, ext y)
{
    return TPoint{Trunc(x), Trunc(y)};
}

// The frame's width and height as the geometry takes them: single-precision numbers, held
// exactly in extended precision.
struct TFrameSize {
    ext Wf;
    ext Hf;
};

// A bevel ring: a move to the first corner, two lines in the light colour and two in the dark
// one, so that one side of the outline is lit and the other shaded. The inner ring of the rod and
// of the weight takes its light pen before the move, the outer ring after it; the move draws
// nothing, so only the order of the canvas calls differs.
enum class LightPen { BeforeMove, AfterMove };

struct TBevelRing {
    std::array<TPoint, 5> Corners;  // the start, the two ends of the light lines, of the dark lines
    tk::TColor Light;
    tk::TColor Dark;
    LightPen PenChange;
};

void DrawBevelRing(tk::TCanvas& canvas, const TBevelRing& ring)
{
    if (ring.PenChange == LightPen::BeforeMove)
        canvas.SetPenColor(ring.Light);
    canvas.MoveTo(ring.Corners[0].x, ring.Corners[0].y);
    if (ring.PenChange == LightPen::AfterMove)
        canvas.SetPenColor(ring.Light);
    canvas.LineTo(ring.Corners[1].x, ring.Corners[1].y);
    canvas.LineTo(ring.Corners[2].x, ring.Corners[2].y);
    canvas.SetPenColor(ring.Dark);
    canvas.LineTo(ring.Corners[3].x, ring.Corners[3].y);
    canvas.LineTo(ring.Corners[4].x, ring.Corners[4].y);
}

// The black background and the tempo scale, centred and scrolled up by the scale offset.
void DrawScale(tk::TCanvas& canvas, const TFrameSize& frame, const tk::TBitmap& scale,
               std::int32_t scaleOffset)
{
    canvas.SetBrushColor(tk::clBlack);
    canvas.FillRect(tk::TRect{0, 0, Trunc(frame.Wf), Trunc(frame.Hf)});
    canvas.Draw(Trunc((frame.Wf - scale.GetWidth()) * 0.5L), -scaleOffset, scale);
}

// The rod of one position, from its top end down to the pivot (xc, Hf) in the middle of the
// frame's lower edge. The values marked single are rounded to single precision.
struct TRod {
    ext xc;  // x of the pivot
    ext u;   // single; the rod's top end lies on row u - 1
    ext A;   // single; x of the middle of the rod's top end
    ext B;   // single; xc - A, how far the top end lies left of the pivot
    ext F;   // single; Hf - u, how far the top end lies above the pivot
    ext m;   // single; half the rod's width (6.5 with the side margin of 13)
};

// The rod at position a of the N + 1 positions. Its top end lies a + m pixels from the left edge
// and moves on a circle of radius about Hf - 3 around the pivot.
TRod RodAt(const TFrameSize& frame, std::int32_t N, std::int32_t a)
{
    TRod rod;
    rod.xc = frame.Wf * 0.5L;
    // d: how many positions the top end lies left of the middle one (N div 2 rounds down).
    const std::int32_t d = (N / 2) - a;
    // The size rules keep the width below twice the height, so the argument is positive; a
    // width the rules could not keep (a lowered maximum height) flattens the rod instead of
    // taking the root of a negative number.
    ext radicand = (frame.Hf - 1) * (frame.Hf - 1) - static_cast<ext>(d) * d;
    if (radicand < 0)
        radicand = 0;
    const ext r = std::sqrt(radicand);  // the top end lies r - 2 rows above the pivot
    rod.u = ToSingle((3 + frame.Hf) - r);
    rod.A = ToSingle((frame.Wf - N) * 0.5L + a);
    rod.B = ToSingle(rod.xc - rod.A);
    rod.F = ToSingle(frame.Hf - rod.u);
    rod.m = ToSingle((frame.Wf - N) * 0.5L);
    return rod;
}

// The rod: a grey quadrilateral m wide on either side of the line from its top end to the pivot,
// outlined with the pen the canvas holds (always black: a new picture starts with a black pen and
// every painting ends with one), then lit on its left side and top end and shaded on its right
// side and at the pivot by two bevel rings.
void DrawRod(tk::TCanvas& canvas, const TRod& rod, ext Hf)
{
    const ext xc = rod.xc, u = rod.u, A = rod.A, B = rod.B, F = rod.F, m = rod.m, H = Hf;
    // P and Q: the half-width m across the rod, split into its vertical and horizontal parts.
    const ext P = Quot(B * m, H - 3);
    const ext Q = Quot(F * m, H - 3);
    canvas.SetBrushColor(tk::clGray);
    const std::array<TPoint, 4> outline = {Point(A - Q, (u - 1) + P), Point(A + Q, (u - 1) - P),
                                           Point(xc + Q, H - P), Point(xc - Q, H + P)};
    canvas.Polygon(outline);

    // The rings' half-widths across the rod (i1x, i1y for the inner ring, i2x, i2y for the outer
    // one) and the vertical parts of the narrower half-width m2 at the pivot (j1, j2). Each
    // product is formed first and then divided.
    const ext m2 = ToSingle(m - 2);
    const ext i1x = Quot((m2 + 1) * F, H);
    const ext i1y = Quot((m2 + 1) * B, H);
    const ext j1 = Quot(B * m2, H);
    const ext i2x = Quot((m2 + 2) * F, H + 1);
    const ext i2y = Quot((m2 + 2) * B, H + 1);
    const ext j2 = Quot(B * m2, H + 1);

    DrawBevelRing(
        canvas, TBevelRing{{Point(xc - i1x, j1 + H), Point(A - i1x, i1y + (u - 1)),
                            Point(A + i1x, (u - 1) - i1y), Point(xc + i1x, H - j1), Point(xc - i1x, j1 + H)},
                           tk::clSilver,
                           0x404040,
                           LightPen::BeforeMove});
    // The outer ring ends at j2 where its move started at i2y, so it need not close exactly.
    DrawBevelRing(
        canvas, TBevelRing{{Point(xc - i2x, i2y + H), Point(A - i2x, i2y + (u - 2)),
                            Point(A + i2x, (u - 2) - i2y), Point(xc + i2x, H - j2), Point(xc - i2x, j2 + H)},
                           tk::clWhite,
                           tk::clBlack,
                           LightPen::AfterMove});
}

// The weight: a trapezoid 24 units long along the rod, its upper edge 17 wide and its lower edge
// 42, lit along its upper and left edges and shaded along its lower and right ones. W is the
// tempo at which it stands and S the scale offset: its upper edge lies W - S rows from the top
// when the rod is upright, so that its outermost upper line lies on scale row W - 2, one row
// below the tick of tempo W.
void DrawWeight(tk::TCanvas& canvas, const TRod& rod, ext Hf, ext W, ext S)
{
    const ext xc = rod.xc, H = Hf;
    // B2 and F2: how far the rod leans and rises per unit of length along it.
    const ext B2 = ToSingle(Quot(rod.B, H - 4));
    const ext F2 = ToSingle(Quot(rod.F, H - 4));
    // The point j units along the rod from the weight's upper edge (j > 0 is further from the
    // pivot) and h units across it (h > 0 is right of an upright rod); t is its exact distance
    // from the pivot along the rod.
    const auto Pt = [&](ext j, ext h) {
        const ext t = (H - W) + S + j;
        return Point((xc - t * B2) + h * F2, (H - t * F2) - h * B2);
    };
    canvas.SetPenColor(tk::clGray);
    const std::array<TPoint, 4> outline = {Pt(0, -8.5L), Pt(0, 8.5L), Pt(-24, 21), Pt(-24, -21)};
    canvas.Polygon(outline);

    // Ring k lies k units outside the outline on every side.
    const auto ring = [&](ext k, tk::TColor light, tk::TColor dark, LightPen penChange) {
        return TBevelRing{{Pt(k, 8.5L + k), Pt(k, -(8.5L + k)), Pt(-24 - k, -(21 + k)), Pt(-24 - k, 21 + k),
                           Pt(k, 8.5L + k)},
                          light,
                          dark,
                          penChange};
    };
    DrawBevelRing(canvas, ring(1, tk::clSilver, 0x404040, LightPen::BeforeMove));
    DrawBevelRing(canvas, ring(2, tk::clWhite, tk::clBlack, LightPen::AfterMove));
}

// The base over the rod's lower end, centred on the frame's lower edge, black left out.
void DrawBase(tk::TCanvas& canvas, const TFrameSize& frame, const tk::TBitmap& base)
{
    canvas.Draw(Trunc((frame.Wf - base.GetWidth()) * 0.5L), Trunc(frame.Hf - base.GetHeight()), base);
}

}  // namespace

std::int32_t ScrollScale(float frameHeight, std::int32_t baseHeight, std::int32_t weightPos,
                         std::int32_t scaleOffset)
{
    // Hf: the frame's height; hb: the base's height; W: the weight's tempo; s: the scale offset.
    const ext Hf = frameHeight;
    const ext hb = baseHeight;
    const ext W = weightPos;
    ext s = scaleOffset;
    std::int32_t result = scaleOffset;
    // The weight's upper edge stays between the lower limit and the one-third line; within them
    // the scroll keeps its value.
    if (W > ((Hf - hb) - 10) + s) {
        result = Trunc((W - (((Hf - hb) - 10) + s)) + s);
    } else {
        const ext U = ((Hf - hb) * OneThird + 3) + s;  // the one-third line
        if (W < U)
            result = Trunc((W - U) + s);
    }
    return result < 0 ? 0 : result;
}

const tk::TBitmap& TFrameBackdrop::For(const tk::TBitmap& target, std::int32_t frameWidth,
                                       std::int32_t frameHeight, const tk::TBitmap& scale,
                                       std::int32_t scaleOffset)
{
    const std::span<const tk::TColor> palette = target.GetPalette();
    const std::span<const tk::TColor> ours = FPicture.GetPalette();
    if (FPainted && FScale == &scale && FScaleOffset == scaleOffset && FPicture.GetWidth() == frameWidth &&
        FPicture.GetHeight() == frameHeight && FPicture.GetPixelFormat() == target.GetPixelFormat() &&
        std::equal(palette.begin(), palette.end(), ours.begin(), ours.end()))
        return FPicture;
    FPainted = false;
    FPicture.SetPixelFormat(target.GetPixelFormat());
    if (!palette.empty())
        FPicture.SetPalette(palette);
    // The fill below covers every pixel.
    FPicture.SetSizeForRepaint(frameWidth, frameHeight);
    DrawScale(*FPicture.GetCanvas(),
              TFrameSize{static_cast<float>(frameWidth), static_cast<float>(frameHeight)}, scale,
              scaleOffset);
    FScale = &scale;
    FScaleOffset = scaleOffset;
    FPainted = true;
    return FPicture;
}

std::int32_t PaintFrame(tk::TCanvas& canvas, std::int32_t frameWidth, std::int32_t frameHeight,
                        const tk::TBitmap& scale, const tk::TBitmap& base, const TFrameInputs& in,
                        TFrameBackdrop* backdrop)
{
    const auto heightSingle = static_cast<float>(frameHeight);
    const TFrameSize frame{static_cast<float>(frameWidth), heightSingle};
    const std::int32_t scaleOffset =
        ScrollScale(heightSingle, base.GetHeight(), in.WeightPos, in.ScaleOffset);

    if (backdrop) {
        // The same pixels and the same brush as the fill and the scale leave.
        const tk::TBitmap& ground =
            backdrop->For(canvas.Target(), frameWidth, frameHeight, scale, scaleOffset);
        canvas.SetBrushColor(tk::clBlack);
        canvas.Draw(0, 0, ground);
    } else {
        DrawScale(canvas, frame, scale, scaleOffset);
    }
    const TRod rod = RodAt(frame, in.PositionCount, in.Position);
    DrawRod(canvas, rod, frame.Hf);
    DrawWeight(canvas, rod, frame.Hf, in.WeightPos, scaleOffset);
    DrawBase(canvas, frame, base);
    return scaleOffset;
}
