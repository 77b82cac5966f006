#pragma once
// Colours: 0x00RRGGBB. System colours (the button face) carry a marker in the top byte and are
// resolved through the backend when they are used.

#include <array>
#include <cstdint>

namespace tk {

using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (TColor(r) << 16) | (TColor(g) << 8) | TColor(b);
}
constexpr std::uint8_t GetRValue(TColor c)
{
    return std::uint8_t(c >> 16);
}
constexpr std::uint8_t GetGValue(TColor c)
{
    return std::uint8_t(c >> 8);
}
constexpr std::uint8_t GetBValue(TColor c)
{
    return std::uint8_t(c);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x800000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x808000;
constexpr TColor clNavy = 0x000080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: resolved by ColorToRGB.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor cl3DDkShadow = clSystemColor | 21;

// The standard 16-colour palette in its usual order.
constexpr std::array<TColor, 16> StandardPalette = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                                    clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                                    clBlue,  clFuchsia, clAqua,   clWhite};

// Turns a system colour into its present RGB value; plain colours come back unchanged.
TColor ColorToRGB(TColor c);

// The button face is the one system colour that the desktop decides: the application tells it
// here when it starts, as the backend reports it. The classic silver until then.
void SetButtonFaceColor(TColor rgb);

}  // namespace tk
