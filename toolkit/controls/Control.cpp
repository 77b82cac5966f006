/*
 * Keeps a control's bounds, parent, alignment and visibility, and turns each change into
 * repainting and notification. Size changes pass through SetBounds, which applies the constraints
 * before storing anything. Repaint requests climb the parent chain to the form, so they have to be
 * made while the control is still linked to its parent. The loading flag holds back realignment
 * and the re-applying of limits.
 */
#include "toolkit/controls/Control.h"

#include "toolkit/controls/Form.h"
#include "toolkit/controls/WinControl.h"

namespace tk {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    FConstraints.OnChange = [this] { ConstraintsChanged(); };
}

TControl::~TControl()
{
    // Detached first, so no constraint change can call back into a control that is being
    // destroyed.
    FConstraints.OnChange = nullptr;
    // The form is found through the parent chain, so this comes before the removal. When a form
    // itself is destroyed, its TForm part is already gone and the cast gives null.
    if (TForm* form = GetParentForm())
        form->ForgetControl(this);
    if (FParent) {
        Invalidate();
        FParent->RemoveControl(this);
    }
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    if (AWidth < 0)
        AWidth = 0;
    if (AHeight < 0)
        AHeight = 0;
    AWidth = FConstraints.ConstrainWidth(AWidth);
    AHeight = FConstraints.ConstrainHeight(AHeight);
    // Compared after constraining, so a request that the limits reduce to the present bounds sends
    // no notification. This also ends a handler's repeated calls with the same bounds.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Marks the old area, and the second call the new one, so that the place left behind is
    // painted too.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    TMessage m{WM_WINDOWPOSCHANGED, 0, 0, 0};
    Dispatch(m);
    BoundsChanged();
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    if (FParent) {
        Invalidate();
        FParent->RemoveControl(this);
    }
    FParent = AParent;
    if (AParent)
        AParent->InsertControl(this);
    Invalidate();
}

void TControl::SetAlign(TAlign value)
{
    if (FAlign == value)
        return;
    FAlign = value;
    // Switching to alNone leaves the control where the alignment last put it.
    if (FParent && !IsLoading() && value != TAlign::alNone)
        FParent->AlignControls();
}

void TControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    // Invalidate ignores a hidden control, so only one of the two calls takes effect: this one
    // when hiding, the later one when showing.
    Invalidate();
    FVisible = value;
    Invalidate();
}

void TControl::ConstraintsChanged()
{
    if (IsLoading())
        return;
    SetBounds(FLeft, FTop, FWidth, FHeight);
    // An aligned control was given its size by the alignment, which a limit may have cut. When
    // a limit changes, the alignment asks again, so the control takes as much of its place as
    // the new limits allow: raising a limit lets it grow back to what it was asked for.
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

void TControl::EndLoading()
{
    SetLoading(false);
}

void TControl::Dispatch(TMessage& Message)
{
    if (OnDefaultMessage)
        OnDefaultMessage(Message);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

TPoint TControl::ClientOrigin() const
{
    TPoint p{FLeft, FTop};
    // Stops before the topmost parent, whose position is not part of client coordinates. A control
    // at (5, 5) in a panel at (10, 20) on a form gives (15, 25).
    for (const TWinControl* parent = FParent; parent && parent->GetParent(); parent = parent->GetParent()) {
        p.x += parent->GetLeft();
        p.y += parent->GetTop();
    }
    return p;
}

TForm* TControl::GetParentForm() const
{
    const TControl* c = this;
    while (c->GetParent())
        c = c->GetParent();
    // Null when the topmost ancestor is not a form, as for a control not yet placed on one.
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::Invalidate()
{
    if (!FVisible || !FParent)
        return;
    if (TForm* form = GetParentForm()) {
        const TPoint o = ClientOrigin();
        form->InvalidateRect(Bounds(o.x, o.y, FWidth, FHeight));
    }
}

void TControl::PaintTo(TBitmap&, TPoint, const TRect&) {}

}  // namespace tk
