#pragma once
// A hint: a short text in a small undecorated window of the platform beside the pointer, which
// never takes the focus (a tooltip). The toolkit draws the text; the backend shows the pixels.
// One hint window at a time, owned by the main form.

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/Types.h"

namespace tk {

class THintWindow {
public:
    // Where the hint's top-left goes, relative to the pointer: below and to the right of it,
    // clear of the pointer's arrow.
    static constexpr std::int32_t OffsetX = 12;
    static constexpr std::int32_t OffsetY = 18;
    // The hint's colours: the classic tooltip yellow, a black border and black text.
    static constexpr std::uint32_t Background = 0xFFFFE1;
    static constexpr std::uint32_t Ink = 0x000000;

    THintWindow() = default;
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;
    // Hides the window when it shows.
    ~THintWindow();

    // Shows `text` for a pointer at `pointer` (screen coordinates): draws it when the text
    // changed, and moves the window beside the pointer.
    void ActivateHint(TPoint pointer, const std::string& text);
    // Hides the window; nothing when it is hidden.
    void ReleaseHint();

    bool Showing() const { return FShowing; }
    const std::string& Caption() const { return FCaption; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    // The drawn text: 0x00RRGGBB pixels, top-down.
    const std::vector<std::uint32_t>& Pixels() const { return FPixels; }

private:
    void Draw(const std::string& text);

    bool FShowing = false;
    std::string FCaption;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::vector<std::uint32_t> FPixels;
};

}  // namespace tk
