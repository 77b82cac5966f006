#pragma once
// Controls: bounds, alignment, anchors, size constraints, a message dispatch and the mouse.

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/controls/SizeConstraints.h"
#include "toolkit/core/Component.h"
#include "toolkit/core/Types.h"

namespace tk {

class TBitmap;
class TWinControl;
class TForm;

// The bounds notification: sent to a control from inside every change of its bounds that really
// changed something, before the call that changed them returns.
constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x47;

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TAnchors = std::uint8_t;
constexpr TAnchors akLeft = 1u << 0;
constexpr TAnchors akTop = 1u << 1;
constexpr TAnchors akRight = 1u << 2;
constexpr TAnchors akBottom = 1u << 3;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Bounds relative to the parent's client area.
    std::int32_t GetLeft() const { return FLeft; }
    std::int32_t GetTop() const { return FTop; }
    std::int32_t GetWidth() const { return FWidth; }
    std::int32_t GetHeight() const { return FHeight; }
    void SetLeft(std::int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(std::int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(std::int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(std::int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // Applies new bounds: the size is first brought within the nonzero constraints; when the
    // bounds change, WM_WINDOWPOSCHANGED is dispatched to the control before this returns.
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors value) { FAnchors = value; }

    // The control's own constraint set. An effective change of a limit re-applies all limits
    // to the present bounds at once, except while the control is loading.
    TSizeConstraints& Constraints() { return FConstraints; }
    const TSizeConstraints& Constraints() const { return FConstraints; }

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);

    // The message dispatch. The base delivers a message to OnDefaultMessage, if assigned, so
    // that a test or a user of the control can see what reached it.
    virtual void Dispatch(TMessage& Message);
    std::function<void(const TMessage&)> OnDefaultMessage;

    // Mouse input, in the control's own coordinates. The handlers fire the public events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // The hint: a short text that the form shows beside the pointer when it rests on the
    // control for a moment, if ShowHint is set.
    std::string Hint;
    bool ShowHint = false;
    // A control that captures the mouse receives every move and release while its left button
    // is held, wherever the pointer is.
    bool CapturesMouse() const { return FCaptureMouse; }

    // Asks for the control's area to be painted again at the next turn of the event loop.
    void Invalidate();
    // Paints the control onto the form's 32-bit client surface; `origin` is the control's
    // top-left in surface coordinates and `clip` the part to paint.
    virtual void PaintTo(TBitmap& surface, TPoint origin, const TRect& clip);
    // Whether painting the control covers every pixel of its bounds, so that its parent need
    // not paint the ground beneath it first.
    virtual bool IsOpaque() const { return false; }

    // The control's top-left in its form's client coordinates, and the form it lives in.
    TPoint ClientOrigin() const;
    TForm* GetParentForm() const;

    // Stored-form loading: while set, constraint changes are not re-applied.
    void BeginLoading() { SetLoading(true); }
    virtual void EndLoading();

protected:
    bool FCaptureMouse = true;
    // Called after the bounds changed and the notification was dispatched.
    virtual void BoundsChanged() {}

private:
    void ConstraintsChanged();

    std::int32_t FLeft = 0;
    std::int32_t FTop = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TWinControl* FParent = nullptr;
    TAlign FAlign = TAlign::alNone;
    TAnchors FAnchors = akLeft | akTop;
    TSizeConstraints FConstraints;
    bool FVisible = true;
};

}  // namespace tk
