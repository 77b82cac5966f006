// The Windows backend on a high-DPI screen, with the program's main window in a real window
// system (Wine on a private X server): forced to scale 2 by GDK_SCALE, and moved to a monitor of
// 192 dpi (WM_DPICHANGED, as Windows sends it). The window is the layout doubled, shows every
// pixel of the form's surface as a 2 x 2 block, and hands clicks at native points to the buttons
// under them in the program's pixels.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/TFormTempa.h"
#include "backends/win32/Win32Api.h"
#include "tests/backends/win32/backend/WindowPixels.h"
#include "toolkit/core/Application.h"

namespace {

// The form's client corner on the screen, in the program's pixels.
POINT FormClientCorner()
{
    return POINT{FormTempa->GetLeft() + FormTempa->FrameInsets().left,
                 FormTempa->GetTop() + FormTempa->FrameInsets().top};
}

class Win32HighDpiTest : public testing::Test {
protected:
    void Open(const char* gdkScale)
    {
        _putenv_s("GDK_SCALE", gdkScale);
        app = std::make_unique<tk::TApplication>();
        app->Initialize();
        app->CreateForm(FormTempa);
        FormTempa->Tempa->SetSoundOfImpact(false);
        // Small enough for the test's 1024 x 768 screen at twice the size (a window that does not
        // fit is cut to the screen by the window system), and wider than the smallest size: Wine
        // keeps the window's real frame at 96 dpi when it is told of 192, and a window at its
        // smallest size would be held by the frame of 192 dpi.
        FormTempa->SetBounds(20, 10, 150, 320);
        FormTempa->Show();
        window = FindWindowW(L"MetronomeMainWindow", nullptr);
        RunFor(300);
    }

    void TearDown() override
    {
        app.reset();
        FormTempa = nullptr;
        _putenv_s("GDK_SCALE", "");
    }

    void RunFor(DWORD ms)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms)
            app->HandleMessage(20);
    }

    // A click of the left button at a native point of the client area, as the window system
    // sends it.
    void Click(int x, int y)
    {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        RunFor(100);
    }

    // The window is the form's client area doubled, every pixel a 2 x 2 block.
    void ExpectDoubled()
    {
        RunFor(200);
        const std::int32_t w = FormTempa->ClientWidth();
        const std::int32_t h = FormTempa->ClientHeight();
        int nativeWidth = 0, nativeHeight = 0;
        const std::vector<std::uint32_t> shown = WindowPixels(window, nativeWidth, nativeHeight);
        ASSERT_EQ(nativeWidth, 2 * w);
        ASSERT_EQ(nativeHeight, 2 * h);
        // The swing is stopped: the surface stays as it was painted.
        const tk::TBitmap& surface = FormTempa->Surface();
        ASSERT_EQ(surface.GetWidth(), w);
        std::size_t wrong = 0;
        for (int y = 0; y < nativeHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(surface.ScanLine(y / 2));
            for (int x = 0; x < nativeWidth; ++x)
                wrong += shown[std::size_t(y) * std::size_t(nativeWidth) + std::size_t(x)] !=
                         (row[x / 2] & 0x00FFFFFFu);
        }
        EXPECT_EQ(wrong, 0u) << "native pixels that are not the form's pixel doubled";
    }

    // The buttons answer clicks at twice their place: Start/Stop (logical x 46 to 80, y 411 to
    // 433) at its corners, not the swing button left of it.
    void ExpectClicksDivided()
    {
        const std::int32_t panel = FormTempa->PanelButtons->GetTop();
        const std::int32_t start = FormTempa->SpeedButtonStart->GetLeft();
        const std::int32_t end = start + FormTempa->SpeedButtonStart->GetWidth();
        ASSERT_TRUE(FormTempa->Tempa->GetBeat());
        Click(2 * start, 2 * panel);
        EXPECT_FALSE(FormTempa->Tempa->GetBeat()) << "the button's top-left native pixel";
        Click(2 * end - 1, 2 * (panel + 22) - 1);
        EXPECT_TRUE(FormTempa->Tempa->GetBeat()) << "the button's bottom-right native pixel";
        ASSERT_TRUE(FormTempa->Tempa->GetRunTempa());
        Click(2 * start - 1, 2 * panel + 10);
        EXPECT_FALSE(FormTempa->Tempa->GetRunTempa()) << "the swing button beside it";
    }

    std::unique_ptr<tk::TApplication> app;
    HWND window = nullptr;
};

TEST_F(Win32HighDpiTest, GdkScaleTwoDoublesTheWindowAndDividesThePointer)
{
    Open("2");
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 2 * FormTempa->ClientWidth());
    EXPECT_EQ(client.bottom, 2 * FormTempa->ClientHeight());
    // The client area's corner on the screen is the form's, doubled.
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    EXPECT_EQ(corner.x, 2 * FormClientCorner().x);
    EXPECT_EQ(corner.y, 2 * FormClientCorner().y);

    FormTempa->Tempa->SetRunTempa(false);
    ExpectDoubled();
    FormTempa->Tempa->SetRunTempa(true);
    ExpectClicksDivided();
}

TEST_F(Win32HighDpiTest, AMoveToAMonitorOf192DpiRescalesTheWindow)
{
    Open("");
    ASSERT_NE(window, nullptr);
    const std::int32_t width = FormTempa->ClientWidth();
    const std::int32_t height = FormTempa->ClientHeight();
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, width) << "Wine runs at 96 dpi by default";

    // What Windows sends when the window reaches a monitor of 192 dpi: the new DPI and a
    // suggested outer rectangle (its corner is taken, the size is the program's own).
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT suggested{100, 20, 100 + 2 * (outer.right - outer.left), 20 + 2 * (outer.bottom - outer.top)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RunFor(300);

    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 2 * width);
    EXPECT_EQ(client.bottom, 2 * height);
    EXPECT_EQ(FormTempa->ClientWidth(), width) << "the program's size stays";
    EXPECT_EQ(FormTempa->ClientHeight(), height);
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, 100);
    EXPECT_EQ(now.top, 20);
    // The form hears its new place in its own pixels: the client corner divided.
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    EXPECT_EQ(FormClientCorner().x, corner.x / 2);
    EXPECT_EQ(FormClientCorner().y, corner.y / 2);

    FormTempa->Tempa->SetRunTempa(false);
    ExpectDoubled();
    FormTempa->Tempa->SetRunTempa(true);
    ExpectClicksDivided();
}

}  // namespace

#endif  // _WIN32
