#include "toolkit/graphics/Color.h"

#include <gtest/gtest.h>

#include "backends/headless/Headless.h"
#include "toolkit/core/Application.h"

namespace tk {
namespace {

struct TSystemColourCase {
    TColor System;
    TColor Rgb;
};

class ColorToRgb : public testing::TestWithParam<TSystemColourCase> {};

TEST_P(ColorToRgb, SystemColoursTakeTheClassicScheme)
{
    EXPECT_EQ(ColorToRGB(GetParam().System), GetParam().Rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ColorToRgb,
    testing::Values(TSystemColourCase{clBtnShadow, 0x808080}, TSystemColourCase{clBtnHighlight, 0xFFFFFF},
                    TSystemColourCase{clWindowText, 0x000000}, TSystemColourCase{clBtnText, 0x000000},
                    TSystemColourCase{cl3DDkShadow, 0x404040},
                    // Numbers no scheme knows come out black.
                    TSystemColourCase{clSystemColor | 200, 0x000000},
                    TSystemColourCase{clSystemColor | 0xFFFFFF, 0x000000},
                    // Plain colours come back unchanged.
                    TSystemColourCase{0x404040, 0x404040}, TSystemColourCase{clSilver, clSilver},
                    TSystemColourCase{0x00ABCDEF, 0x00ABCDEF},
                    // Another marker in the top byte is dropped.
                    TSystemColourCase{0x02123456, 0x123456}));

// The button face is the desktop's, as the backend reports it when the application starts.
TEST(ColorToRgb, ButtonFaceIsTheDesktopsFromTheApplicationsStart)
{
    headless::Reset();
    headless::Get().buttonFace = 0xFF123456;
    {
        TApplication application;
        application.Initialize();
        EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
    }
    SetButtonFaceColor(0xC0C0C0);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
    headless::Reset();
}

TEST(ColorParts, SplitAndJoin)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), TColor(0x123456));
    EXPECT_EQ(GetRValue(0x123456), 0x12);
    EXPECT_EQ(GetGValue(0x123456), 0x34);
    EXPECT_EQ(GetBValue(0x123456), 0x56);
}

}  // namespace
}  // namespace tk
