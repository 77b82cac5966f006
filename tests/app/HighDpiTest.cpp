// The whole program on a high-DPI screen: the headless backend at scale 2 maps as the native
// backends do (toolkit/backend/DisplayScale.h). The window system's side (the client rectangle,
// the frame, the displays, input, the tip) is in native pixels; the program's bounds, size rules
// and remembered placement stay in its own pixels, as at scale 1.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/FormTempaFixture.h"
#include "toolkit/controls/HintWindow.h"

namespace {

constexpr std::uint32_t Face = 0xC0C0C0;

}  // namespace

class HighDpiTest : public FormTempaTest {
protected:
    void SetUp() override
    {
        FormTempaTest::SetUp();
        auto& s = headless::Get();
        // A 2048 x 1536 screen at scale 2, and a frame of twice the classic one.
        s.scale = 2;
        s.screenWidth = 2048;
        s.displays = {backend::Rect{0, 0, 2048, 1536}};
        s.insets = backend::Insets{8, 46, 8, 8};
        s.buttonFace = Face;
    }

    // Presses and releases the left button at a native point of the client area.
    static void NativeClick(std::int32_t x, std::int32_t y)
    {
        headless::MouseDown(x, y);
        headless::MouseUp(x, y);
        headless::Pump();
    }

    // The native pixel of the window that shows logical pixel (x, y) of the surface at its
    // top-left corner.
    static void ExpectEnlarged(std::int32_t nativeWidth, std::int32_t nativeHeight)
    {
        const auto& s = headless::Get();
        ASSERT_EQ(s.client.width, nativeWidth);
        ASSERT_EQ(s.client.height, nativeHeight);
        ASSERT_EQ(s.window.size(), std::size_t(nativeWidth) * std::size_t(nativeHeight));
        std::size_t wrong = 0;
        for (std::int32_t y = 0; y < nativeHeight; ++y)
            for (std::int32_t x = 0; x < nativeWidth; ++x) {
                const bool pictured = x / 2 < s.surfaceWidth && y / 2 < s.surfaceHeight;
                const std::uint32_t want =
                    pictured
                        ? s.surface[std::size_t(y / 2) * std::size_t(s.surfaceWidth) + std::size_t(x / 2)]
                        : Face;
                wrong += s.window[std::size_t(y) * std::size_t(nativeWidth) + std::size_t(x)] != want;
            }
        EXPECT_EQ(wrong, 0u) << "native pixels that are not the program's pixel enlarged";
    }
};

TEST_F(HighDpiTest, TheFreshWindowIsTheLayoutAtTwiceTheSizeEveryPixelDoubled)
{
    TFormTempa& f = Create();
    f.Show();
    headless::Pump();

    // The program's own pixels, as at scale 1 (MainWindowTest): the screen is 1024 wide to it.
    EXPECT_EQ(f.GetLeft(), 1024 / 2 - 67);
    EXPECT_EQ(f.GetTop(), 106);
    EXPECT_EQ(f.GetWidth(), 134);
    EXPECT_EQ(f.GetHeight(), 460);
    EXPECT_EQ(f.ClientWidth(), 126);
    EXPECT_EQ(f.ClientHeight(), 433);
    EXPECT_EQ(headless::Get().surfaceWidth, 126);
    EXPECT_EQ(headless::Get().surfaceHeight, 433);

    // The window system's: twice as large, twice as far.
    const backend::Rect client = headless::Get().client;
    EXPECT_EQ(client.left, 2 * (445 + 4));
    EXPECT_EQ(client.top, 2 * (106 + 23));
    ExpectEnlarged(252, 866);
    // The smallest size the window manager is told: the layout's, doubled.
    EXPECT_EQ(headless::Get().minClientWidth, 2 * 126);
    EXPECT_EQ(headless::Get().minClientHeight, 2 * (22 + 105));
}

TEST_F(HighDpiTest, ClicksAtNativePointsReachTheButtonsUnderThem)
{
    TFormTempa& f = Create();
    f.Show();
    headless::Pump();
    // The Start/Stop button is logical x 46 to 80, y 411 to 433 of the client area.
    ASSERT_TRUE(f.Tempa->GetBeat());
    NativeClick(2 * 46, 2 * 411);
    EXPECT_FALSE(f.Tempa->GetBeat()) << "the button's top-left native pixel";
    NativeClick(2 * 80 - 1, 2 * 433 - 1);
    EXPECT_TRUE(f.Tempa->GetBeat()) << "the button's bottom-right native pixel";
    // Native 160 is logical 80: the remember toggle beside it, not Start/Stop.
    NativeClick(2 * 80, 2 * 422);
    EXPECT_TRUE(f.Tempa->GetBeat());
    EXPECT_TRUE(f.SpeedButtonSave->GetDown());
    EXPECT_TRUE(f.RememberSettings());
    // The last native column is the help button's (logical 125), which opens the help.
    headless::Get().shell.clear();
    NativeClick(251, 2 * 422);
    EXPECT_EQ(headless::Get().shell.size(), 1u);
}

TEST_F(HighDpiTest, TheWeightIsDraggedAtNativePointsAndItsTipIsDoubled)
{
    TFormTempa& f = Create();
    f.Show();
    headless::Pump();
    const auto& tip = headless::Get().tip;
    // As in DragTipTest, at twice the pointer's coordinates.
    const std::int32_t half = f.Tempa->GetWidth() / 2;
    headless::MouseDown(2 * half, 2 * 40);
    headless::Pump();
    struct Step {
        std::int32_t y;
        const char* text;
    };
    const Step steps[] = {{50, nullptr}, {70, "60/min"}, {80, "70/min"}, {200, "190/min"}, {147, "137/min"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        // The odd native row between two logical rows is the upper one.
        headless::MouseMove(2 * half + 1, 2 * s.y + 1, tk::ssLeft);
        headless::Pump();
        if (!s.text) {
            EXPECT_FALSE(f.Tempa->WeightGrabbed());
            continue;
        }
        ASSERT_TRUE(f.Tempa->WeightGrabbed());
        ASSERT_TRUE(tip.shown);
        EXPECT_EQ(tip.text, s.text);
        const backend::Rect client = headless::Get().client;
        EXPECT_EQ(tip.place.left, client.left + 2 * (half + tk::THintWindow::OffsetX));
        EXPECT_EQ(tip.place.top, client.top + 2 * (s.y + tk::THintWindow::OffsetY));
    }
    // The tip's pixels: its picture at scale 1, every pixel doubled.
    const std::vector<std::uint32_t> doubled = tip.pixels;
    const backend::Rect place = tip.place;
    headless::MouseUp(2 * half, 2 * 147);
    headless::Pump();
    EXPECT_EQ(f.GetCaption(), "137/min");

    tk::THintWindow plain;
    headless::Get().scale = 1;
    plain.ActivateHint(tk::TPoint{0, 0}, "137/min");
    const auto& single = headless::Get().tip;
    ASSERT_EQ(place.width, 2 * single.place.width);
    ASSERT_EQ(place.height, 2 * single.place.height);
    ASSERT_EQ(doubled.size(), 4 * single.pixels.size());
    std::size_t wrong = 0;
    for (std::int32_t y = 0; y < place.height; ++y)
        for (std::int32_t x = 0; x < place.width; ++x)
            wrong += doubled[std::size_t(y * place.width + x)] !=
                     single.pixels[std::size_t((y / 2) * single.place.width + x / 2)];
    EXPECT_EQ(wrong, 0u);
    plain.ReleaseHint();
}

TEST_F(HighDpiTest, NativeSizesMapBackByIntegerDivisionAndTheRestShowsTheButtonFace)
{
    TFormTempa& f = Create();
    f.Show();
    headless::Pump();
    struct Case {
        std::int32_t nativeWidth, nativeHeight, width, height;
    };
    const Case cases[] = {
        {253, 867, 126, 433}, {301, 701, 150, 350}, {300, 700, 150, 350}, {252, 866, 126, 433}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nativeWidth);
        backend::Event e;
        e.kind = backend::Event::Kind::Resized;
        e.width = c.nativeWidth;
        e.height = c.nativeHeight;
        headless::Queue(e);
        headless::Pump();
        EXPECT_EQ(f.ClientWidth(), c.width);
        EXPECT_EQ(f.ClientHeight(), c.height);
        EXPECT_EQ(f.PanelButtons->GetTop() + f.PanelButtons->GetHeight(), c.height);
        ExpectEnlarged(c.nativeWidth, c.nativeHeight);
    }
}

TEST_F(HighDpiTest, TheRememberedPlacementIsInTheProgramsPixels)
{
    TFormTempa& f = Create();
    f.Show();
    headless::Pump();
    NativeClick(2 * 91, 2 * 422);  // remember the settings
    ASSERT_TRUE(f.RememberSettings());
    // The user moves the window: its client area's native corner to (601, 301).
    backend::Event moved;
    moved.kind = backend::Event::Kind::Moved;
    moved.x = 601;
    moved.y = 301;
    headless::Queue(moved);
    headless::Pump();
    EXPECT_EQ(f.GetLeft(), 300 - 4);
    EXPECT_EQ(f.GetTop(), 150 - 23);

    TFormTempa& again = Restart();
    EXPECT_EQ(StoredValue("Left")->Data, DwordBytes(296));
    EXPECT_EQ(StoredValue("Top")->Data, DwordBytes(127));
    EXPECT_EQ(StoredValue("Width")->Data, DwordBytes(134));
    EXPECT_EQ(StoredValue("Height")->Data, DwordBytes(460));
    again.Show();
    headless::Pump();
    EXPECT_EQ(headless::Get().client.left, 600);
    EXPECT_EQ(headless::Get().client.top, 300);
    EXPECT_EQ(headless::Get().client.width, 252);
}
