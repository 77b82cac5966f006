#pragma once
// Turns the main window's messages into the backend's events: the mouse buttons and moves, the
// keys that go down, the user's moves and resizes of the window, and the request to close it. Kept apart from
// the window procedure so that the translation can be tested without a window.

#include "backends/win32/Win32Api.h"
#include "toolkit/backend/Backend.h"

namespace tk {

class TWin32MessageTranslator {
public:
    // The shift-state bits of the toolkit's mouse events.
    static constexpr std::uint32_t ShiftKey = 1u << 0;
    static constexpr std::uint32_t CtrlKey = 1u << 2;
    static constexpr std::uint32_t LeftButton = 1u << 3;
    static constexpr std::uint32_t RightButton = 1u << 4;
    static constexpr std::uint32_t MiddleButton = 1u << 5;

    // Fills `out` from the message and returns true when the toolkit wants to hear of it.
    // `minimized` tells that the window is minimized: its size and place then mean nothing
    // to the form and are not passed on.
    static bool Translate(UINT message, WPARAM wParam, LPARAM lParam, bool minimized, backend::Event& out);

    // The shift state held in a mouse message's wParam.
    static std::uint32_t ShiftState(WPARAM wParam);
};

}  // namespace tk
