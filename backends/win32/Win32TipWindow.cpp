/*
 * Shows a picture in a popup window. Show creates the window when there is none, copies the pixels
 * into FSurface and forces a repaint; Proc finds the object through the window's user data and
 * paints from that copy. Destroy leaves the class registered, so a later Show only creates the
 * window again.
 */
#include "backends/win32/Win32TipWindow.h"

namespace tk {

namespace {

constexpr wchar_t TipClass[] = L"MetronomeTip";

}  // namespace

TWin32TipWindow::~TWin32TipWindow()
{
    // Windows refuses to unregister a class while a window of it exists, so the window goes first.
    Destroy();
    if (FClassRegistered)
        UnregisterClassW(TipClass, FInstance);
}

LRESULT CALLBACK TWin32TipWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages sent during creation, because Show stores the pointer only after
    // CreateWindowExW returns.
    auto* self = reinterpret_cast<TWin32TipWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (!self || !self->FSurface.Draw(dc, ps.rcPaint))
            FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_INFOBK));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; WM_PAINT covers the area itself.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        // The mouse goes through to the window beneath.
        return HTTRANSPARENT;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TWin32TipWindow::Show(HINSTANCE instance, HWND owner, const std::uint32_t* pixels,
                           const backend::Rect& place)
{
    if (!FWindow) {
        FInstance = instance;
        if (!FClassRegistered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = Proc;
            wc.hInstance = instance;
            wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
            wc.lpszClassName = TipClass;
            FClassRegistered = RegisterClassExW(&wc) != 0;
            if (!FClassRegistered)
                return;
        }
        FWindow = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, TipClass, L"",
                                  WS_POPUP, place.left, place.top, place.width, place.height, owner, nullptr,
                                  instance, nullptr);
        if (!FWindow)
            return;
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    FSurface.Update(pixels, place.width, place.height, backend::Rect{0, 0, place.width, place.height});
    SetWindowPos(FWindow, HWND_TOPMOST, place.left, place.top, place.width, place.height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The surface must be updated by now: UpdateWindow sends WM_PAINT straight to Proc, before
    // Show returns.
    InvalidateRect(FWindow, nullptr, FALSE);
    UpdateWindow(FWindow);
}

void TWin32TipWindow::Destroy()
{
    if (FWindow)
        DestroyWindow(FWindow);
    // Null makes Hide a no-op and lets Show create a new window.
    FWindow = nullptr;
}

void TWin32TipWindow::Hide()
{
    if (FWindow)
        ShowWindow(FWindow, SW_HIDE);
}

}  // namespace tk
