#pragma once
// A top-level window. Its bounds are the outer frame on the screen; the client area is what the
// frame leaves inside. The form paints its controls into one 32-bit client surface, only where
// something changed, and the backend presents it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/backend/Backend.h"
#include "toolkit/controls/HintWindow.h"
#include "toolkit/controls/WinControl.h"
#include "toolkit/graphics/Bitmap.h"

namespace tk {

// A key that went down in the form's window; `Repeat` tells the keyboard's repeat of a held key.
using TKeyEvent = std::function<void(TObject* Sender, TKey Key, bool Repeat)>;

class TTimer;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value);

    // The window icon: 0xAARRGGBB pixels, top-down.
    void SetIcon(std::vector<std::uint32_t> argb, std::int32_t width, std::int32_t height);

    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;
    TRect ClientRect() const override;
    // The frame around the client area: the window manager's own where one says what it adds,
    // else the classic default. Fixed when the form is created.
    backend::Insets FrameInsets() const { return FInsets; }
    // The smallest client area that shows the whole layout: the form's own minimum width in its
    // frame, and the bottom-aligned children at their heights below the client-aligned ones at
    // their minimum heights, none narrower than its minimum width. The window system is told at
    // Show, so that the user cannot size the window below it.
    TPoint MinimumClientSize() const;
    std::int32_t ClientWidth() const { return ClientRect().Width(); }
    std::int32_t ClientHeight() const { return ClientRect().Height(); }

    // Creates and shows the native window.
    void Show();
    bool Showing() const { return FShowing; }
    // Closing the main form ends the application's event loop.
    void Close();

    // Marks part of the client area for painting at the next turn of the event loop.
    void InvalidateRect(const TRect& r);
    // Paints what changed into the client surface and presents it.
    void PaintPending();
    const TBitmap& Surface() const { return FSurface; }

    // The point of the screen at which a point of the client area lies.
    TPoint ClientToScreen(TPoint p) const;
    // The form's hint window: a tip beside the pointer. It hides when the form goes.
    THintWindow& HintWindow() { return FHintWindow; }
    // A control's hint shows after the pointer rested on it for HintPause ms without a press,
    // and hides when the pointer leaves it, at a press or a key, or after HintHidePause ms.
    // No hint shows while a control holds the mouse.
    static constexpr std::uint32_t HintPause = 500;
    static constexpr std::uint32_t HintHidePause = 5000;
    // Lets the program change a hint's text just before it shows.
    std::function<void(std::string& HintStr, TControl* HintControl)> OnShowHint;

    // Events from the backend: mouse input, keys, resizes and moves by the user, close requests.
    void HandleEvent(const backend::Event& event);
    // Fired for every key that goes down while the window has the keyboard; the form itself
    // gives keys no meaning.
    TKeyEvent OnKeyDown;
    // A control that goes away must no longer receive the mouse.
    void ForgetControl(TControl* control);

private:
    void ResizeSurface();
    TControl* ControlAt(TPoint p, TPoint& origin);
    void DeliverMouse(const backend::Event& event);
    void HoverChanged();
    void HintTimerTimer(TObject* Sender);
    void CancelHint();
    backend::Rect ClientRectOnScreen() const;

    std::string FCaption;
    TBitmap FSurface;
    TRect FDirty;
    bool FShowing = false;
    backend::Insets FInsets;
    TControl* FCaptured = nullptr;
    TControl* FHover = nullptr;
    std::vector<std::uint32_t> FIcon;
    std::int32_t FIconWidth = 0;
    std::int32_t FIconHeight = 0;
    THintWindow FHintWindow;
    // Counts the hint's pauses; made at the first hover over a control with a hint.
    std::unique_ptr<TTimer> FHintTimer;
    // The pointer's last place in the client area, and whether a control's hint shows now.
    TPoint FPointer;
    bool FHoverHint = false;
};

}  // namespace tk
