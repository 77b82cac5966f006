#pragma once
// The tip on Windows: a popup window without frame or taskbar entry, above the other windows,
// that is never activated and lets the mouse through, painted from its own copy of the pixels.

#include <cstdint>

#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Surface.h"
#include "toolkit/backend/Backend.h"

namespace tk {

class TWin32TipWindow {
public:
    TWin32TipWindow() = default;
    TWin32TipWindow(const TWin32TipWindow&) = delete;
    TWin32TipWindow& operator=(const TWin32TipWindow&) = delete;
    ~TWin32TipWindow();

    // Shows the pixels (0x00RRGGBB, top-down) at `place` on the screen, above `owner`; the
    // window is made at the first call.
    void Show(HINSTANCE instance, HWND owner, const std::uint32_t* pixels, const backend::Rect& place);
    void Hide();
    // Destroys the window, before its owner goes; the next Show makes it again.
    void Destroy();

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FWindow = nullptr;
    bool FClassRegistered = false;
    HINSTANCE FInstance = nullptr;
    TWin32Surface FSurface;
};

}  // namespace tk
