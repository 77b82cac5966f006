// The high-DPI scale that the backends share: how it is chosen (Xft.dpi, GDK_SCALE), how the
// window system's pixels map to the program's and back, and how a logical surface is shown
// enlarged. Scale 1 is the identity everywhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/backend/DisplayScale.h"

using backend::DisplayScale;
using backend::Event;
using backend::Insets;
using backend::Rect;

namespace {

bool Same(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

bool Same(const Insets& a, const Insets& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(DisplayScaleChoice, DpiGivesTheWholeScaleBelow)
{
    struct Case {
        double dpi;
        std::int32_t scale;
    };
    const Case cases[] = {{96, 1},  {120, 1}, {144, 1}, {191.9, 1},
                          {192, 2}, {240, 2}, {288, 3}, {384, 4},
                          {0, 1},   {-96, 1}, {1, 1},   {96 * 100, backend::MaxDisplayScale}};
    for (const Case& c : cases)
        EXPECT_EQ(backend::ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DisplayScaleChoice, XftDpiIsReadFromTheResourceDatabase)
{
    struct Case {
        const char* resources;
        std::optional<double> dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.dpi: 144.5", 144.5},
        {"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192.0},
        {"  Xft.dpi  :  120  \r\n", 120.0},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},  // the last one counts, as xrdb merges
        {"", std::nullopt},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
        {"Emacs.Xft.dpi:\t192\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backend::XftDpi(c.resources), c.dpi) << c.resources;
}

TEST(DisplayScaleChoice, GdkScaleOverridesTheDpiEitherWay)
{
    EXPECT_EQ(backend::ChooseScale(nullptr, std::nullopt), 1);
    EXPECT_EQ(backend::ChooseScale(nullptr, 192.0), 2);
    EXPECT_EQ(backend::ChooseScale("", 192.0), 2);
    EXPECT_EQ(backend::ChooseScale("2", std::nullopt), 2);
    EXPECT_EQ(backend::ChooseScale("3", 96.0), 3);
    EXPECT_EQ(backend::ChooseScale("1", 192.0), 1);
    // What is not a whole number of 1 or more is not set.
    for (const char* ignored : {"0", "-2", "1.5", "two", "2x", " 2"})
        EXPECT_EQ(backend::ChooseScale(ignored, 192.0), 2) << ignored;
    EXPECT_EQ(backend::ChooseScale("1000", std::nullopt), backend::MaxDisplayScale);
}

TEST(DisplayScaleMapping, PointerPositionsAreDividedRoundingDown)
{
    const DisplayScale two(2);
    struct Case {
        std::int32_t native, logical;
    };
    // Negative: a captured pointer left of or above the window stays outside it.
    const Case cases[] = {{0, 0},     {1, 0},   {2, 1},   {3, 1},  {251, 125},
                          {252, 126}, {-1, -1}, {-2, -1}, {-3, -2}};
    for (const Case& c : cases) {
        for (const auto kind : {Event::Kind::MouseDown, Event::Kind::MouseUp, Event::Kind::MouseMove}) {
            Event e;
            e.kind = kind;
            e.x = c.native;
            e.y = c.native + 2;
            e.shift = 8;
            e.button = backend::Button::Right;
            const Event l = two.ToLogical(e);
            EXPECT_EQ(l.x, c.logical) << c.native;
            EXPECT_EQ(l.y, c.logical + 1) << c.native;
            EXPECT_EQ(l.kind, kind);
            EXPECT_EQ(l.shift, 8u);
            EXPECT_EQ(l.button, backend::Button::Right);
        }
    }
    const DisplayScale three(3);
    Event e;
    e.kind = Event::Kind::MouseMove;
    e.x = 8;
    e.y = -4;
    EXPECT_EQ(three.ToLogical(e).x, 2);
    EXPECT_EQ(three.ToLogical(e).y, -2);
}

TEST(DisplayScaleMapping, NativeSizesMapBackByIntegerDivision)
{
    const DisplayScale two(2);
    struct Case {
        std::int32_t nativeWidth, nativeHeight, width, height;
    };
    const Case cases[] = {
        {252, 866, 126, 433}, {253, 867, 126, 433}, {268, 211, 134, 105}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        Event e;
        e.kind = Event::Kind::Resized;
        e.width = c.nativeWidth;
        e.height = c.nativeHeight;
        const Event l = two.ToLogical(e);
        EXPECT_EQ(l.kind, Event::Kind::Resized);
        EXPECT_EQ(l.width, c.width) << c.nativeWidth;
        EXPECT_EQ(l.height, c.height) << c.nativeHeight;
    }
    // The window's position, like the pointer's.
    Event moved;
    moved.kind = Event::Kind::Moved;
    moved.x = 898;
    moved.y = -7;
    EXPECT_EQ(two.ToLogical(moved).x, 449);
    EXPECT_EQ(two.ToLogical(moved).y, -4);
    // A key is no place.
    Event key;
    key.kind = Event::Kind::KeyDown;
    key.key = 32;
    key.x = 5;
    EXPECT_EQ(two.ToLogical(key).x, 5);
    EXPECT_EQ(two.ToLogical(key).key, 32);
}

TEST(DisplayScaleMapping, ClientRectanglesAndDisplaysAndFrames)
{
    const DisplayScale two(2);
    EXPECT_TRUE(Same(two.ToNative(Rect{449, 129, 126, 433}), Rect{898, 258, 252, 866}));
    EXPECT_TRUE(Same(two.ToNative(Rect{-10, -3, 0, 1}), Rect{-20, -6, 0, 2}));
    // Displays: the edges rounded down, so that displays side by side stay side by side.
    EXPECT_TRUE(Same(two.ToLogical(Rect{0, 0, 1024, 768}), Rect{0, 0, 512, 384}));
    EXPECT_TRUE(Same(two.ToLogical(Rect{1365, 0, 1366, 769}), Rect{682, 0, 683, 384}));
    EXPECT_TRUE(Same(two.ToLogical(Rect{-1366, -1, 1366, 768}), Rect{-683, -1, 683, 384}));
    // A frame is rounded up: a native pixel of border is still a logical one.
    EXPECT_TRUE(Same(two.ToLogical(Insets{1, 23, 0, 4}), Insets{1, 12, 0, 2}));
    EXPECT_EQ(two.ToNative(134), 268);
    EXPECT_EQ(two.ToLogical(1024), 512);
    EXPECT_EQ(two.ToLogical(1023), 511);
}

TEST(DisplayScaleMapping, ScaleOneIsTheIdentity)
{
    const DisplayScale one;
    EXPECT_TRUE(one.IsIdentity());
    EXPECT_EQ(DisplayScale(0).Factor(), 1);
    EXPECT_EQ(DisplayScale(-3).Factor(), 1);
    EXPECT_EQ(DisplayScale(100).Factor(), backend::MaxDisplayScale);
    for (const std::int32_t v : {-7, -1, 0, 1, 3, 1023, 32767}) {
        EXPECT_EQ(one.ToLogical(v), v);
        EXPECT_EQ(one.ToNative(v), v);
    }
    const Rect r{-5, 7, 133, 461};
    EXPECT_TRUE(Same(one.ToNative(r), r));
    EXPECT_TRUE(Same(one.ToLogical(r), r));
    EXPECT_TRUE(Same(one.ToLogical(Insets{1, 23, 0, 4}), Insets{1, 23, 0, 4}));
    for (const auto kind : {Event::Kind::MouseDown, Event::Kind::MouseMove, Event::Kind::Resized,
                            Event::Kind::Moved, Event::Kind::Exposed}) {
        Event e;
        e.kind = kind;
        e.x = -3;
        e.y = 251;
        e.width = 253;
        e.height = 867;
        const Event l = one.ToLogical(e);
        EXPECT_EQ(l.x, -3);
        EXPECT_EQ(l.y, 251);
        EXPECT_EQ(l.width, 253);
        EXPECT_EQ(l.height, 867);
    }
    const std::vector<std::uint32_t> pixels{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(one.Enlarge(pixels.data(), 3, 2), pixels);
}

namespace {

// A 3 x 2 surface of distinct pixels.
const std::vector<std::uint32_t> Surface{0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
constexpr std::uint32_t Face = 0xC0C0C0;
constexpr std::uint32_t Untouched = 0xDEAD;

}  // namespace

TEST(DisplayScalePixels, EveryPixelBecomesABlock)
{
    const DisplayScale two(2);
    const std::vector<std::uint32_t> expected{
        0x10, 0x10, 0x11, 0x11, 0x12, 0x12,  //
        0x10, 0x10, 0x11, 0x11, 0x12, 0x12,  //
        0x20, 0x20, 0x21, 0x21, 0x22, 0x22,  //
        0x20, 0x20, 0x21, 0x21, 0x22, 0x22,
    };
    EXPECT_EQ(two.Enlarge(Surface.data(), 3, 2), expected);

    std::vector<std::uint32_t> target(6 * 4, Untouched);
    const Rect written = two.ScaleOnto(Surface.data(), 3, 2, Rect{0, 0, 3, 2}, target.data(), 6, 4, 6, Face);
    EXPECT_TRUE(Same(written, Rect{0, 0, 6, 4}));
    EXPECT_EQ(target, expected);

    const DisplayScale three(3);
    const std::vector<std::uint32_t> big = three.Enlarge(Surface.data(), 3, 2);
    ASSERT_EQ(big.size(), 9u * 6u);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(big[std::size_t(y * 9 + x)], Surface[std::size_t((y / 3) * 3 + x / 3)])
                << x << "," << y;
}

TEST(DisplayScalePixels, OnlyTheDirtyPartIsWritten)
{
    const DisplayScale two(2);
    std::vector<std::uint32_t> target(6 * 4, Untouched);
    // The middle pixel of the top row: a 2 x 2 block, nothing else.
    const Rect written = two.ScaleOnto(Surface.data(), 3, 2, Rect{1, 0, 1, 1}, target.data(), 6, 4, 6, Face);
    EXPECT_TRUE(Same(written, Rect{2, 0, 2, 2}));
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y < 2;
            EXPECT_EQ(target[std::size_t(y * 6 + x)], inside ? 0x11u : Untouched) << x << "," << y;
        }
    // A dirty part beyond the surface is clipped to it; one wholly outside writes nothing.
    EXPECT_TRUE(Same(two.ScaleOnto(Surface.data(), 3, 2, Rect{-5, -5, 6, 6}, target.data(), 6, 4, 6, Face),
                     Rect{0, 0, 2, 2}));
    EXPECT_EQ(two.ScaleOnto(Surface.data(), 3, 2, Rect{3, 0, 4, 2}, target.data(), 6, 4, 6, Face).width, 0);
    EXPECT_EQ(two.ScaleOnto(Surface.data(), 3, 2, Rect{0, 0, 0, 0}, target.data(), 6, 4, 6, Face).width, 0);
}

TEST(DisplayScalePixels, AnOddNativeSizeShowsTheButtonFaceInItsRest)
{
    const DisplayScale two(2);
    // A native window of 7 x 5 (a resize to no whole multiple) with a pitch of 8.
    std::vector<std::uint32_t> target(8 * 5, Untouched);
    const Rect written = two.ScaleOnto(Surface.data(), 3, 2, Rect{0, 0, 3, 2}, target.data(), 7, 5, 8, Face);
    EXPECT_TRUE(Same(written, Rect{0, 0, 7, 5}));
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 8; ++x) {
            std::uint32_t want = Untouched;  // beyond the row's end, in the pitch
            if (x < 7)
                want = (x < 6 && y < 4) ? Surface[std::size_t((y / 2) * 3 + x / 2)] : Face;
            EXPECT_EQ(target[std::size_t(y * 8 + x)], want) << x << "," << y;
        }
    // A dirty part that does not reach the edge leaves the rest alone.
    std::vector<std::uint32_t> again(8 * 5, Untouched);
    EXPECT_TRUE(Same(two.ScaleOnto(Surface.data(), 3, 2, Rect{0, 0, 1, 1}, again.data(), 7, 5, 8, Face),
                     Rect{0, 0, 2, 2}));
    EXPECT_EQ(again[6], Untouched);
    // A native window smaller than the scaled surface (the form has not followed yet) is clipped.
    std::vector<std::uint32_t> small(3 * 3, Untouched);
    EXPECT_TRUE(Same(two.ScaleOnto(Surface.data(), 3, 2, Rect{0, 0, 3, 2}, small.data(), 3, 3, 3, Face),
                     Rect{0, 0, 3, 3}));
    EXPECT_EQ(small, (std::vector<std::uint32_t>{0x10, 0x10, 0x11, 0x10, 0x10, 0x11, 0x20, 0x20, 0x21}));
}
