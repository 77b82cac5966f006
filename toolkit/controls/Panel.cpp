/*
 * Lets the base class paint ground and children, then draws a one-pixel bevel over them, so a
 * child that reaches the panel's edge loses its outermost pixels to it.
 */
#include "toolkit/controls/Panel.h"

#include "toolkit/graphics/Surface.h"

namespace tk {

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    FCaptureMouse = false;
}

void TPanel::PaintTo(TBitmap& surface, TPoint origin, const TRect& clip)
{
    TWinControl::PaintTo(surface, origin, clip);
    if (BevelOuter == TBevelCut::bvNone)
        return;
    const TColor light = ColorToRGB(BevelOuter == TBevelCut::bvRaised ? clBtnHighlight : clBtnShadow);
    const TColor dark = ColorToRGB(BevelOuter == TBevelCut::bvRaised ? clBtnShadow : clBtnHighlight);
    const std::int32_t l = origin.x, t = origin.y, r = origin.x + GetWidth(), b = origin.y + GetHeight();
    FillSurface(surface, IntersectRect(clip, TRect{l, t, r, t + 1}), light);
    FillSurface(surface, IntersectRect(clip, TRect{l, t, l + 1, b}), light);
    // The dark edges are drawn last and so take the shared top-right and bottom-left corners.
    FillSurface(surface, IntersectRect(clip, TRect{l, b - 1, r, b}), dark);
    FillSurface(surface, IntersectRect(clip, TRect{r - 1, t, r, b}), dark);
}

}  // namespace tk
