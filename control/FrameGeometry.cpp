#include "control/FrameGeometry.h"

#include "control/Truncation.h"

#include <array>
#include <cmath>
#include <limits>

using tk::TPoint;

namespace {

// Every intermediate result is held in extended precision.
using ext = long double;

// One third in extended precision: 0.33333333333333333334.
constexpr ext OneThird = 1.0L / 3.0L;

// Truncation toward zero to a 32-bit integer, saturating where no pixel can be.
std::int32_t T(ext x)
{
    return TruncToInt32(x);
}

// Rounding to single precision, where the geometry names it.
ext S(ext x)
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

TPoint P(ext x, ext y)
{
    return TPoint{T(x), T(y)};
}

}  // namespace

std::int32_t ScrollScale(float frameHeight, std::int32_t baseHeight, std::int32_t weightPos, std::int32_t scaleOffset)
{
    const ext Hf = frameHeight;
    const ext hb = baseHeight;
    const ext W = weightPos;
    ext s = scaleOffset;
    std::int32_t result = scaleOffset;
    // The weight's upper edge stays between the lower limit and the one-third line; within them
    // the scroll keeps its value.
    if (W > ((Hf - hb) - 10) + s) {
        result = T((W - (((Hf - hb) - 10) + s)) + s);
    } else {
        const ext U = ((Hf - hb) * OneThird + 3) + s;
        if (W < U)
            result = T((W - U) + s);
    }
    return result < 0 ? 0 : result;
}

std::int32_t PaintFrame(tk::TCanvas& canvas, std::int32_t frameWidth, std::int32_t frameHeight,
                        const tk::TBitmap& scale, const tk::TBitmap& base, const TFrameInputs& in)
{
    const auto Hf = static_cast<float>(frameHeight);
    const auto Wf = static_cast<float>(frameWidth);
    const std::int32_t hb = base.GetHeight();
    const std::int32_t wb = base.GetWidth();
    const std::int32_t ws = scale.GetWidth();
    const std::int32_t N = in.PositionCount;
    const std::int32_t a = in.Position;
    const std::int32_t s = ScrollScale(Hf, hb, in.WeightPos, in.ScaleOffset);
    const ext Sx = s;
    const ext W = in.WeightPos;

    // Background and scale.
    canvas.SetBrushColor(tk::clBlack);
    canvas.FillRect(tk::TRect{0, 0, T(Wf), T(Hf)});
    canvas.Draw(T((static_cast<ext>(Wf) - ws) * 0.5L), -s, scale);

    // The rod. Its top end moves on a circle of radius about Hf - 3 around the pivot.
    const ext xc = static_cast<ext>(Wf) * 0.5L;
    const std::int32_t d = (N / 2) - a;
    // The size rules keep the width below twice the height, so the argument is positive; a
    // width the rules could not keep (a lowered maximum height) flattens the rod instead of
    // taking the root of a negative number.
    ext radicand = (static_cast<ext>(Hf) - 1) * (static_cast<ext>(Hf) - 1) - static_cast<ext>(d) * d;
    if (radicand < 0)
        radicand = 0;
    const ext r = std::sqrt(radicand);
    const ext u = S((3 + static_cast<ext>(Hf)) - r);
    const ext A = S((static_cast<ext>(Wf) - N) * 0.5L + a);
    const ext B = S(xc - A);
    const ext F = S(static_cast<ext>(Hf) - u);
    const ext m = S((static_cast<ext>(Wf) - N) * 0.5L);
    const ext Hm3 = static_cast<ext>(Hf) - 3;
    const ext Pp = Quot(B * m, Hm3);
    const ext Qq = Quot(F * m, Hm3);
    const ext H = Hf;

    canvas.SetBrushColor(tk::clGray);
    const std::array<TPoint, 4> rod = {P(A - Qq, (u - 1) + Pp), P(A + Qq, (u - 1) - Pp), P(xc + Qq, H - Pp),
                                       P(xc - Qq, H + Pp)};
    canvas.Polygon(rod);

    const ext m2 = S(m - 2);
    const ext i1x = Quot((m2 + 1) * F, H);
    const ext i1y = Quot((m2 + 1) * B, H);
    const ext j1 = Quot(B * m2, H);
    const ext i2x = Quot((m2 + 2) * F, H + 1);
    const ext i2y = Quot((m2 + 2) * B, H + 1);
    const ext j2 = Quot(B * m2, H + 1);

    canvas.SetPenColor(tk::clSilver);
    canvas.MoveTo(T(xc - i1x), T(j1 + H));
    canvas.LineTo(T(A - i1x), T(i1y + (u - 1)));
    canvas.LineTo(T(A + i1x), T((u - 1) - i1y));
    canvas.SetPenColor(0x404040);
    canvas.LineTo(T(xc + i1x), T(H - j1));
    canvas.LineTo(T(xc - i1x), T(j1 + H));

    canvas.MoveTo(T(xc - i2x), T(i2y + H));
    canvas.SetPenColor(tk::clWhite);
    canvas.LineTo(T(A - i2x), T(i2y + (u - 2)));
    canvas.LineTo(T(A + i2x), T((u - 2) - i2y));
    canvas.SetPenColor(tk::clBlack);
    canvas.LineTo(T(xc + i2x), T(H - j2));
    canvas.LineTo(T(xc - i2x), T(j2 + H));

    // The weight: a trapezoid 24 units long along the rod, its upper edge on the scale row of
    // the weight's tempo.
    const ext B2 = S(Quot(B, H - 4));
    const ext F2 = S(Quot(F, H - 4));
    const auto Pt = [&](ext j, ext h) {
        const ext t = (H - W) + Sx + j;
        return P((xc - t * B2) + h * F2, (H - t * F2) - h * B2);
    };
    canvas.SetPenColor(tk::clGray);
    const std::array<TPoint, 4> weight = {Pt(0, -8.5L), Pt(0, 8.5L), Pt(-24, 21), Pt(-24, -21)};
    canvas.Polygon(weight);

    canvas.SetPenColor(tk::clSilver);
    TPoint p = Pt(1, 9.5L);
    canvas.MoveTo(p.x, p.y);
    p = Pt(1, -9.5L);
    canvas.LineTo(p.x, p.y);
    p = Pt(-25, -22);
    canvas.LineTo(p.x, p.y);
    canvas.SetPenColor(0x404040);
    p = Pt(-25, 22);
    canvas.LineTo(p.x, p.y);
    p = Pt(1, 9.5L);
    canvas.LineTo(p.x, p.y);

    p = Pt(2, 10.5L);
    canvas.MoveTo(p.x, p.y);
    canvas.SetPenColor(tk::clWhite);
    p = Pt(2, -10.5L);
    canvas.LineTo(p.x, p.y);
    p = Pt(-26, -23);
    canvas.LineTo(p.x, p.y);
    canvas.SetPenColor(tk::clBlack);
    p = Pt(-26, 23);
    canvas.LineTo(p.x, p.y);
    p = Pt(2, 10.5L);
    canvas.LineTo(p.x, p.y);

    // The base over the rod's lower end, black left out.
    canvas.Draw(T((static_cast<ext>(Wf) - wb) * 0.5L), T(static_cast<ext>(Hf) - hb), base);
    return s;
}
