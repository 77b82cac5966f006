/*
 * Checks what the drawing calls put on a bitmap: lines, filled and framed rectangles, polygons,
 * copied pictures and text. A test sets the pen, brush or font of a canvas, draws, and compares
 * the bitmap with rows of text, a list of inked pixels or single pixels; the pen position carries
 * over from one line call to the next. Small exact pictures pin the edge rules, and coordinates at
 * the ends of the 32-bit range show that clipping does not overflow. The last test logs calls in a
 * canvas subclass to pin which of them a polygon makes.
 */
#include "toolkit/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/toolkit/graphics/GraphicsTestHelpers.h"
#include "toolkit/graphics/Bitmap.h"

namespace tk {
namespace {

using test::IndexPicture;
using test::InkedPixels;
using test::MakeBitmap;
using test::TPixels;
using Picture = std::vector<std::string>;

// ---- Lines -------------------------------------------------------------------------------------

struct TLineCase {
    const char* Name;
    TPoint From;
    TPoint To;
    // Written in the order of drawing; the test sorts it before comparing.
    TPixels Expected;
};

class CanvasLine : public testing::TestWithParam<TLineCase> {};

TEST_P(CanvasLine, IncludesTheStartExcludesTheEnd)
{
    const TLineCase& c = GetParam();
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 8, 8);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.SetPenColor(clWhite);
    canvas.MoveTo(c.From.x, c.From.y);
    canvas.LineTo(c.To.x, c.To.y);
    TPixels expected = c.Expected;
    // InkedPixels lists pixels row by row and from left to right within a row. Comparing (y, x)
    // instead of (x, y) gives the same order, so the direction of drawing does not matter to the
    // check.
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(InkedPixels(bitmap), expected);
    // The pen moves to the end point even if the line was clipped, drew nothing or has no length.
    EXPECT_EQ(canvas.GetPenPos(), c.To);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, CanvasLine,
    testing::Values(
        TLineCase{"Right", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        TLineCase{"Left", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        TLineCase{"Up", {2, 6}, {2, 2}, {{2, 6}, {2, 5}, {2, 4}, {2, 3}}},
        TLineCase{"Diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        TLineCase{"Shallow", {0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        TLineCase{"Steep", {0, 0}, {2, 6}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
        TLineCase{"ShallowBackwards", {6, 2}, {0, 0}, {{6, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 0}}},
        TLineCase{"SteepUpLeft", {3, 7}, {1, 1}, {{3, 7}, {3, 6}, {2, 5}, {2, 4}, {2, 3}, {1, 2}}},
        // Midway between two rows the pixel stays on the start's side.
        TLineCase{"TieKeepsToTheStart", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        TLineCase{"ZeroLength", {3, 3}, {3, 3}, {}}, TLineCase{"SingleStep", {3, 3}, {4, 4}, {{3, 3}}},
        TLineCase{"StartsOutside", {-3, 2}, {3, 2}, {{0, 2}, {1, 2}, {2, 2}}},
        TLineCase{"EndsOutside", {5, 6}, {9, 6}, {{5, 6}, {6, 6}, {7, 6}}},
        TLineCase{"PassesOutside", {-2, -1}, {10, -1}, {}},
        TLineCase{"WholeRangeDiagonal",
                  {INT32_MIN, INT32_MIN},
                  {INT32_MAX, INT32_MAX},
                  {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        TLineCase{"WholeRangeRow",
                  {INT32_MAX, 3},
                  {INT32_MIN, 3},
                  {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
        // Rises 8 rows over 2e9 columns: exactly row 4 where it crosses the bitmap.
        TLineCase{"FarShallow",
                  {-1000000000, 0},
                  {1000000000, 8},
                  {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        TLineCase{"FarSteep",
                  {5, INT32_MAX},
                  {5, INT32_MIN},
                  {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}}),
    [](const testing::TestParamInfo<TLineCase>& testInfo) { return std::string(testInfo.param.Name); });

// Every line between two points of a grid reaching past the bitmap on all sides, against the
// rule written out pixel by pixel: step i of n along the major axis lies i * minor / n pixels
// off along the minor axis, rounded to the nearest, a tie towards the start.
TEST(CanvasLines, EveryLineOfAGridFollowsTheRoundingRule)
{
    constexpr std::int32_t Size = 6;
    const auto reference = [](TPoint a, TPoint b) {
        TPixels pixels;
        const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
        // The longer side sets the number of steps. A line of no length gives 0, so the loop and
        // its divisions are skipped.
        const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
        for (std::int64_t i = 0; i < n; ++i) {
            // The nearest whole number to i * d / n, a tie towards 0 (the start).
            const auto along = [&](std::int64_t d) {
                const std::int64_t twice = 2 * i * std::abs(d);
                // Adding n - 1 rather than n before dividing by 2 * n rounds an exact half down.
                // With d = 1 and n = 4, step 2 gives (4 + 3) / 8 = 0 and step 3 gives (6 + 3) / 8
                // = 1.
                const std::int64_t rounded = (twice + n - 1) / (2 * n);
                // The sign is put back after rounding, so a tie goes towards the start whichever
                // way the line runs.
                return d < 0 ? -rounded : rounded;
            };
            // The axis of length n moves one pixel a step without rounding; on a true diagonal
            // both axes do.
            const std::int64_t x = a.x + (std::abs(dx) == n ? (dx < 0 ? -i : i) : along(dx));
            const std::int64_t y = a.y + (std::abs(dy) == n ? (dy < 0 ? -i : i) : along(dy));
            if (x >= 0 && x < Size && y >= 0 && y < Size)
                pixels.emplace_back(std::int32_t(x), std::int32_t(y));
        }
        std::sort(pixels.begin(), pixels.end(),
                  [](auto p, auto q) { return std::pair(p.second, p.first) < std::pair(q.second, q.first); });
        return pixels;
    };
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf32bit}) {
        // Starts cover the bitmap and a border of 3 pixels, while ends reach further in coarser
        // steps: 12 * 12 starts and 12 * 8 ends make 13,824 lines in each format.
        for (std::int32_t x0 = -3; x0 < Size + 3; ++x0)
            for (std::int32_t y0 = -3; y0 < Size + 3; ++y0)
                for (std::int32_t x1 = -9; x1 < Size + 9; x1 += 2)
                    for (std::int32_t y1 = -8; y1 < Size + 9; y1 += 3) {
                        TBitmap bitmap = MakeBitmap(format, Size, Size);
                        TCanvas& canvas = *bitmap.GetCanvas();
                        canvas.SetPenColor(clWhite);
                        canvas.MoveTo(x0, y0);
                        canvas.LineTo(x1, y1);
                        TPixels inked;
                        for (std::int32_t y = 0; y < Size; ++y)
                            for (std::int32_t x = 0; x < Size; ++x)
                                if (bitmap.GetPixel(x, y) != clBlack)
                                    inked.emplace_back(x, y);
                        ASSERT_EQ(inked, reference({x0, y0}, {x1, y1}))
                            << "format " << int(format) << ": (" << x0 << ", " << y0 << ") to (" << x1 << ", "
                            << y1 << ")";
                    }
    }
}

// The first line leaves out (5, 1), and the second, which starts there without a MoveTo, draws it
// in blue. If lines drew both ends the corner would be painted twice; if they drew neither it
// would be missing.
TEST(CanvasLines, ConnectedSegmentsDrawEachCornerOnce)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 8, 8);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.SetPenColor(clRed);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.SetPenColor(clBlue);
    canvas.LineTo(5, 4);
    EXPECT_EQ(IndexPicture(bitmap), (Picture{
                                        "........",
                                        ".9999C..",
                                        ".....C..",
                                        ".....C..",
                                        "........",
                                        "........",
                                        "........",
                                        "........",
                                    }));
    EXPECT_EQ(canvas.GetPenPos(), (TPoint{5, 4}));
}

TEST(CanvasLines, DrawOnEveryFormat)
{
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf32bit}) {
        TBitmap bitmap = MakeBitmap(format, 12, 3);
        TCanvas& canvas = *bitmap.GetCanvas();
        canvas.SetPenColor(clWhite);
        canvas.MoveTo(0, 1);
        canvas.LineTo(11, 1);
        for (std::int32_t x = 0; x < 12; ++x) {
            EXPECT_EQ(bitmap.GetPixel(x, 1), x < 11 ? clWhite : clBlack) << x;
            EXPECT_EQ(bitmap.GetPixel(x, 0), clBlack);
        }
    }
}

// ---- Colours -----------------------------------------------------------------------------------

TEST(CanvasColours, KeptAsGivenAndReducedWhenDrawn)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 4, 1);
    TCanvas& canvas = *bitmap.GetCanvas();
    EXPECT_EQ(canvas.GetPenColor(), clBlack);  // a new canvas draws with a black pen
    // The canvas returns both colours as they were set, and only drawing reduces them: the fill
    // gives index 7 and the line index 0, which shows as dots at x = 1 and x = 2.
    canvas.SetPenColor(0x404040);
    canvas.SetBrushColor(clBtnShadow);
    EXPECT_EQ(canvas.GetPenColor(), TColor(0x404040));
    EXPECT_EQ(canvas.GetBrushColor(), clBtnShadow);

    canvas.FillRect(TRect{0, 0, 4, 1});
    EXPECT_EQ(IndexPicture(bitmap), (Picture{"7777"}));
    canvas.MoveTo(1, 0);
    canvas.LineTo(3, 0);
    EXPECT_EQ(IndexPicture(bitmap), (Picture{"7..7"}));
}

TEST(CanvasColours, ThirtyTwoBitTargetsKeepTheExactColour)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf32bit, 2, 1);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.SetBrushColor(0x404040);
    canvas.FillRect(TRect{0, 0, 1, 1});
    canvas.SetBrushColor(clBtnHighlight);
    canvas.FillRect(TRect{1, 0, 2, 1});
    EXPECT_EQ(bitmap.GetPixel(0, 0), TColor(0x404040));
    EXPECT_EQ(bitmap.GetPixel(1, 0), clWhite);
}

// ---- Rectangles --------------------------------------------------------------------------------

struct TFillCase {
    const char* Name;
    TRect Rect;
    Picture Expected;
};

class CanvasFillRect : public testing::TestWithParam<TFillCase> {};

TEST_P(CanvasFillRect, FillsExcludingRightAndBottomClipped)
{
    // 4-bit at an odd width, so part bytes at both ends of a row are exercised.
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 7, 4);
    bitmap.GetCanvas()->SetBrushColor(clRed);
    bitmap.GetCanvas()->FillRect(GetParam().Rect);
    EXPECT_EQ(IndexPicture(bitmap), GetParam().Expected);
}

// Two pixels share a byte, so a left edge at 1 begins in the low half of byte 0, while Everything
// ends in the high half of byte 3. Its width, INT32_MAX - INT32_MIN, does not fit a signed 32-bit
// number, so the rectangle has to be clipped before it is measured. Inverted counts as empty and
// is not turned round.
INSTANTIATE_TEST_SUITE_P(
    Rects, CanvasFillRect,
    testing::Values(TFillCase{"Inside", {1, 1, 4, 3}, {".......", ".999...", ".999...", "......."}},
                    TFillCase{"OddEdges", {1, 0, 6, 1}, {".99999.", ".......", ".......", "......."}},
                    TFillCase{"EvenEdges", {2, 3, 6, 4}, {".......", ".......", ".......", "..9999."}},
                    TFillCase{"OverTopLeft", {-5, -5, 2, 1}, {"99.....", ".......", ".......", "......."}},
                    TFillCase{
                        "OverBottomRight", {5, 2, 50, 50}, {".......", ".......", ".....99", ".....99"}},
                    TFillCase{"Everything",
                              {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                              {"9999999", "9999999", "9999999", "9999999"}},
                    TFillCase{"Inverted", {4, 3, 1, 1}, {".......", ".......", ".......", "......."}},
                    TFillCase{"Outside", {7, 0, 9, 4}, {".......", ".......", ".......", "......."}}),
    [](const testing::TestParamInfo<TFillCase>& testInfo) { return std::string(testInfo.param.Name); });

// Pixels 3 to 7 are the low five bits of byte 0, pixels 8 to 31 are the whole bytes 1 to 3, and
// pixels 32 to 36 are the high five bits of byte 4. Both part bytes must keep their other three
// bits.
TEST(CanvasFillRect, OneBitRowsFillWholeAndPartBytes)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf1bit, 40, 1);
    bitmap.GetCanvas()->SetBrushColor(clWhite);
    bitmap.GetCanvas()->FillRect(TRect{3, 0, 37, 1});
    for (std::int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(bitmap.GetPixelIndex(x, 0), x >= 3 && x < 37 ? 1 : 0) << x;
}

TEST(CanvasFrameRect, OutlinesWithThePenExcludingRightAndBottom)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 8, 6);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.SetPenColor(clLime);
    canvas.SetBrushColor(clRed);
    // Covers columns 1 to 5 and rows 1 to 4. The red brush must not show: only the border is
    // drawn, and the inside keeps its ground.
    canvas.FrameRect(TRect{1, 1, 6, 5});
    canvas.FrameRect(TRect{7, 0, 8, 1});  // a single pixel
    canvas.FrameRect(TRect{0, 5, 0, 6});  // empty
    EXPECT_EQ(IndexPicture(bitmap), (Picture{
                                        ".......A",
                                        ".AAAAA..",
                                        ".A...A..",
                                        ".A...A..",
                                        ".AAAAA..",
                                        "........",
                                    }));
}

// ---- Polygons ----------------------------------------------------------------------------------

class CanvasPolygon : public testing::Test {
protected:
    CanvasPolygon() : Bitmap(MakeBitmap(TPixelFormat::pf4bit, 16, 16)), Canvas(*Bitmap.GetCanvas())
    {
        Canvas.SetBrushColor(clRed);  // 9
        Canvas.SetPenColor(clWhite);  // F
    }
    void Draw(std::initializer_list<TPoint> points)
    {
        const std::vector<TPoint> copy(points);
        Canvas.Polygon(copy);
    }

    // Must stay declared before Canvas, which the constructor binds to the canvas of this bitmap;
    // members are initialised in the order of their declaration.
    TBitmap Bitmap;
    TCanvas& Canvas;
};

TEST_F(CanvasPolygon, SquareIsFilledThenOutlined)
{
    Canvas.MoveTo(15, 15);
    // The fill covers pixels 2 to 5 each way, and the pen then goes over all four sides, including
    // row 6 and column 6. What remains of the fill is the 3 x 3 block from 3 to 5.
    Draw({{2, 2}, {6, 2}, {6, 6}, {2, 6}});
    const Picture picture = IndexPicture(Bitmap);
    const Picture expected = {
        "................", "................", "..FFFFF.........", "..F999F.........",
        "..F999F.........", "..F999F.........", "..FFFFF.........", "................",
    };
    EXPECT_EQ(Picture(picture.begin(), picture.begin() + 8), expected);
    // The polygon leaves the current point where it was.
    EXPECT_EQ(Canvas.GetPenPos(), (TPoint{15, 15}));
}

TEST_F(CanvasPolygon, FillTakesPixelsWhoseCentreIsInside)
{
    // Pen and brush alike. Under the diagonal x + y = 8 the pixels with x + y <= 6 have their
    // centre inside; those with x + y = 7 have it on the edge and stay out, so a gap shows
    // between the fill and the outline's diagonal.
    Canvas.SetPenColor(clRed);
    // In row 1 the brush takes x = 0 to 5, as 5 + 1 = 6. The centre of x = 6 is exactly on the
    // edge and stays out, and the pen's diagonal passes at x = 7, which gives 999999.9 for the
    // row.
    Draw({{0, 0}, {8, 0}, {0, 8}});
    const Picture picture = IndexPicture(Bitmap);
    const Picture expected = {
        "999999999.......", "999999.9........", "99999.9.........", "9999.9..........", "999.9...........",
        "99.9............", "9.9.............", "99..............", "9...............", "................",
    };
    EXPECT_EQ(Picture(picture.begin(), picture.begin() + 10), expected);
}

TEST_F(CanvasPolygon, AlternateRuleLeavesDoublyCoveredAreasEmpty)
{
    // The outline runs round the square (6..10, 6..10) twice in the same sense, so the
    // alternate rule leaves it unfilled while its neighbours are filled.
    Canvas.SetPenColor(clBlack);
    // From the centre of (8, 8) a ray to the right crosses the sides at x = 10 and x = 14, an even
    // count, so the point is outside. From (4, 4) it crosses only the side at x = 10, so that
    // point is inside. The pen is black like the ground, so only the fill shows.
    Draw({{2, 2}, {10, 2}, {10, 10}, {6, 10}, {6, 6}, {14, 6}, {14, 14}, {2, 14}});
    const TPoint filled[] = {{4, 4}, {8, 4}, {12, 12}, {4, 12}, {8, 12}, {12, 8}};
    const TPoint empty[] = {{7, 7}, {8, 8}, {9, 9}, {12, 4}, {1, 1}, {15, 15}};
    for (const TPoint p : filled)
        EXPECT_EQ(Bitmap.GetPixelIndex(p.x, p.y), 9) << p.x << "," << p.y;
    for (const TPoint p : empty)
        EXPECT_EQ(Bitmap.GetPixelIndex(p.x, p.y), 0) << p.x << "," << p.y;
}

TEST_F(CanvasPolygon, DegenerateShapesDrawOnlyTheirOutline)
{
    Draw({});
    Draw({{3, 3}});
    EXPECT_TRUE(InkedPixels(Bitmap).empty());
    Draw({{1, 1}, {4, 1}});          // there and back: a line including both ends
    Draw({{1, 3}, {3, 3}, {5, 3}});  // collinear
    // Each side leaves out its own end, but the next one starts there. In row 3 the closing side
    // from 5 back to 1 draws x = 5, which the side from 3 to 5 left out.
    EXPECT_EQ(InkedPixels(Bitmap),
              (TPixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}));
}

TEST_F(CanvasPolygon, HugeCoordinatesAreClippedNotOverflowed)
{
    // Corners at the ends of the coordinate range: the whole bitmap is inside, no outline shows.
    Draw({{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}});
    for (const std::string& row : IndexPicture(Bitmap))
        EXPECT_EQ(row, std::string(16, '9'));

    // Far off the bitmap, nothing changes; across it at a slant, only in-bitmap pixels change.
    Canvas.SetBrushColor(clBlack);
    Canvas.SetPenColor(clBlack);
    Draw({{INT32_MAX, INT32_MAX}, {INT32_MAX - 5, INT32_MAX}, {INT32_MAX, INT32_MAX - 7}});
    // Rows 0 to 7 come from the fill, whose lower edge at 8 leaves out the centres of row 8. Row 8
    // itself is drawn by the outline, and together they make y <= 8.
    Draw({{-2000000000, -1}, {2000000000, -1}, {2000000000, 8}, {-2000000000, 8}});
    const Picture picture = IndexPicture(Bitmap);
    for (std::int32_t y = 0; y < 16; ++y)
        EXPECT_EQ(picture[y], std::string(16, y <= 8 ? '.' : '9')) << y;
}

TEST_F(CanvasPolygon, RodOfTheReferenceFrameStaysInsideItsBitmap)
{
    // The rod of the painter's reference frame reaches one row below the bitmap.
    TBitmap frame = MakeBitmap(TPixelFormat::pf4bit, 126, 411);
    TCanvas& canvas = *frame.GetCanvas();
    canvas.SetBrushColor(clGray);
    canvas.SetPenColor(clBlack);
    // The rows run from 0 to 410, so the corner at y = 411 is outside, and the two sides that meet
    // there have to be clipped without shifting the pixels that remain.
    const TPoint rod[] = {{69, 3}, {81, 3}, {69, 411}, {56, 410}};
    canvas.Polygon(rod);
    EXPECT_EQ(frame.GetPixelIndex(69, 3), 0);    // outline corner
    EXPECT_EQ(frame.GetPixelIndex(70, 4), 7);    // inside near the top
    EXPECT_EQ(frame.GetPixelIndex(64, 400), 7);  // inside near the foot
    EXPECT_EQ(frame.GetPixelIndex(56, 410), 0);  // outline corner on the last row
    EXPECT_EQ(frame.GetPixelIndex(82, 3), 0);    // ground
}

// ---- Copying pictures --------------------------------------------------------------------------

class CanvasDraw : public testing::Test {
protected:
    // A 3 x 2 source with a black ground and three coloured pixels.
    static TBitmap Source(TPixelFormat format)
    {
        // In 4 bits the two rows read F.8 and .7. as indices, which is the pattern to look for in
        // the expected pictures.
        TBitmap source = MakeBitmap(format, 3, 2);
        source.SetPixel(0, 0, clWhite);
        source.SetPixel(2, 0, clSilver);
        source.SetPixel(1, 1, clGray);
        return source;
    }
    static TBitmap Target(TPixelFormat format, std::int32_t width = 8, std::int32_t height = 3)
    {
        TBitmap target = MakeBitmap(format, width, height);
        // Red is in none of the source's pixels, so even a copied black one shows against it.
        target.GetCanvas()->SetBrushColor(clRed);
        target.GetCanvas()->FillRect(TRect{0, 0, width, height});
        return target;
    }
};

TEST_F(CanvasDraw, OpaqueCopyAtEvenAndOddPositions)
{
    // At x = 2 the bytes of source and target line up. At x = 3 each source byte falls across two
    // target bytes, so its halves have to be shifted while the red beside them stays.
    for (std::int32_t x : {2, 3}) {
        TBitmap target = Target(TPixelFormat::pf4bit);
        target.GetCanvas()->Draw(x, 1, Source(TPixelFormat::pf4bit));
        const Picture expected = x == 2 ? Picture{"99999999", "99F.8999", "99.7.999"}
                                        : Picture{"99999999", "999F.899", "999.7.99"};
        EXPECT_EQ(IndexPicture(target), expected) << x;
    }
}

TEST_F(CanvasDraw, TransparentCopyLeavesTheTransparentColourOut)
{
    TBitmap source = Source(TPixelFormat::pf4bit);
    source.SetTransparentColor(clBlack);
    source.SetTransparent(true);
    TBitmap target = Target(TPixelFormat::pf4bit);
    // Only three pixels arrive: F at x = 3 and 8 at x = 5 in row 0, and 7 at x = 4 in row 1. The
    // black ones leave the red alone.
    target.GetCanvas()->Draw(3, 0, source);
    EXPECT_EQ(IndexPicture(target), (Picture{"999F9899", "99997999", "99999999"}));

    // The colour alone does nothing while the switch is off.
    source.SetTransparent(false);
    source.SetTransparentColor(clWhite);
    // With the switch off white is drawn although it is the transparent colour, and black
    // overwrites the red at x = 1.
    target.GetCanvas()->Draw(0, 0, source);
    EXPECT_EQ(IndexPicture(target)[0], "F.8F9899");
}

TEST_F(CanvasDraw, ClipsAtEverySide)
{
    TBitmap target = Target(TPixelFormat::pf4bit, 4, 2);
    // Only the lower right of the source lands on the target: its grey at (1, 1) goes to (0, 0)
    // and its black at (2, 1) to (1, 0).
    target.GetCanvas()->Draw(-1, -1, Source(TPixelFormat::pf4bit));
    target.GetCanvas()->Draw(3, 1, Source(TPixelFormat::pf4bit));
    // The right edge would be INT32_MAX + 3, past 32 bits, so clipping cannot simply add the width
    // to the position in that type.
    target.GetCanvas()->Draw(INT32_MAX, INT32_MIN, Source(TPixelFormat::pf4bit));
    target.GetCanvas()->Draw(INT32_MIN, 0, Source(TPixelFormat::pf4bit));
    EXPECT_EQ(IndexPicture(target), (Picture{"7.99", "999F"}));
}

struct TFormatPair {
    TPixelFormat Source;
    TPixelFormat Target;
};

class CanvasDrawFormats : public testing::TestWithParam<TFormatPair> {};

TEST_P(CanvasDrawFormats, ColoursArriveReducedToTheTarget)
{
    const TFormatPair pair = GetParam();
    TBitmap source = MakeBitmap(pair.Source, 4, 1);
    source.SetPixel(0, 0, clWhite);
    source.SetPixel(1, 0, 0x404040);  // black except in 32 bits
    source.SetPixel(2, 0, clSilver);  // white in 1 bit
    source.SetPixel(3, 0, clNavy);    // black in 1 bit
    TBitmap target = MakeBitmap(pair.Target, 5, 1);
    target.GetCanvas()->SetBrushColor(clYellow);
    target.GetCanvas()->FillRect(TRect{0, 0, 5, 1});
    target.GetCanvas()->Draw(1, 0, source);

    // The expected row is built by reading each source colour and writing it with SetPixel, so
    // Draw has to reduce colours just as single writes do, for each pair of formats. The source
    // has already reduced its colours once: silver read from a 1-bit source is white.
    TBitmap expected = MakeBitmap(pair.Target, 5, 1);
    expected.SetPixel(0, 0, clYellow);
    for (std::int32_t x = 0; x < 4; ++x)
        expected.SetPixel(x + 1, 0, source.GetPixel(x, 0));
    for (std::int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(target.GetPixel(x, 0), expected.GetPixel(x, 0)) << x;
}

INSTANTIATE_TEST_SUITE_P(AllPairs, CanvasDrawFormats,
                         testing::Values(TFormatPair{TPixelFormat::pf1bit, TPixelFormat::pf1bit},
                                         TFormatPair{TPixelFormat::pf1bit, TPixelFormat::pf4bit},
                                         TFormatPair{TPixelFormat::pf1bit, TPixelFormat::pf32bit},
                                         TFormatPair{TPixelFormat::pf4bit, TPixelFormat::pf1bit},
                                         TFormatPair{TPixelFormat::pf4bit, TPixelFormat::pf4bit},
                                         TFormatPair{TPixelFormat::pf4bit, TPixelFormat::pf32bit},
                                         TFormatPair{TPixelFormat::pf32bit, TPixelFormat::pf1bit},
                                         TFormatPair{TPixelFormat::pf32bit, TPixelFormat::pf4bit},
                                         TFormatPair{TPixelFormat::pf32bit, TPixelFormat::pf32bit}));

TEST_F(CanvasDraw, SourcePaletteIsTranslatedIntoTheTargets)
{
    // A base-like picture whose palette has silver and grey swapped.
    TBitmap source = MakeBitmap(TPixelFormat::pf4bit, 2, 1);
    std::array<TColor, 16> palette = StandardPalette;
    // The same index now means a different colour in source and target, so copying indices as they
    // are would give 9978. Going through the colours turns the source's 7, silver, into the
    // target's 8.
    std::swap(palette[7], palette[8]);
    source.SetPalette(palette);
    source.SetPixelIndex(0, 0, 7);  // silver
    source.SetPixelIndex(1, 0, 8);  // grey
    TBitmap target = Target(TPixelFormat::pf4bit, 4, 1);
    target.GetCanvas()->Draw(2, 0, source);
    EXPECT_EQ(IndexPicture(target), (Picture{"9987"}));
}

TEST_F(CanvasDraw, ThirtyTwoBitSourceWithTransparentColour)
{
    TBitmap source = Source(TPixelFormat::pf32bit);
    source.SetPixel(1, 0, 0x123456);
    source.SetTransparentColor(0x123456);
    source.SetTransparent(true);
    TBitmap target = Target(TPixelFormat::pf32bit, 3, 1);
    target.GetCanvas()->Draw(0, 0, source);
    EXPECT_EQ(target.GetPixel(0, 0), clWhite);
    EXPECT_EQ(target.GetPixel(1, 0), clRed);
    EXPECT_EQ(target.GetPixel(2, 0), clSilver);
}

TEST_F(CanvasDraw, SameBitmapCopiesWhatWasThereBefore)
{
    TBitmap target = MakeBitmap(TPixelFormat::pf4bit, 6, 1);
    for (std::int32_t x = 0; x < 6; ++x)
        target.SetPixelIndex(x, 0, std::uint8_t(x + 1));
    // Source and target are the same row, one pixel apart. Copying in place from left to right
    // would carry the 1 along and give 111111, so the old pixels have to be read before they are
    // overwritten.
    target.GetCanvas()->Draw(1, 0, target);
    EXPECT_EQ(IndexPicture(target), (Picture{"112345"}));
}

TEST_F(CanvasDraw, DrawingFromASharedCopyWritesOnlyTheTarget)
{
    TBitmap target = Target(TPixelFormat::pf4bit, 4, 1);
    const TBitmap snapshot = target;
    target.GetCanvas()->Draw(1, 0, Source(TPixelFormat::pf4bit));
    EXPECT_EQ(IndexPicture(snapshot), (Picture{"9999"}));
    EXPECT_EQ(IndexPicture(target), (Picture{"9F.8"}));
}

// ---- Text --------------------------------------------------------------------------------------

TEST(CanvasText, DrawsInTheFontColourOnATransparentGround)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 40, 16);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.SetBrushColor(clBlue);
    canvas.FillRect(TRect{0, 0, 40, 16});
    canvas.Font().Color = clWhite;
    canvas.TextOut(2, 1, "Stop");
    std::int32_t white = 0;
    std::int32_t top = 16;
    std::int32_t bottom = -1;
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            const std::uint8_t index = bitmap.GetPixelIndex(x, y);
            ASSERT_TRUE(index == 15 || index == 12) << x << "," << y;
            if (index == 15) {
                ++white;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Needed besides the two checks below: with no ink at all top would stay 16 and bottom -1, and
    // both of them would pass.
    EXPECT_GT(white, 20);
    // 'S' and 't' stand on the baseline; 'p' descends below it. All within the line's 13 rows.
    EXPECT_GE(top, 1);
    EXPECT_LT(bottom, 1 + 13);
}

TEST(CanvasText, BoldSelectsTheHeavierCut)
{
    auto inkOf = [](bool bold) {
        TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 60, 16);
        bitmap.GetCanvas()->Font().Color = clWhite;
        bitmap.GetCanvas()->Font().Bold = bold;
        bitmap.GetCanvas()->TextOut(0, 0, "Start");
        return InkedPixels(bitmap).size();
    };
    // Whole-number arithmetic, multiplied before it is divided: 41 regular pixels give 41 * 5 / 4
    // = 51, so the bold word would need at least 52.
    EXPECT_GT(inkOf(true), inkOf(false) * 5 / 4);
}

TEST(CanvasText, TextFarOutsideDrawsNothingAndDoesNotOverflow)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 8, 8);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.Font().Color = clWhite;
    // The text would run past INT32_MAX within its first few pixels, so glyph positions cannot be
    // added up in 32 bits.
    canvas.TextOut(INT32_MAX - 3, INT32_MAX - 3, "Start Stop");
    canvas.TextOut(INT32_MIN, INT32_MIN, "Start Stop");
    canvas.TextOut(0, 0, "");
    EXPECT_TRUE(InkedPixels(bitmap).empty());
}

// ---- Recording ---------------------------------------------------------------------------------

// The painter's tests check frames call by call through a canvas like this one.
class TRecordingCanvas : public TCanvas {
public:
    using TCanvas::TCanvas;
    // Logs the arguments as given and then draws through the base class, so the picture and the
    // pen position come out the same as without recording.
    void MoveTo(std::int32_t x, std::int32_t y) override
    {
        Calls.push_back("MoveTo " + std::to_string(x) + "," + std::to_string(y));
        TCanvas::MoveTo(x, y);
    }
    void LineTo(std::int32_t x, std::int32_t y) override
    {
        Calls.push_back("LineTo " + std::to_string(x) + "," + std::to_string(y));
        TCanvas::LineTo(x, y);
    }
    // Logs only the number of corners. The base class has to draw the outline without calling the
    // two overrides above, or each side would add entries of its own.
    void Polygon(std::span<const TPoint> points) override
    {
        Calls.push_back("Polygon " + std::to_string(points.size()));
        TCanvas::Polygon(points);
    }
    std::vector<std::string> Calls;
};

TEST(CanvasRecording, PolygonOutlineDoesNotGoThroughTheRecordedLineCalls)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 8, 8);
    TRecordingCanvas canvas(bitmap);
    TCanvas& base = canvas;
    const TPoint square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    base.Polygon(square);
    base.MoveTo(0, 0);
    base.LineTo(3, 0);
    // An outline drawn through the public line calls would put further MoveTo and LineTo entries
    // right after the first one.
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"Polygon 4", "MoveTo 0,0", "LineTo 3,0"}));
    EXPECT_EQ(bitmap.GetPixelIndex(2, 3), 15);  // the default white brush filled it
}

}  // namespace
}  // namespace tk
