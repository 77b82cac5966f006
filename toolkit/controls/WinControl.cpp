/*
 * Keeps a list of child pointers whose order decides stacking along the bottom edge, painting from
 * back to front and hit testing from front to back. When the client size changes, SetBounds first
 * shifts or stretches the anchored children by the difference and then places the aligned ones.
 * While loading, both steps are skipped, and EndLoading aligns once at the end.
 */
#include "toolkit/controls/WinControl.h"

#include <algorithm>

#include "toolkit/graphics/Surface.h"

namespace tk {

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Children that are owned elsewhere must not keep a dangling parent.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control)
{
    FControls.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it != FControls.end())
        FControls.erase(it);
}

TRect TWinControl::ClientRect() const
{
    return TRect{0, 0, GetWidth(), GetHeight()};
}

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    // The client size is measured on both sides of the base call, so the children follow the
    // change that took effect, not the size that was asked for.
    const TRect before = ClientRect();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    const TRect after = ClientRect();
    if (before.Width() != after.Width() || before.Height() != after.Height()) {
        if (!IsLoading())
            MoveAnchoredChildren(after.Width() - before.Width(), after.Height() - before.Height());
        if (!IsLoading())
            AlignControls();
    }
}

void TWinControl::MoveAnchoredChildren(std::int32_t dw, std::int32_t dh)
{
    for (TControl* c : FControls) {
        if (c->GetAlign() != TAlign::alNone)
            continue;
        // With dw = 10, a child anchored left and right grows by 10, one anchored only right moves
        // by 10, and one without the right anchor keeps its place and width. Heights work the same
        // way.
        const TAnchors a = c->GetAnchors();
        std::int32_t l = c->GetLeft(), t = c->GetTop(), w = c->GetWidth(), h = c->GetHeight();
        if (a & akRight) {
            if (a & akLeft)
                w += dw;
            else
                l += dw;
        }
        if (a & akBottom) {
            if (a & akTop)
                h += dh;
            else
                t += dh;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::AlignControls()
{
    // Placing a child can lead back here. The nested call only leaves a request, so the running
    // pass is not disturbed halfway through.
    if (FAligning) {
        FAlignAgain = true;
        return;
    }
    FAligning = true;
    // A pass asks again only when a child's limits changed; a pass with the limits as they are
    // gives every child the bounds it already has. The bound keeps limits that never settle
    // (a child that changes them at every size) from holding the loop.
    constexpr int MaxPasses = 4;
    int passes = 0;
    do {
        FAlignAgain = false;
        TRect rest = ClientRect();
        for (TControl* c : FControls) {
            if (c->GetAlign() != TAlign::alBottom || !c->GetVisible())
                continue;
            const std::int32_t h = c->GetHeight();
            // The first inserted child sits lowest: in a client height of 300, children 20 and 30
            // high get tops 280 and 250.
            c->SetBounds(rest.Left, rest.Bottom - h, rest.Width(), h);
            // The height is read again because the child may have settled on another one than it
            // was given.
            rest.Bottom -= c->GetHeight();
        }
        for (TControl* c : FControls) {
            if (c->GetAlign() != TAlign::alClient || !c->GetVisible())
                continue;
            // Bottom children taller than the client area leave a negative rest, which becomes 0
            // here. Several client-aligned children all get this same rectangle.
            c->SetBounds(rest.Left, rest.Top, std::max(rest.Width(), 0), std::max(rest.Height(), 0));
        }
    } while (FAlignAgain && ++passes < MaxPasses);
    // A request may still be pending if the pass limit ended the loop.
    FAlignAgain = false;
    FAligning = false;
}

void TWinControl::EndLoading()
{
    TControl::EndLoading();
    // Children finish loading before they are placed, since SetBounds in a control that is still
    // loading would leave its own children unarranged.
    for (TControl* c : FControls)
        c->EndLoading();
    AlignControls();
}

TControl* TWinControl::ControlAtPos(TPoint p) const
{
    // The last inserted child is painted last and so lies on top; the search starts there. Right
    // and bottom edges are exclusive, so adjoining children never share a point.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->GetVisible())
            continue;
        if (p.x >= c->GetLeft() && p.x < c->GetLeft() + c->GetWidth() && p.y >= c->GetTop() &&
            p.y < c->GetTop() + c->GetHeight())
            return c;
    }
    return nullptr;
}

void TWinControl::PaintTo(TBitmap& surface, TPoint origin, const TRect& clip)
{
    const TRect area = IntersectRect(clip, Bounds(origin.x, origin.y, GetWidth(), GetHeight()));
    if (area.IsEmpty())
        return;
    // The ground shows only where no opaque child covers the area.
    bool covered = false;
    for (const TControl* c : FControls) {
        const TRect b =
            Bounds(origin.x + c->GetLeft(), origin.y + c->GetTop(), c->GetWidth(), c->GetHeight());
        // One child must cover the whole area by itself; two that cover half each still get the
        // ground filled beneath them.
        if (c->GetVisible() && c->IsOpaque() && IntersectRect(area, b) == area) {
            covered = true;
            break;
        }
    }
    if (!covered)
        FillSurface(surface, area, ColorToRGB(Color));
    for (TControl* c : FControls) {
        if (!c->GetVisible())
            continue;
        const TPoint o{origin.x + c->GetLeft(), origin.y + c->GetTop()};
        const TRect childClip = IntersectRect(area, Bounds(o.x, o.y, c->GetWidth(), c->GetHeight()));
        if (!childClip.IsEmpty())
            c->PaintTo(surface, o, childClip);
    }
}

}  // namespace tk
