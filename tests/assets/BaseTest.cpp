// The base picture: a dome in black, grey, silver and white only.

#include <gtest/gtest.h>

#include <set>

#include "toolkit/formats/BmpReader.h"
#include "toolkit/resources/Resources.h"

namespace {

// Decodes the base bitmap afresh for each test and checks its colours, outline, light edge and
// grey band pixel by pixel. Most checks rest on Run, which counts equal pixels from a starting
// point in a given direction; counting black inwards from a border finds where the dome begins.
// Row 0 is the top of the picture.
constexpr tk::TColor kBlack = 0x000000, kGrey = 0x808080, kSilver = 0xC0C0C0, kWhite = 0xFFFFFF;

class Base : public ::testing::Test {
protected:
    void SetUp() override { FImage = tk::ReadBmp(*tk::FindResource("PODSTAVKA", "BITMAP")); }
    tk::TColor At(int x, int y) const { return FImage.ColorAt(x, y); }
    // The length of the run of colour c that starts at (x, y) going in direction (dx, dy).
    int Run(int x, int y, int dx, int dy, tk::TColor c) const
    {
        int n = 0;
        // The bounds are tested before At reads the pixel, so a run ends at the border. A start
        // outside the image or on another colour gives 0.
        while (x >= 0 && y >= 0 && x < FImage.Width && y < FImage.Height && At(x, y) == c) {
            ++n;
            x += dx;
            y += dy;
        }
        return n;
    }
    tk::TBmpImage FImage;
};

}  // namespace

TEST_F(Base, OnlyBlackGreySilverAndWhiteOccur)
{
    // The loops use fixed sizes, so a wrong size must end the test before they read pixels.
    ASSERT_EQ(FImage.Width, 113);
    ASSERT_EQ(FImage.Height, 46);
    std::set<tk::TColor> used;
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 113; ++x)
            used.insert(At(x, y));
    EXPECT_EQ(used, (std::set<tk::TColor>{kBlack, kGrey, kSilver, kWhite}));
}

TEST_F(Base, DomeTouchesTheTopInTheMiddleAndFillsTheLastSixRows)
{
    for (int x = 0; x < 113; ++x)
        EXPECT_EQ(At(x, 0) != kBlack, x >= 48 && x <= 64) << "x = " << x;
    for (int y = 0; y < 40; ++y)
        EXPECT_TRUE(At(0, y) == kBlack && At(112, y) == kBlack) << "corners black, y = " << y;
    for (int y = 40; y < 46; ++y)
        for (int x = 0; x < 113; ++x)
            EXPECT_NE(At(x, y), kBlack) << x << "," << y;
    // The flanks widen row by row.
    for (int y = 1; y < 40; ++y)
        EXPECT_LE(Run(0, y, 1, 0, kBlack), Run(0, y - 1, 1, 0, kBlack)) << "y = " << y;
}

TEST_F(Base, LightEdgeIsWhiteOnTheLeftAndTopAndSilverOnTheRightFlank)
{
    for (int y = 3; y < 40; ++y) {
        // The count of black pixels from column 0 is also the column of the first dome pixel.
        const int left = Run(0, y, 1, 0, kBlack);
        EXPECT_EQ(At(left, y), kWhite) << "left flank, y = " << y;
    }
    for (int x = 40; x <= 72; ++x) {
        const int top = Run(x, 0, 0, 1, kBlack);
        EXPECT_EQ(At(x, top), kWhite) << "top, x = " << x;
    }
    for (int y = 25; y < 40; ++y) {
        // Counting leftwards from column 112, a run of 10 black pixels puts the edge at column
        // 102.
        const int right = 112 - Run(112, y, -1, 0, kBlack);
        EXPECT_EQ(At(right, y), kSilver) << "right flank, y = " << y;
    }
}

TEST_F(Base, GreyBandTenToTwelveWideFollowsTheOutlineAroundASilverFace)
{
    // Each probe starts on the dome itself: row 0 is not black at x = 56, and row 44 lies in the
    // full-width rows.
    struct TProbe {
        const char* Where;
        int X, Y, Dx, Dy;
    };
    // From the outside inwards: the light edge, then the band, then the silver face.
    for (const TProbe& p :
         {TProbe{"top", 56, 0, 0, 1}, TProbe{"left", 0, 44, 1, 0}, TProbe{"right", 112, 44, -1, 0}}) {
        int x = p.X, y = p.Y, edge = 0;
        // Gives up after three steps, so an edge without grey behind it leaves edge at 3 and fails
        // the upper limit of 2.
        while (At(x, y) != kGrey && edge < 3) {
            x += p.Dx;
            y += p.Dy;
            ++edge;
        }
        EXPECT_GE(edge, 1) << p.Where;
        EXPECT_LE(edge, 2) << p.Where;
        const int band = Run(x, y, p.Dx, p.Dy, kGrey);
        EXPECT_GE(band, 10) << p.Where;
        EXPECT_LE(band, 12) << p.Where;
        // Looks at the first pixel past the band: from y = 1, a band of 10 covers rows 1 to 10 and
        // this reads row 11.
        EXPECT_EQ(At(x + band * p.Dx, y + band * p.Dy), kSilver) << p.Where;
    }
}
