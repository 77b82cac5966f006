/*
 * Checks how a bitmap stores its pixels and who owns them: row padding, bit packing, reduction of
 * colours to a palette, resizing, change stamps and memory shared between copies. A typical test
 * makes a small bitmap, changes it by one route and reads it back, either byte by byte through a
 * scan line or as rows of text with one character for each palette index. The sharing fixture
 * starts with two bitmaps on one block, so its tests can show which calls part them and which do
 * not. Calls that must fail are followed by reads showing that the old state survived.
 */
#include "toolkit/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <utility>

#include "tests/toolkit/graphics/GraphicsTestHelpers.h"
#include "toolkit/core/Exception.h"
#include "toolkit/graphics/Canvas.h"

namespace tk {
namespace {

using test::IndexPicture;
using test::MakeBitmap;

TEST(BitmapFormat, NewBitmapIsEmptyAndThirtyTwoBit)
{
    TBitmap bitmap;
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_TRUE(bitmap.GetPalette().empty());
    EXPECT_EQ(bitmap.ScanLine(0), nullptr);
}

TEST(BitmapFormat, PaletteFormatsStartWithTheStandardColours)
{
    const TBitmap four = MakeBitmap(TPixelFormat::pf4bit, 2, 2);
    ASSERT_EQ(four.GetPalette().size(), 16u);
    EXPECT_TRUE(std::equal(StandardPalette.begin(), StandardPalette.end(), four.GetPalette().begin()));
    EXPECT_EQ(four.GetPixel(1, 1), clBlack);

    const TBitmap one = MakeBitmap(TPixelFormat::pf1bit, 2, 2);
    ASSERT_EQ(one.GetPalette().size(), 2u);
    EXPECT_EQ(one.GetPalette()[0], clBlack);
    EXPECT_EQ(one.GetPalette()[1], clWhite);
}

struct TStrideCase {
    TPixelFormat Format;
    std::int32_t Width;
    std::int32_t Stride;
};

class BitmapStride : public testing::TestWithParam<TStrideCase> {};

// The stride is the row's bits rounded up to 32-bit words. In 4 bits a width of 113 is 452 bits,
// so 15 words or 60 bytes; in 1 bit the step from 32 to 33 pixels takes a second word. Row 2 minus
// row 0 also shows that rows follow each other downwards in memory.
TEST_P(BitmapStride, RowsArePaddedToWholeWords)
{
    const TStrideCase c = GetParam();
    const TBitmap bitmap = MakeBitmap(c.Format, c.Width, 3);
    EXPECT_EQ(bitmap.GetStride(), c.Stride);
    EXPECT_EQ(bitmap.ScanLine(2) - bitmap.ScanLine(0), 2 * c.Stride);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapStride,
    testing::Values(TStrideCase{TPixelFormat::pf1bit, 1, 4}, TStrideCase{TPixelFormat::pf1bit, 32, 4},
                    TStrideCase{TPixelFormat::pf1bit, 33, 8}, TStrideCase{TPixelFormat::pf1bit, 65, 12},
                    TStrideCase{TPixelFormat::pf4bit, 8, 4}, TStrideCase{TPixelFormat::pf4bit, 9, 8},
                    TStrideCase{TPixelFormat::pf4bit, 113, 60}, TStrideCase{TPixelFormat::pf32bit, 3, 12}));

// Pixel 0 takes the high half of byte 0 and pixel 1 the low half, so A and 5 give 0xA5. Pixel 2
// starts byte 1, whose low half is padding and stays 0.
TEST(BitmapPacking, FourBitPixelsAreHighNibbleFirst)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 3, 2);
    bitmap.SetPixelIndex(0, 1, 0xA);
    bitmap.SetPixelIndex(1, 1, 0x5);
    bitmap.SetPixelIndex(2, 1, 0xC);
    const std::uint8_t* row = bitmap.ScanLine(1);
    EXPECT_EQ(row[0], 0xA5);
    EXPECT_EQ(row[1], 0xC0);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 0x00);
    EXPECT_EQ(bitmap.GetPixel(2, 1), clBlue);
}

TEST(BitmapPacking, OneBitPixelsAreMostSignificantBitFirst)
{
    // Ten pixels need a second byte: pixel 9 is the second bit from the top of byte 1, 0x80 >> 1 =
    // 0x40.
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf1bit, 10, 1);
    bitmap.SetPixel(0, 0, clWhite);
    bitmap.SetPixel(9, 0, clWhite);
    const std::uint8_t* row = bitmap.ScanLine(0);
    EXPECT_EQ(row[0], 0x80);
    EXPECT_EQ(row[1], 0x40);
    // The row pointer still holds after this write because no copy shares the block; a write to a
    // shared bitmap would move it to another block.
    bitmap.SetPixel(0, 0, clBlack);
    EXPECT_EQ(row[0], 0x00);
}

TEST(BitmapPacking, ThirtyTwoBitPixelsAreRgbWords)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf32bit, 2, 1);
    bitmap.SetPixel(1, 0, 0x123456);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(bitmap.ScanLine(0))[1], 0x123456u);
    EXPECT_EQ(bitmap.GetPixel(1, 0), TColor(0x123456));
}

struct TNearestCase {
    TColor Color;
    std::uint8_t Standard16;  // index in the 16-colour palette
    std::uint8_t BlackWhite;  // index in the 1-bit palette
};

class BitmapNearest : public testing::TestWithParam<TNearestCase> {};

// The distance is the sum of the squared channel differences. From 0xA0A0A0 grey and silver are
// both 3 * 32 * 32 = 3072 away, so the lower index 7 wins. From 0xFF8080 silver is 63 * 63 + 2 *
// 64 * 64 = 12161 away and grey 127 * 127 = 16129, so 8 wins.
TEST_P(BitmapNearest, ReducesToLeastSquaredDistanceLowerIndexOnTie)
{
    const TNearestCase c = GetParam();
    const TBitmap four = MakeBitmap(TPixelFormat::pf4bit, 1, 1);
    const TBitmap one = MakeBitmap(TPixelFormat::pf1bit, 1, 1);
    EXPECT_EQ(four.NearestIndex(c.Color), c.Standard16);
    EXPECT_EQ(one.NearestIndex(c.Color), c.BlackWhite);

    // Writing a colour has to pick the same index that NearestIndex reports.
    TBitmap written = four;
    written.SetPixel(0, 0, c.Color);
    EXPECT_EQ(written.GetPixelIndex(0, 0), c.Standard16);
}

INSTANTIATE_TEST_SUITE_P(Colours, BitmapNearest,
                         testing::Values(TNearestCase{0x000000, 0, 0},   // black
                                         TNearestCase{0x404040, 0, 0},   // the painter's dark grey
                                         TNearestCase{0x808080, 7, 1},   // grey, nearer white
                                         TNearestCase{0xC0C0C0, 8, 1},   // silver
                                         TNearestCase{0xFFFFFF, 15, 1},  // white
                                         TNearestCase{0xA0A0A0, 7, 1},   // midway grey/silver
                                         TNearestCase{0x7F7F7F, 7, 0},   // nearer black
                                         TNearestCase{0xFF8080, 8, 1},   // nearer silver than red or white
                                         TNearestCase{0x00007F, 4, 0},   // navy
                                         TNearestCase{clBtnShadow, 7, 1}, TNearestCase{cl3DDkShadow, 0, 0}));

TEST(BitmapPixels, OutsideReadsBlackAndIgnoresWrites)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
    bitmap.GetCanvas()->SetBrushColor(clWhite);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
    const std::vector<std::string> before = IndexPicture(bitmap);
    // The first four lie just past each side. At x = 4 a missing range check would not even leave
    // the row's memory: four pixels take 2 bytes and the stride is 4, so the write would land in
    // the padding.
    const std::pair<std::int32_t, std::int32_t> outside[] = {
        {-1, 0}, {4, 0}, {0, -1}, {0, 4}, {INT32_MIN, INT32_MAX}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(bitmap.GetPixel(x, y), clBlack);
        EXPECT_EQ(bitmap.GetPixelIndex(x, y), 0);
        bitmap.SetPixel(x, y, clRed);
        bitmap.SetPixelIndex(x, y, 9);
    }
    EXPECT_EQ(IndexPicture(bitmap), before);
}

TEST(BitmapPixels, IndexOutsideThePaletteIsIgnored)
{
    TBitmap one = MakeBitmap(TPixelFormat::pf1bit, 1, 1);
    one.SetPixelIndex(0, 0, 1);
    // Index 2 has to be refused, not cut to one bit: a cut would store 0 and lose the 1 written
    // just before.
    one.SetPixelIndex(0, 0, 2);
    EXPECT_EQ(one.GetPixelIndex(0, 0), 1);

    TBitmap four = MakeBitmap(TPixelFormat::pf4bit, 1, 1);
    // Cut to four bits 0x1F would become 15, so a result of 0 shows that nothing was stored.
    four.SetPixelIndex(0, 0, 0x1F);
    EXPECT_EQ(four.GetPixelIndex(0, 0), 0);
}

TEST(BitmapPalette, ChangingThePaletteKeepsTheIndices)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 2, 1);
    bitmap.SetPixelIndex(0, 0, 7);
    // Nine entries for sixteen places, in the standard order except that silver and grey change
    // places at 7 and 8. The pixel keeps index 7, so its colour turns from grey to silver.
    const TColor swapped[] = {clBlack,  clMaroon, clGreen,  clOlive, clNavy,
                              clPurple, clTeal,   clSilver, clGray};
    bitmap.SetPalette(swapped);
    EXPECT_EQ(bitmap.GetPixelIndex(0, 0), 7);
    EXPECT_EQ(bitmap.GetPixel(0, 0), clSilver);
    // Entries that were not given keep their colour, so white is still at the end.
    EXPECT_EQ(bitmap.GetPalette()[15], clWhite);
    // The nearest colour now follows the new palette.
    EXPECT_EQ(bitmap.NearestIndex(clGray), 8);
}

// The reduction cannot be undone: 0x404040 becomes index 0 and comes back as black when the bitmap
// returns to 32 bits. 0xF0F0F0 is 3 * 15 * 15 = 675 from white and 3 * 48 * 48 = 6912 from silver,
// so it becomes F.
TEST(BitmapFormat, ChangingTheFormatReducesColours)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf32bit, 3, 1);
    bitmap.SetPixel(0, 0, 0x404040);
    bitmap.SetPixel(1, 0, clSilver);
    bitmap.SetPixel(2, 0, 0xF0F0F0);
    bitmap.SetPixelFormat(TPixelFormat::pf4bit);
    EXPECT_EQ(IndexPicture(bitmap), (std::vector<std::string>{".8F"}));
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap.GetPixel(0, 0), clBlack);
    EXPECT_EQ(bitmap.GetPixel(1, 0), clSilver);
    EXPECT_EQ(bitmap.GetPixel(2, 0), clWhite);
    bitmap.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_EQ(IndexPicture(bitmap), (std::vector<std::string>{".11"}));
}

// Sizes: content that fits survives a change of either side; new pixels are index 0.
class BitmapResize : public testing::TestWithParam<TPixelFormat> {
protected:
    // A 5 x 4 pattern in which every pixel differs from its right-hand neighbour.
    TBitmap Pattern() const
    {
        TBitmap bitmap = MakeBitmap(GetParam(), 5, 4);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 5; ++x) {
                // The 32-bit channels stay between 1 and 200, so no pixel is black like the ones
                // that growing adds. In 4 bits the indices run from 1 to 4 + 3 * 3 + 1 = 14
                // without wrapping; in 1 bit the remainder by 2 alternates along the row.
                if (GetParam() == TPixelFormat::pf32bit)
                    bitmap.SetPixel(x, y, RGB(std::uint8_t(40 * x + 1), std::uint8_t(60 * y + 1), 200));
                else
                    bitmap.SetPixelIndex(x, y, std::uint8_t((x + 3 * y + 1) % bitmap.GetPalette().size()));
            }
        }
        return bitmap;
    }
};

// Each setter changes one side and must keep the other. Widening from 5 to 9 pixels in 4 bits
// takes the stride from 4 bytes to 8, so the old rows have to be placed one by one; copying the
// block as a whole would misplace them.
TEST_P(BitmapResize, GrowingKeepsContentAndAddsBlack)
{
    const TBitmap original = Pattern();
    TBitmap bitmap = original;
    bitmap.SetHeight(6);
    bitmap.SetWidth(9);
    ASSERT_EQ(bitmap.GetWidth(), 9);
    ASSERT_EQ(bitmap.GetHeight(), 6);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(bitmap.GetPixel(x, y), x < 5 && y < 4 ? original.GetPixel(x, y) : clBlack)
                << x << "," << y;
}

// What the smaller size cut off must not come back. In 4 bits rows of 3 and of 5 pixels both take
// 4 bytes, so old pixels could survive in the padding unless they are cleared.
TEST_P(BitmapResize, ShrinkingKeepsWhatFitsAndGrowingAgainAddsBlack)
{
    const TBitmap original = Pattern();
    TBitmap bitmap = original;
    bitmap.SetSize(3, 2);
    bitmap.SetSize(5, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.GetPixel(x, y), x < 3 && y < 2 ? original.GetPixel(x, y) : clBlack)
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapResize,
                         testing::Values(TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf32bit));

TEST(BitmapSize, NegativeSizesCountAsZero)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
    bitmap.SetWidth(-5);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 4);
    bitmap.SetSize(3, INT32_MIN);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.ScanLine(0), nullptr);
}

TEST(BitmapSize, AbsurdSizeRaisesAndLeavesTheBitmapAsItWas)
{
    TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 3, 2);
    bitmap.SetPixelIndex(2, 1, 12);
    const std::vector<std::string> before = IndexPicture(bitmap);
    // In 4 bits 100000 x 100000 would need 50000 * 100000 = 5,000,000,000 bytes, past 32 bits.
    // 65536 x 1025 would need only 32768 * 1025 = 33,587,200, so it is refused by a limit and not
    // by overflow.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {
        {100000, 100000}, {INT32_MAX, 1}, {1, INT32_MAX}, {INT32_MAX, INT32_MAX}, {65536, 1025}};
    for (auto [w, h] : sizes) {
        EXPECT_THROW(bitmap.SetSize(w, h), EOutOfResources) << w << " x " << h;
        EXPECT_EQ(bitmap.GetWidth(), 3);
        EXPECT_EQ(bitmap.GetHeight(), 2);
        EXPECT_EQ(IndexPicture(bitmap), before);
    }
    EXPECT_THROW(bitmap.SetWidth(INT32_MAX), EOutOfResources);
    EXPECT_THROW(bitmap.SetHeight(INT32_MAX), EOutOfResources);
    EXPECT_EQ(IndexPicture(bitmap), before);
    // A huge side with nothing on the other one holds no pixels, but its rows would not fit
    // 32-bit arithmetic either, so it is refused as well.
    EXPECT_THROW(bitmap.SetSize(INT32_MAX, 0), EOutOfResources);
}

TEST(BitmapSize, FrameSizedBitmapsFitTheirMemory)
{
    // The largest frame: 1110 x 560 at 4 bits, rows of 556 bytes.
    const TBitmap frame = MakeBitmap(TPixelFormat::pf4bit, 1110, 560);
    EXPECT_EQ(frame.GetStride(), 556);
    // The palette counts as held memory too, 16 entries on top of the pixel block.
    EXPECT_EQ(frame.MemoryBytes(), 556u * 560u + 16u * sizeof(TColor));
}

// The content stamp: every route of writing takes a new one, reading keeps it, and of two copies
// that shared pixels only the one written changes.
TEST(BitmapContentStamp, EveryWriteTakesANewStampReadingKeepsIt)
{
    struct TCase {
        const char* Name;
        bool Writes;
        // Takes a non-const bitmap, so ScanLine picks the writable overload unless the case asks
        // for the const one.
        std::function<void(TBitmap&)> Access;
    };
    const TColor palette[] = {clBlack, clWhite};
    // The writable scan line has to take its stamp when the pointer is handed out, because the
    // bitmap cannot see the byte stored through it. A row outside gives no memory to write to, so
    // the stamp stays.
    const TCase cases[] = {
        {"writable scan line", true, [](TBitmap& b) { b.ScanLine(0)[0] = 0x12; }},
        {"SetPixel", true, [](TBitmap& b) { b.SetPixel(1, 1, clRed); }},
        {"SetPixelIndex", true, [](TBitmap& b) { b.SetPixelIndex(1, 1, 3); }},
        {"canvas", true,
         [](TBitmap& b) {
             b.GetCanvas()->FillRect(TRect{0, 0, 2, 2});
         }},
        {"SetSize", true, [](TBitmap& b) { b.SetSize(5, 4); }},
        {"SetSizeForRepaint in place", true, [](TBitmap& b) { b.SetSizeForRepaint(4, 3); }},
        {"SetPalette", true, [&](TBitmap& b) { b.SetPalette(palette); }},
        {"SetPixelFormat", true, [](TBitmap& b) { b.SetPixelFormat(TPixelFormat::pf32bit); }},
        {"const scan line", false, [](TBitmap& b) { std::as_const(b).ScanLine(0); }},
        {"GetPixel", false, [](TBitmap& b) { b.GetPixel(1, 1); }},
        {"drawn from", false,
         [](TBitmap& b) {
             TBitmap target = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
             target.GetCanvas()->Draw(0, 0, b);
         }},
        {"row outside", false, [](TBitmap& b) { b.ScanLine(9); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
        const std::uint64_t before = bitmap.ContentStamp();
        c.Access(bitmap);
        EXPECT_EQ(bitmap.ContentStamp() != before, c.Writes);
    }

    TBitmap original = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
    TBitmap copy = original;
    EXPECT_EQ(copy.ContentStamp(), original.ContentStamp());
    const std::uint64_t shared = original.ContentStamp();
    copy.SetPixelIndex(0, 0, 5);
    EXPECT_EQ(original.ContentStamp(), shared);
    EXPECT_NE(copy.ContentStamp(), shared);
    // Two bitmaps made alike look the same yet differ in stamp, so a stamp stands for a particular
    // write and not for the picture.
    EXPECT_NE(MakeBitmap(TPixelFormat::pf4bit, 4, 4).ContentStamp(), original.ContentStamp());
}

// Copy-on-write: copies share pixels until one of them is written, by any route.
class BitmapSharing : public testing::Test {
protected:
    // The write to Original comes before the copy, so both start on one block with a single red
    // pixel at (1, 1), and Before is the picture of either one.
    void SetUp() override
    {
        Original = MakeBitmap(TPixelFormat::pf4bit, 4, 4);
        Original.SetPixelIndex(1, 1, 9);
        Copy = Original;
        ASSERT_TRUE(Copy.SharesPixelsWith(Original));
        Before = IndexPicture(Original);
    }
    // Holds after a write that changes the picture of Copy; storing a value that was already there
    // would fail the last check.
    void ExpectSplit()
    {
        EXPECT_FALSE(Copy.SharesPixelsWith(Original));
        EXPECT_EQ(IndexPicture(Original), Before);
        EXPECT_NE(IndexPicture(Copy), Before);
    }

    TBitmap Original;
    TBitmap Copy;
    std::vector<std::string> Before;
};

TEST_F(BitmapSharing, SetPixelWritesOnlyTheCopy)
{
    Copy.SetPixel(0, 0, clWhite);
    ExpectSplit();
}

TEST_F(BitmapSharing, SetPixelIndexWritesOnlyTheCopy)
{
    Copy.SetPixelIndex(3, 3, 4);
    ExpectSplit();
}

TEST_F(BitmapSharing, ScanLineWritesOnlyTheCopy)
{
    // The sharing has to end before the pointer is returned. The byte then sets pixels 0 and 1 of
    // row 2 to index 15, in the copy alone.
    Copy.ScanLine(2)[0] = 0xFF;
    ExpectSplit();
}

TEST_F(BitmapSharing, CanvasWritesOnlyTheCopy)
{
    Copy.GetCanvas()->SetBrushColor(clYellow);
    Copy.GetCanvas()->FillRect(TRect{0, 0, 2, 2});
    ExpectSplit();
}

TEST_F(BitmapSharing, WritingTheOriginalLeavesTheCopy)
{
    Original.GetCanvas()->SetPenColor(clWhite);
    Original.GetCanvas()->MoveTo(0, 3);
    Original.GetCanvas()->LineTo(4, 3);
    EXPECT_FALSE(Copy.SharesPixelsWith(Original));
    EXPECT_EQ(IndexPicture(Copy), Before);
}

TEST_F(BitmapSharing, PaletteChangeWritesOnlyTheCopy)
{
    // Only entry 0 is replaced. No pixel changes its index, but black turns red in the copy, so
    // the palette has to part along with the pixels.
    const TColor red[] = {clRed};
    Copy.SetPalette(red);
    EXPECT_FALSE(Copy.SharesPixelsWith(Original));
    EXPECT_EQ(Original.GetPixel(0, 0), clBlack);
    EXPECT_EQ(Copy.GetPixel(0, 0), clRed);
}

TEST_F(BitmapSharing, ReadingAndResizingToTheSameSizeKeepTheSharing)
{
    EXPECT_EQ(Copy.GetPixel(1, 1), clRed);
    static_cast<const TBitmap&>(Copy).ScanLine(0);
    Copy.SetSize(4, 4);
    Copy.SetPixelFormat(TPixelFormat::pf4bit);
    EXPECT_TRUE(Copy.SharesPixelsWith(Original));
}

TEST_F(BitmapSharing, ResizingTheCopyLeavesTheOriginal)
{
    Copy.SetHeight(2);
    EXPECT_FALSE(Copy.SharesPixelsWith(Original));
    EXPECT_EQ(Original.GetHeight(), 4);
    EXPECT_EQ(IndexPicture(Original), Before);
}

TEST(BitmapCopy, CopiesCarryTheTransparencyButNotTheCanvas)
{
    TBitmap source = MakeBitmap(TPixelFormat::pf4bit, 2, 2);
    source.SetTransparentColor(clOlive);
    source.SetTransparent(true);
    source.GetCanvas()->SetBrushColor(clRed);
    TBitmap copy(source);
    EXPECT_TRUE(copy.GetTransparent());
    EXPECT_EQ(copy.GetTransparentColor(), clOlive);
    EXPECT_NE(copy.GetCanvas(), source.GetCanvas());
    EXPECT_EQ(&copy.GetCanvas()->Target(), &copy);
    EXPECT_EQ(copy.GetCanvas()->GetBrushColor(), clWhite);

    // Assignment keeps the target's own canvas, which goes on drawing onto the target.
    TBitmap target;
    // The canvas is taken while target is still an empty 32-bit bitmap. After the assignment it
    // has to draw into the new 4-bit pixels without touching source, whose pixels target shares
    // until that first write.
    TCanvas* canvas = target.GetCanvas();
    target = source;
    EXPECT_EQ(target.GetCanvas(), canvas);
    canvas->SetBrushColor(clLime);
    canvas->FillRect(TRect{0, 0, 1, 1});
    EXPECT_EQ(target.GetPixel(0, 0), clLime);
    EXPECT_EQ(source.GetPixel(0, 0), clBlack);
}

// Resizing for a repaint: an unshared bitmap keeps its block while it is large enough, a shared
// one leaves the sharer its pixels, and a size that cannot be had changes nothing.
TEST(BitmapSizeForRepaint, ReusesAnUnsharedBlockAndNeverTheSharedOne)
{
    // The block holds 556 * 560 = 311,360 bytes. A size of 1000 x 500 needs 500 * 500 = 250,000,
    // so the block stays and only the row layout changes.
    TBitmap frame = MakeBitmap(TPixelFormat::pf4bit, 1110, 560);
    const std::uint8_t* block = frame.ScanLine(0);
    const std::size_t bytes = frame.MemoryBytes();
    frame.SetSizeForRepaint(1000, 500);
    EXPECT_EQ(frame.GetWidth(), 1000);
    EXPECT_EQ(frame.GetHeight(), 500);
    EXPECT_EQ(frame.GetStride(), 500);
    EXPECT_EQ(frame.GetPixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(frame.ScanLine(0), block);
    EXPECT_EQ(frame.MemoryBytes(), bytes);  // the whole block is still held
    EXPECT_EQ(frame.ScanLine(500), nullptr);
    frame.SetSizeForRepaint(1110, 560);
    EXPECT_EQ(frame.ScanLine(0), block);

    // Far smaller: a block of its own, so the small bitmap does not hold the large one's memory.
    frame.SetSizeForRepaint(126, 411);
    // 126 pixels are 63 bytes, padded to 64, so 64 * 411 = 26,304 bytes are enough, less than a
    // tenth of the block held before.
    EXPECT_EQ(frame.MemoryBytes(), 64u * 411u + 16u * sizeof(TColor));

    // Larger than the block: a block of the new size.
    frame.SetSizeForRepaint(1110, 561);
    EXPECT_EQ(frame.MemoryBytes(), 556u * 561u + 16u * sizeof(TColor));
    EXPECT_EQ(frame.GetHeight(), 561);
    frame.GetCanvas()->SetBrushColor(clBlack);
    frame.GetCanvas()->FillRect(TRect{0, 0, 1110, 561});

    // Shared: the copy keeps its size and pixels.
    frame.SetPixelIndex(3, 3, 12);
    const TBitmap shown = frame;
    frame.SetSizeForRepaint(200, 100);
    EXPECT_FALSE(frame.SharesPixelsWith(shown));
    EXPECT_EQ(shown.GetWidth(), 1110);
    EXPECT_EQ(shown.GetHeight(), 561);
    EXPECT_EQ(shown.GetPixelIndex(3, 3), 12);

    // The same address and size after the throw show that the old block is not given up until the
    // new size is known to be possible.
    const std::uint8_t* before = frame.ScanLine(0);
    EXPECT_THROW(frame.SetSizeForRepaint(INT32_MAX, 2), EOutOfResources);
    EXPECT_EQ(frame.GetWidth(), 200);
    EXPECT_EQ(frame.GetHeight(), 100);
    EXPECT_EQ(frame.ScanLine(0), before);
}

}  // namespace
}  // namespace tk
