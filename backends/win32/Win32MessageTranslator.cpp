#include "backends/win32/Win32MessageTranslator.h"

namespace tk {

namespace {

// The low and high words of lParam as signed numbers: with the mouse captured, a pointer left or
// above the window has negative coordinates, as has a window moved partly off the screen.
std::int32_t LowSigned(LPARAM lParam)
{
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uintptr_t>(lParam) & 0xFFFFu));
}

std::int32_t HighSigned(LPARAM lParam)
{
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFFu));
}

std::int32_t LowUnsigned(LPARAM lParam)
{
    return static_cast<std::int32_t>(static_cast<std::uintptr_t>(lParam) & 0xFFFFu);
}

std::int32_t HighUnsigned(LPARAM lParam)
{
    return static_cast<std::int32_t>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFFu);
}

void Mouse(backend::Event& out, backend::Event::Kind kind, backend::Button button, WPARAM wParam,
           LPARAM lParam)
{
    out.kind = kind;
    out.button = button;
    out.x = LowSigned(lParam);
    out.y = HighSigned(lParam);
    out.shift = TWin32MessageTranslator::ShiftState(wParam);
}

}  // namespace

std::uint32_t TWin32MessageTranslator::ShiftState(WPARAM wParam)
{
    std::uint32_t shift = 0;
    if (wParam & MK_SHIFT)
        shift |= ShiftKey;
    if (wParam & MK_CONTROL)
        shift |= CtrlKey;
    if (wParam & MK_LBUTTON)
        shift |= LeftButton;
    if (wParam & MK_RBUTTON)
        shift |= RightButton;
    if (wParam & MK_MBUTTON)
        shift |= MiddleButton;
    return shift;
}

bool TWin32MessageTranslator::Translate(UINT message, WPARAM wParam, LPARAM lParam, bool minimized,
                                        backend::Event& out)
{
    using Kind = backend::Event::Kind;
    using backend::Button;
    switch (message) {
    case WM_LBUTTONDOWN:
        Mouse(out, Kind::MouseDown, Button::Left, wParam, lParam);
        return true;
    case WM_RBUTTONDOWN:
        Mouse(out, Kind::MouseDown, Button::Right, wParam, lParam);
        return true;
    case WM_MBUTTONDOWN:
        Mouse(out, Kind::MouseDown, Button::Middle, wParam, lParam);
        return true;
    case WM_LBUTTONUP:
        Mouse(out, Kind::MouseUp, Button::Left, wParam, lParam);
        return true;
    case WM_RBUTTONUP:
        Mouse(out, Kind::MouseUp, Button::Right, wParam, lParam);
        return true;
    case WM_MBUTTONUP:
        Mouse(out, Kind::MouseUp, Button::Middle, wParam, lParam);
        return true;
    case WM_MOUSEMOVE:
        Mouse(out, Kind::MouseMove, Button::Left, wParam, lParam);
        return true;
    case WM_KEYDOWN:
        // The toolkit's key codes are the virtual keys; bit 30 of lParam tells that the key
        // was already down, which makes this the keyboard's repeat.
        out.kind = Kind::KeyDown;
        out.key = static_cast<std::uint16_t>(wParam & 0xFFFFu);
        out.repeat = ((static_cast<std::uintptr_t>(lParam) >> 30) & 1u) != 0;
        return true;
    case WM_SIZE:
        // Minimizing reports a client area of nothing; the form keeps its size meanwhile.
        if (minimized || wParam == SIZE_MINIMIZED)
            return false;
        out.kind = Kind::Resized;
        out.width = LowUnsigned(lParam);
        out.height = HighUnsigned(lParam);
        return true;
    case WM_MOVE:
        // A minimized window is parked far off the screen; that is no place for the form.
        if (minimized)
            return false;
        out.kind = Kind::Moved;
        out.x = LowSigned(lParam);
        out.y = HighSigned(lParam);
        return true;
    case WM_CLOSE:
        out.kind = Kind::Close;
        return true;
    default:
        return false;
    }
}

}  // namespace tk
