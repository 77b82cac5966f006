// The button glyphs and the icon's picture.

#include <gtest/gtest.h>

#include <set>

#include "toolkit/formats/BmpReader.h"
#include "toolkit/formats/IconReader.h"
#include "toolkit/resources/Resources.h"

namespace {

// Checks the decoded button glyphs for size, depth and exact colour sets, the shape of one glyph
// in detail, and the icon's layout. Glyph colours are plain RGB values, while icon pixels also
// carry alpha in the top byte, so the icon test has constants of its own.
constexpr tk::TColor kOlive = 0x808000, kBlack = 0, kWhite = 0xFFFFFF, kGrey = 0x7F7F7F, kSilver = 0xBFBFBF,
                     kRed = 0xFF0000, kMaroon = 0x800000, kBlue = 0x0000FF;

}  // namespace

TEST(Glyphs, OliveGroundAndBottomLeftWithOnlyTheDescribedColours)
{
    struct TCase {
        const char* Name;
        std::set<tk::TColor> Colours;
    };
    const TCase cases[] = {
        {"GLYPH_SOUND", {kOlive, kBlack, kWhite, kGrey, kSilver}},
        {"GLYPH_BLIC", {kOlive, kBlack, kWhite}},
        {"GLYPH_SAVE", {kOlive, kBlack, kWhite, kRed, kGrey, kSilver}},
        {"GLYPH_HELP", {kOlive, kBlack, kWhite, kMaroon, kBlue, kGrey, kSilver}},
    };
    for (const TCase& c : cases) {
        const tk::TBmpImage g = tk::ReadBmp(*tk::FindResource(c.Name, "BITMAP"));
        // The scans below assume 16 by 16 pixels, so another size ends the test here.
        ASSERT_EQ(g.Width, 16) << c.Name;
        ASSERT_EQ(g.Height, 16) << c.Name;
        EXPECT_EQ(g.BitCount, 4) << c.Name;
        EXPECT_EQ(g.ColorAt(0, 15), kOlive) << c.Name << ": the transparent colour comes from here";
        std::set<tk::TColor> used;
        int olive = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                used.insert(g.ColorAt(x, y));
                olive += g.ColorAt(x, y) == kOlive;
            }
        // Comparing whole sets fails on an extra colour as well as on one that is never used.
        EXPECT_EQ(used, c.Colours) << c.Name;
        EXPECT_GE(olive, 20) << c.Name << ": an olive ground around the picture";
    }
}

TEST(Glyphs, JaggedVHasItsPointAtTheBottomCentreAndArmsInTheTopCorners)
{
    const tk::TBmpImage v = tk::ReadBmp(*tk::FindResource("GLYPH_BLIC", "BITMAP"));
    EXPECT_EQ(v.ColorAt(0, 0), kBlack);
    EXPECT_EQ(v.ColorAt(15, 0), kBlack);
    EXPECT_EQ(v.ColorAt(7, 0), kOlive);
    // Rows are scanned downwards, so the last black pixel found leaves the largest row number
    // here; -1 means there was none.
    int lowest = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (v.ColorAt(x, y) == kBlack)
                lowest = y;
    EXPECT_GE(lowest, 13);
    EXPECT_TRUE(v.ColorAt(7, lowest) == kBlack || v.ColorAt(8, lowest) == kBlack);
    // Every black pixel is fenced off from the olive ground by white.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (v.ColorAt(x, y) != kOlive)
                continue;
            // Visits the 3 by 3 block around an olive pixel, so black touching it only diagonally
            // fails too.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Olive pixels on the border have fewer neighbours; those outside the image
                    // are skipped.
                    if (x + dx >= 0 && x + dx < 16 && y + dy >= 0 && y + dy < 16) {
                        EXPECT_NE(v.ColorAt(x + dx, y + dy), kBlack) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(Icon, BlackPanelCreamScaleSilverDomeAndARodLeavingTheTopRight)
{
    const tk::TIconImage icon = tk::LoadIconResource("MAINICON");
    constexpr std::uint32_t kOpaqueBlack = 0xFF000000, kOpaqueSilver = 0xFFC0C0C0, kCream = 0xFFFFFFE8;
    std::set<std::uint32_t> opaque;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t p = icon.PixelAt(x, y);
            // The top byte is alpha. A transparent pixel must be zero throughout, with no colour
            // left beneath it.
            if (p >> 24) {
                opaque.insert(p);
            } else {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
            // Columns 8 to 23 must be opaque in all 32 rows, whatever their colour.
            if (x >= 8 && x <= 23) {
                EXPECT_NE(p >> 24, 0u) << "panel " << x << "," << y;
            }
        }
    // All three values have alpha 0xFF, so this also rules out half-transparent pixels.
    EXPECT_EQ(opaque, (std::set<std::uint32_t>{kOpaqueBlack, kOpaqueSilver, kCream}));
    for (int y = 0; y <= 10; ++y) {
        EXPECT_EQ(icon.PixelAt(14, y), kCream) << y;
        EXPECT_EQ(icon.PixelAt(17, y), kCream) << y;
    }
    for (int y : {2, 8, 14, 20})
        EXPECT_EQ(icon.PixelAt(12, y), kCream) << "left mark " << y;
    EXPECT_EQ(icon.PixelAt(19, 5), kCream) << "right mark";
    EXPECT_EQ(icon.PixelAt(15, 30), kOpaqueSilver) << "dome";
    EXPECT_EQ(icon.PixelAt(0, 0) >> 24, 0u) << "transparent ground";
    // The rod leaves the panel towards the top right corner.
    int outside = 0;
    // The dome is silver as well, so the count is limited to the top twelve rows right of the
    // panel, where silver shows that the rod reaches past column 23.
    for (int y = 0; y < 12; ++y)
        for (int x = 24; x < 32; ++x)
            outside += icon.PixelAt(x, y) == kOpaqueSilver;
    EXPECT_GE(outside, 4);
}
