#pragma once
// Small value types shared by the whole toolkit.

#include <cstdint>

namespace tk {

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle with its right and bottom edges excluded, as the window system counts them.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    return TRect{left, top, left + width, top + height};
}

inline TRect UnionRect(const TRect& a, const TRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return TRect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
                 a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

inline TRect IntersectRect(const TRect& a, const TRect& b)
{
    TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
            a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Shift state bits, as the mouse handlers receive them.
using TShiftState = std::uint32_t;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;

// Virtual key codes of the keys the toolkit passes on. Their values are those of the Windows
// virtual keys, so the Windows backend hands its own codes through; letters and digits are
// their upper-case characters.
using TKey = std::uint16_t;
constexpr TKey vkSpace = 0x20;
constexpr TKey vkPrior = 0x21;  // Page Up
constexpr TKey vkNext = 0x22;   // Page Down
constexpr TKey vkLeft = 0x25;
constexpr TKey vkUp = 0x26;
constexpr TKey vkRight = 0x27;
constexpr TKey vkDown = 0x28;
constexpr TKey vkNumpad0 = 0x60;   // the keypad's digits follow in order, to 0x69
constexpr TKey vkAdd = 0x6B;       // the keypad's +
constexpr TKey vkSubtract = 0x6D;  // the keypad's -
constexpr TKey vkF1 = 0x70;
constexpr TKey vkOemPlus = 0xBB;   // the main keyboard's + / = key
constexpr TKey vkOemMinus = 0xBD;  // the main keyboard's - key

}  // namespace tk
