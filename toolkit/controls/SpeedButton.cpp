/*
 * Draws the whole button into a cached bitmap, FFace, and copies from it on every paint. A change
 * of state or content clears FFaceValid and invalidates the control; the next PaintTo then renders
 * afresh. A click spans three events: MouseDown starts the press, MouseMove tracks whether the
 * pointer is still inside, and MouseUp ends the press, flips a toggle and runs the handler.
 */
#include "toolkit/controls/SpeedButton.h"

#include "toolkit/graphics/RasterFont.h"
#include "toolkit/graphics/Surface.h"

namespace tk {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    FFont.Color = clBtnText;
    FFace.SetPixelFormat(TPixelFormat::pf32bit);
}

void TSpeedButton::SetDown(bool value)
{
    // Without a group the request turns into "up", so SetDown(true) on a plain push button changes
    // nothing.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    FDown = value;
    FFaceValid = false;
    Invalidate();
}

void TSpeedButton::SetFlat(bool value)
{
    FFlat = value;
    FFaceValid = false;
    Invalidate();
}

void TSpeedButton::SetCaption(const std::string& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    FFaceValid = false;
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& glyph)
{
    FGlyph = glyph;
    FFaceValid = false;
    Invalidate();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft)
        return;
    FPressed = true;
    FPointerInside = true;
    FFaceValid = false;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TControl::MouseMove(Shift, X, Y);
    if (!FPressed)
        return;
    // X and Y are relative to the button and may lie outside it during a press. Only crossing the
    // edge changes the look, so other moves cost no repaint.
    const bool inside = X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight();
    if (inside != FPointerInside) {
        FPointerInside = inside;
        FFaceValid = false;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TControl::MouseUp(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft || !FPressed)
        return;
    FPressed = false;
    // A release outside abandons the click: neither the toggle state nor the handler is touched.
    const bool doClick = X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight();
    FFaceValid = false;
    Invalidate();
    if (!doClick)
        return;
    // In a group, an upper button goes down; one already down comes up only if all-up is allowed,
    // and otherwise stays down while its click still runs.
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    Click();
}

void TSpeedButton::MouseEnter()
{
    FMouseInControl = true;
    // Only a flat button looks different under the pointer: its frame appears there.
    if (FFlat) {
        FFaceValid = false;
        Invalidate();
    }
}

void TSpeedButton::MouseLeave()
{
    FMouseInControl = false;
    if (FFlat) {
        FFaceValid = false;
        Invalidate();
    }
}

void TSpeedButton::Render()
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    FFace.SetSize(w, h);
    const TColor face = ColorToRGB(clBtnFace);
    const TColor light = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor dark = ColorToRGB(cl3DDkShadow);
    const bool sunk = IsPressed() || FDown;
    FillSurface(FFace, TRect{0, 0, w, h}, face);
    if (FDown && !IsPressed()) {
        // A toggle that stays down shows a lighter, checkered face, as classic toolbars do.
        for (std::int32_t y = 1; y < h - 1; ++y) {
            // The start column alternates by row: row 1 lights columns 2, 4, 6 and row 2 lights 1,
            // 3, 5, which makes the checker. The outermost pixels are left to the frame.
            for (std::int32_t x = 1 + (y & 1); x < w - 1; x += 2)
                FFace.SetPixel(x, y, light);
        }
    }
    const bool framed = !FFlat || FMouseInControl || sunk;
    if (framed) {
        const TColor tl = sunk ? shadow : light;
        const TColor br = sunk ? light : dark;
        FillSurface(FFace, TRect{0, 0, w, 1}, tl);
        FillSurface(FFace, TRect{0, 0, 1, h}, tl);
        FillSurface(FFace, TRect{0, h - 1, w, h}, br);
        FillSurface(FFace, TRect{w - 1, 0, w, h}, br);
        // A raised button that is not flat gets a second, inner shadow line at the bottom and
        // right.
        if (!FFlat && !sunk) {
            FillSurface(FFace, TRect{1, h - 2, w - 1, h - 1}, shadow);
            FillSurface(FFace, TRect{w - 2, 1, w - 1, h - 1}, shadow);
        }
    }
    // A sunk button moves glyph and caption one pixel right and down: a glyph 16 wide on a button
    // 24 wide starts at 4, or at 5 when sunk.
    const std::int32_t shift = sunk ? 1 : 0;
    if (FGlyph.GetWidth() > 0 && FGlyph.GetHeight() > 0) {
        const TColor key = FGlyph.GetPixel(0, FGlyph.GetHeight() - 1);
        const TPoint at{(w - FGlyph.GetWidth()) / 2 + shift, (h - FGlyph.GetHeight()) / 2 + shift};
        BlitToSurface(FFace, FGlyph, at, TRect{0, 0, w, h}, true, key);
    }
    if (!FCaption.empty()) {
        const TRasterFont& font = FFont.Bold ? TRasterFont::Bold() : TRasterFont::Regular();
        const std::int32_t tx = (w - font.TextWidth(FCaption)) / 2 + shift;
        const std::int32_t ty = (h - font.Height()) / 2 + shift;
        TCanvas* canvas = FFace.GetCanvas();
        canvas->Font() = FFont;
        canvas->TextOut(tx, ty, FCaption);
    }
    FFaceValid = true;
}

void TSpeedButton::PaintTo(TBitmap& surface, TPoint origin, const TRect& clip)
{
    // The size test catches a resize, which does not clear FFaceValid in this class.
    if (!FFaceValid || FFace.GetWidth() != GetWidth() || FFace.GetHeight() != GetHeight())
        Render();
    BlitToSurface(surface, FFace, origin, clip);
}

}  // namespace tk
