#include "toolkit/graphics/Color.h"

namespace tk {

namespace {

// The classic desktop colour scheme, indexed by the system colour's number. The button face is
// not taken from here: it is the one system colour the program lets the desktop decide. Unknown numbers come
// out black, as a system does for colours it lacks.
constexpr std::array<TColor, 25> ClassicSystemColors = {
    0xC0C0C0,  // 0: scroll bar
    0x008080,  // 1: desktop
    0x000080,  // 2: active caption
    0x808080,  // 3: inactive caption
    0xC0C0C0,  // 4: menu
    0xFFFFFF,  // 5: window
    0x000000,  // 6: window frame
    0x000000,  // 7: menu text
    0x000000,  // 8: window text
    0xFFFFFF,  // 9: caption text
    0xC0C0C0,  // 10: active border
    0xC0C0C0,  // 11: inactive border
    0x808080,  // 12: application workspace
    0x000080,  // 13: highlight
    0xFFFFFF,  // 14: highlighted text
    0xC0C0C0,  // 15: button face (the desktop's, below)
    0x808080,  // 16: button shadow
    0x808080,  // 17: grey text
    0x000000,  // 18: button text
    0xC0C0C0,  // 19: inactive caption text
    0xFFFFFF,  // 20: button highlight
    0x404040,  // 21: dark 3D shadow
    0xC0C0C0,  // 22: 3D light
    0x000000,  // 23: tooltip text
    0xFFFFE1,  // 24: tooltip background
};

// The desktop's button face, as the application was told it at start-up.
TColor ButtonFace = ClassicSystemColors[15];

}  // namespace

void SetButtonFaceColor(TColor rgb)
{
    ButtonFace = rgb & 0x00FFFFFFu;
}

TColor ColorToRGB(TColor c)
{
    if ((c & 0xFF000000u) == clSystemColor) {
        const TColor index = c & 0x00FFFFFFu;
        if (c == clBtnFace)
            return ButtonFace;
        if (index < ClassicSystemColors.size())
            return ClassicSystemColors[index];
        return clBlack;
    }
    // Any other marker in the top byte has no meaning here; the low three bytes are the colour.
    return c & 0x00FFFFFFu;
}

}  // namespace tk
