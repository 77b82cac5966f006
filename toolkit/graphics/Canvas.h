#pragma once
// A canvas draws onto a bitmap it is given. Drawing state (pen, brush, font, current point) lives
// here, never in the bitmap. Pens are solid and one pixel wide; brushes are solid. Colours are
// reduced to the target's nearest palette colour when they are drawn.
//
// The drawing operations are virtual so that a test can record the calls a painter makes.

#include <span>
#include <string_view>

#include "toolkit/core/Types.h"
#include "toolkit/graphics/Color.h"

namespace tk {

class TBitmap;

struct TFont {
    TColor Color = clWindowText;
    bool Bold = false;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& target);
    virtual ~TCanvas() = default;

    TColor GetPenColor() const { return FPenColor; }
    virtual void SetPenColor(TColor c) { FPenColor = c; }
    TColor GetBrushColor() const { return FBrushColor; }
    virtual void SetBrushColor(TColor c) { FBrushColor = c; }
    TFont& Font() { return FFont; }
    TPoint GetPenPos() const { return FPenPos; }

    // Fills r (right and bottom excluded) with the brush, clipped to the bitmap.
    virtual void FillRect(const TRect& r);
    // Moves the current point.
    virtual void MoveTo(std::int32_t x, std::int32_t y);
    // A line from the current point to (x, y) with the pen: includes the start, excludes the end,
    // which becomes the current point.
    virtual void LineTo(std::int32_t x, std::int32_t y);
    // A closed polygon filled with the brush (alternate fill) and outlined with the pen.
    virtual void Polygon(std::span<const TPoint> points);
    // Copies source with its top-left corner at (x, y), clipped. When the source is transparent
    // its transparent colour is left out; otherwise the copy is opaque.
    virtual void Draw(std::int32_t x, std::int32_t y, const TBitmap& source);
    // Text in the raster font (bold or regular) with its top-left at (x, y); transparent ground.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
    // Outline of r (right and bottom excluded) with the pen.
    virtual void FrameRect(const TRect& r);

    TBitmap& Target() { return FTarget; }

private:
    TBitmap& FTarget;
    TColor FPenColor = clBlack;
    TColor FBrushColor = clWhite;
    TFont FFont;
    TPoint FPenPos;
};

// Copies source with its top-left corner at (x, y) into target, only inside clip (and the
// target). With `transparent`, pixels of the colour transparentColor (a system colour is resolved
// first) are left out; otherwise the copy is opaque. Colours are reduced to the target's palette.
// The canvas's Draw and the painting of the window's surface both copy through it.
void CopyBitmap(TBitmap& target, std::int32_t x, std::int32_t y, const TBitmap& source, const TRect& clip,
                bool transparent, TColor transparentColor);

}  // namespace tk
