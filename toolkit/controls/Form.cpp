/*
 * Connects a tree of controls to the one main window of the backend. Events enter at HandleEvent:
 * mouse events go on to the control under the pointer or the one holding the capture, while size
 * and position events update the form's bounds. Painting is deferred, as requests gather in one
 * dirty rectangle until PaintPending draws it into the client surface and presents it. The form's
 * bounds include the window frame, and the insets convert between them and the client area the
 * backend deals in. Hover, capture and hint state point at controls, so a control has to be
 * forgotten here before it dies.
 */
#include "toolkit/controls/Form.h"

#include <algorithm>

#include "toolkit/core/Application.h"
#include "toolkit/core/Timer.h"
#include "toolkit/graphics/Surface.h"

namespace tk {

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // Read before any bounds are set, since every client size is computed from these insets.
    FInsets = backend::Current().FrameInsets();
    // PaintPending hands the surface over as 32-bit pixels, so this format must stay.
    FSurface.SetPixelFormat(TPixelFormat::pf32bit);
}

TForm::~TForm()
{
    // The children go first, while the form can still take their notifications.
    DestroyComponents();
    // Reset only after the children are gone: their destructors call ForgetControl, which may
    // still use the timer through CancelHint.
    FHintTimer.reset();
    FHintWindow.ReleaseHint();
    if (FShowing)
        backend::Current().DestroyMainWindow();
}

void TForm::SetCaption(const std::string& value)
{
    FCaption = value;
    // Before the window exists the text is only stored; Show passes it on.
    if (FShowing)
        backend::Current().SetCaption(value);
}

void TForm::SetIcon(std::vector<std::uint32_t> argb, std::int32_t width, std::int32_t height)
{
    FIcon = std::move(argb);
    FIconWidth = width;
    FIconHeight = height;
    if (FShowing && !FIcon.empty())
        backend::Current().SetIcon(FIcon, FIconWidth, FIconHeight);
}

TRect TForm::ClientRect() const
{
    const std::int32_t w = GetWidth() - FInsets.left - FInsets.right;
    const std::int32_t h = GetHeight() - FInsets.top - FInsets.bottom;
    // A form smaller than its own frame gets an empty client area rather than a negative one.
    return TRect{0, 0, w > 0 ? w : 0, h > 0 ? h : 0};
}

backend::Rect TForm::ClientRectOnScreen() const
{
    const TRect c = ClientRect();
    return backend::Rect{GetLeft() + FInsets.left, GetTop() + FInsets.top, c.Width(), c.Height()};
}

TPoint TForm::ClientToScreen(TPoint p) const
{
    return TPoint{GetLeft() + FInsets.left + p.x, GetTop() + FInsets.top + p.y};
}

void TForm::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    // The client surface of the new size is had first: a size whose pixels cannot be had fails
    // here and leaves the window as it was, bounds and surface still agreeing.
    const std::int64_t w = Constraints().ConstrainWidth(AWidth < 0 ? 0 : AWidth);
    const std::int64_t h = Constraints().ConstrainHeight(AHeight < 0 ? 0 : AHeight);
    // Computed in 64 bits so that subtracting the insets cannot wrap. The limits are applied as in
    // the base class, so the surface matches the bounds set next.
    const std::int64_t cw = w - FInsets.left - FInsets.right;
    const std::int64_t ch = h - FInsets.top - FInsets.bottom;
    FSurface.SetSize(static_cast<std::int32_t>(cw > 0 ? cw : 0), static_cast<std::int32_t>(ch > 0 ? ch : 0));
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    FDirty = ClientRect();
    ResizeSurface();
    if (FShowing)
        backend::Current().SetWindowClientRect(ClientRectOnScreen());
}

void TForm::ResizeSurface()
{
    const TRect c = ClientRect();
    if (FSurface.GetWidth() == c.Width() && FSurface.GetHeight() == c.Height())
        return;
    FSurface.SetSize(c.Width(), c.Height());
    FDirty = c;
}

// Adds up the heights of the visible bottom-aligned controls and the largest minimum height among
// the client-aligned ones, which share the same space. Bottom controls of 20 and 30 with a client
// minimum of 100 give 150. The width is the largest single minimum, with the form's own limit
// first reduced by the frame.
TPoint TForm::MinimumClientSize() const
{
    const std::int32_t minWidth = Constraints().GetMinWidth();
    std::int32_t width = minWidth > 0 ? minWidth - FInsets.left - FInsets.right : 0;
    std::int32_t bottoms = 0;
    std::int32_t client = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->GetVisible())
            continue;
        if (c->GetAlign() == TAlign::alBottom)
            bottoms += c->GetHeight();
        else if (c->GetAlign() == TAlign::alClient)
            client = std::max(client, c->Constraints().GetMinHeight());
        else
            continue;
        width = std::max(width, c->Constraints().GetMinWidth());
    }
    return TPoint{std::max(width, 0), bottoms + client};
}

void TForm::Show()
{
    if (FShowing)
        return;
    backend::Current().CreateMainWindow(ClientRectOnScreen());
    // Set once the window exists and before PaintPending, which does nothing while this is false.
    FShowing = true;
    const TPoint smallest = MinimumClientSize();
    backend::Current().SetWindowMinimumClientSize(smallest.x, smallest.y);
    backend::Current().SetCaption(FCaption);
    if (Application)
        backend::Current().SetApplicationTitle(Application->GetTitle());
    if (!FIcon.empty())
        backend::Current().SetIcon(FIcon, FIconWidth, FIconHeight);
    ResizeSurface();
    FDirty = ClientRect();
    // Painted before the window is shown, so it appears with its contents in place.
    PaintPending();
    backend::Current().ShowMainWindow();
}

void TForm::Close()
{
    // For any other form, this does nothing; the window is destroyed in the destructor.
    if (Application && Application->GetMainForm() == this)
        Application->Terminate();
}

void TForm::InvalidateRect(const TRect& r)
{
    // Clipped to the client area and merged into one enclosing rectangle, so two small areas in
    // opposite corners cause everything between them to be painted too.
    FDirty = UnionRect(FDirty, IntersectRect(r, ClientRect()));
}

void TForm::PaintPending()
{
    if (FDirty.IsEmpty() || !FShowing)
        return;
    const TRect dirty = FDirty;
    // Cleared before painting, so that an area invalidated by a control while it paints is kept
    // for the next turn.
    FDirty = TRect{};
    TWinControl::PaintTo(FSurface, TPoint{0, 0}, dirty);
    backend::Current().Present(reinterpret_cast<const std::uint32_t*>(FSurface.ScanLine(0)),
                               FSurface.GetWidth(), FSurface.GetHeight(),
                               backend::Rect{dirty.Left, dirty.Top, dirty.Width(), dirty.Height()});
}

// Descends from container to container and returns the innermost control, or null over the bare
// form. The origin grows with each level: for the point (18, 27), a panel at (10, 20) is searched
// at (8, 7), and a button found there at (5, 5) has origin (15, 25).
TControl* TForm::ControlAt(TPoint p, TPoint& origin)
{
    TWinControl* container = this;
    origin = TPoint{0, 0};
    TControl* found = nullptr;
    for (;;) {
        TControl* c = container->ControlAtPos(TPoint{p.x - origin.x, p.y - origin.y});
        if (!c)
            return found;
        origin.x += c->GetLeft();
        origin.y += c->GetTop();
        found = c;
        auto* inner = dynamic_cast<TWinControl*>(c);
        if (!inner)
            return found;
        container = inner;
    }
}

void TForm::DeliverMouse(const backend::Event& e)
{
    const TPoint p{e.x, e.y};
    TPoint origin;
    TControl* under = ControlAt(p, origin);
    if (e.kind == backend::Event::Kind::MouseMove)
        FPointer = p;
    // Hover follows the control really under the pointer, even while another one holds the
    // capture.
    if (e.kind == backend::Event::Kind::MouseMove && under != FHover) {
        if (FHover)
            FHover->MouseLeave();
        FHover = under;
        if (FHover)
            FHover->MouseEnter();
        HoverChanged();
    }
    if (e.kind == backend::Event::Kind::MouseDown)
        CancelHint();
    TControl* target = under;
    if (FCaptured) {
        target = FCaptured;
        // The origin from ControlAt belongs to the control under the pointer, so it is replaced.
        // Captured coordinates may be negative: a pointer at 10 with an origin of 15 gives -5.
        origin = FCaptured->ClientOrigin();
    }
    if (!target)
        return;
    const int x = e.x - origin.x;
    const int y = e.y - origin.y;
    const auto button = static_cast<TMouseButton>(e.button);
    switch (e.kind) {
    case backend::Event::Kind::MouseDown:
        if (!FCaptured && button == TMouseButton::mbLeft && target->CapturesMouse()) {
            // Recorded before the handler runs, so that ForgetControl can undo it if the handler
            // destroys the control.
            FCaptured = target;
            backend::Current().CaptureMouse(true);
        }
        target->MouseDown(button, e.shift, x, y);
        break;
    case backend::Event::Kind::MouseMove:
        target->MouseMove(e.shift, x, y);
        break;
    case backend::Event::Kind::MouseUp:
        if (button == TMouseButton::mbLeft && FCaptured) {
            // Ended before the handler runs, so code called from MouseUp finds the mouse free.
            // Releasing another button leaves the capture in place.
            FCaptured = nullptr;
            backend::Current().CaptureMouse(false);
        }
        target->MouseUp(button, e.shift, x, y);
        break;
    default:
        break;
    }
}

// Restarts the wait for a hint whenever the pointer enters another control. The timer is made on
// first need and reused afterwards.
void TForm::HoverChanged()
{
    CancelHint();
    if (!FHover || !FHover->ShowHint || FHover->Hint.empty() || FCaptured || !Application)
        return;
    if (!FHintTimer) {
        FHintTimer = std::make_unique<TTimer>(nullptr);
        FHintTimer->SetEnabled(false);
        FHintTimer->SetOnTimer([this](TObject* sender) { HintTimerTimer(sender); });
    }
    FHintTimer->SetInterval(HintPause);
    FHintTimer->SetEnabled(true);
}

// One timer serves two phases, told apart by FHoverHint: the first tick shows the hint, the second
// takes it away. Stopping the timer on entry makes each phase fire once.
void TForm::HintTimerTimer(TObject*)
{
    FHintTimer->SetEnabled(false);
    if (FHoverHint || !FHover || FCaptured) {
        CancelHint();
        return;
    }
    // A copy, so whatever OnShowHint does to the text leaves the control's own Hint as it was. An
    // emptied text suppresses the hint until the hover changes again.
    std::string text = FHover->Hint;
    if (OnShowHint)
        OnShowHint(text, FHover);
    if (text.empty())
        return;
    FHintWindow.ActivateHint(ClientToScreen(FPointer), text);
    FHoverHint = true;
    // The hint goes by itself after a while: the pointer may leave the window unseen.
    FHintTimer->SetInterval(HintHidePause);
    FHintTimer->SetEnabled(true);
}

void TForm::CancelHint()
{
    if (FHintTimer)
        FHintTimer->SetEnabled(false);
    if (FHoverHint)
        FHintWindow.ReleaseHint();
    FHoverHint = false;
}

// Called from a control's destructor; without it the next mouse event or timer tick would use a
// pointer to a destroyed control.
void TForm::ForgetControl(TControl* control)
{
    if (FCaptured == control) {
        FCaptured = nullptr;
        backend::Current().CaptureMouse(false);
    }
    if (FHover == control) {
        FHover = nullptr;
        CancelHint();
    }
}

void TForm::HandleEvent(const backend::Event& e)
{
    switch (e.kind) {
    case backend::Event::Kind::MouseDown:
    case backend::Event::Kind::MouseUp:
    case backend::Event::Kind::MouseMove:
        DeliverMouse(e);
        break;
    case backend::Event::Kind::Resized: {
        // The event carries the client size, so the frame is added: 400 x 300 with insets of 4 at
        // the left, right and bottom and 24 at the top makes 408 x 328.
        const std::int32_t w = e.width + FInsets.left + FInsets.right;
        const std::int32_t h = e.height + FInsets.top + FInsets.bottom;
        // Calls the base version on purpose: the form's own SetBounds would send the size straight
        // back to the window it came from. The surface therefore has to be resized separately.
        TWinControl::SetBounds(GetLeft(), GetTop(), w, h);
        ResizeSurface();
        // When the constraints kept another size than the user dragged, the window follows them.
        const TRect c = ClientRect();
        if (c.Width() != e.width || c.Height() != e.height)
            backend::Current().SetWindowClientRect(ClientRectOnScreen());
        break;
    }
    case backend::Event::Kind::Moved:
        TWinControl::SetBounds(e.x - FInsets.left, e.y - FInsets.top, GetWidth(), GetHeight());
        break;
    case backend::Event::Kind::Exposed:
        // Only marks the area; the pixels reach the window with the next PaintPending.
        FDirty = ClientRect();
        break;
    case backend::Event::Kind::Close:
        Close();
        break;
    case backend::Event::Kind::KeyDown:
        CancelHint();
        if (OnKeyDown)
            OnKeyDown(this, e.key, e.repeat);
        break;
    }
}

}  // namespace tk
