// The window's copy of the client surface: only the changed part is taken, a new size takes the
// whole surface, rectangles outside it are clipped, unusable sizes are refused, and what it draws
// onto a device context is the surface's pixels.
#ifdef _WIN32

#include "backends/win32/Win32Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tk::TWin32Surface;

// A surface in one colour, 0x00RRGGBB per pixel, row after row. The sides are widened before they
// are multiplied and must not be negative.
std::vector<std::uint32_t> Filled(std::int32_t w, std::int32_t h, std::uint32_t colour)
{
    return std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h), colour);
}

// RECT has no comparison of its own. Its right and bottom edges lie just outside the rectangle.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Win32Surface, TakesOnlyTheChangedRectangleOnceItHasItsSize)
{
    TWin32Surface surface;
    auto pixels = Filled(8, 6, 0x112233);
    // Only one pixel is called changed, but the surface has no size yet, so all 8 x 6 are copied
    // and reported.
    EXPECT_TRUE(Same(surface.Update(pixels.data(), 8, 6, backend::Rect{2, 2, 1, 1}), RECT{0, 0, 8, 6}))
        << "a surface of a new size is taken whole";
    EXPECT_EQ(surface.PixelAt(0, 0), 0x112233u);
    EXPECT_EQ(surface.PixelAt(7, 5), 0x112233u);

    // Every source pixel changes, but only the rectangle may be copied; the old colour just
    // outside it proves that. Left 1 and width 3 give the right edge 4, top 2 and height 2 the
    // bottom edge 4.
    pixels.assign(pixels.size(), 0xABCDEF);
    EXPECT_TRUE(Same(surface.Update(pixels.data(), 8, 6, backend::Rect{1, 2, 3, 2}), RECT{1, 2, 4, 4}));
    EXPECT_EQ(surface.PixelAt(1, 2), 0xABCDEFu);
    EXPECT_EQ(surface.PixelAt(3, 3), 0xABCDEFu);
    EXPECT_EQ(surface.PixelAt(0, 2), 0x112233u) << "left of the rectangle";
    EXPECT_EQ(surface.PixelAt(4, 3), 0x112233u) << "right of the rectangle";
    EXPECT_EQ(surface.PixelAt(1, 4), 0x112233u) << "below the rectangle";
}

// Dirty is given as left, top, width and height, Expected as four edges.
struct TClipCase {
    const char* Label;
    backend::Rect Dirty;
    RECT Expected;
};

class Win32SurfaceClip : public testing::TestWithParam<TClipCase> {};

TEST_P(Win32SurfaceClip, RectanglesAreClippedToTheSurface)
{
    TWin32Surface surface;
    auto pixels = Filled(8, 6, 0);
    // Gives the surface its size first; otherwise the call under test would take everything,
    // whatever its rectangle.
    surface.Update(pixels.data(), 8, 6, backend::Rect{});
    EXPECT_TRUE(Same(surface.Update(pixels.data(), 8, 6, GetParam().Dirty), GetParam().Expected));
}

// OverTheTopLeftCorner ends at -3 + 5 = 2, so two columns and rows remain. An empty result is all
// zeros, wherever the rectangle lay. 0x7FFFFFF0 + 0x7FFFFFFF does not fit 32 bits, so the edges
// need wider sums; the far left one ends exactly at 0 and covers nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32SurfaceClip,
    testing::Values(TClipCase{"OverTheTopLeftCorner", {-3, -3, 5, 5}, {0, 0, 2, 2}},
                    TClipCase{"OverTheBottomRightCorner", {6, 4, 10, 10}, {6, 4, 8, 6}},
                    TClipCase{"RightOfTheSurface", {8, 0, 1, 1}, {0, 0, 0, 0}},
                    TClipCase{"NoWidth", {0, 0, 0, 6}, {0, 0, 0, 0}},
                    TClipCase{"NegativeWidth", {2, 2, -1, 3}, {0, 0, 0, 0}},
                    TClipCase{"EdgesBeyondTheIntegerRange",
                              {0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF},
                              {0, 0, 0, 0}},
                    TClipCase{"FarLeftEndingAtZero", {-0x7FFFFFFF, 0, 0x7FFFFFFF, 6}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<TClipCase>& testInfo) { return std::string(testInfo.param.Label); });

TEST(Win32Surface, UnusableSizesAreRefusedAndKeepThePresentSurface)
{
    TWin32Surface surface;
    auto pixels = Filled(4, 4, 0x00FF00);
    surface.Update(pixels.data(), 4, 4, backend::Rect{0, 0, 4, 4});
    const RECT none{0, 0, 0, 0};
    EXPECT_TRUE(Same(surface.Update(pixels.data(), 0, 4, backend::Rect{0, 0, 4, 4}), none));
    EXPECT_TRUE(Same(surface.Update(pixels.data(), -4, 4, backend::Rect{0, 0, 4, 4}), none));
    EXPECT_TRUE(Same(surface.Update(nullptr, 4, 4, backend::Rect{0, 0, 4, 4}), none));
    // The buffer holds only 16 pixels, so the size has to be refused before anything is read from
    // it.
    EXPECT_TRUE(
        Same(surface.Update(pixels.data(), TWin32Surface::MaxSide + 1, 1, backend::Rect{0, 0, 1, 1}), none));
    EXPECT_EQ(surface.GetWidth(), 4);
    EXPECT_EQ(surface.PixelAt(3, 3), 0x00FF00u);
}

TEST(Win32Surface, DrawsItsPixelsOntoADeviceContext)
{
    TWin32Surface surface;
    // Without a surface, Draw reports false.
    EXPECT_FALSE(surface.Draw(nullptr, RECT{0, 0, 1, 1})) << "nothing to draw yet";
    std::vector<std::uint32_t> pixels = Filled(4, 3, 0x000000);
    pixels[1 * 4 + 2] = 0xFF8000;  // x 2, y 1: the rows run top-down
    surface.Update(pixels.data(), 4, 3, backend::Rect{0, 0, 4, 3});

    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a one-colour bitmap and
    // would give another of that kind.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    HGDIOBJ old = SelectObject(target, bitmap);
    ASSERT_TRUE(surface.Draw(target, RECT{0, 0, 4, 3}));
    // The surface keeps red in the high byte and a COLORREF in the low one, so exchanged colours
    // would show here.
    EXPECT_EQ(GetPixel(target, 2, 1), RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(GetPixel(target, 2, 2), RGB(0, 0, 0));
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
}

}  // namespace

#endif  // _WIN32
