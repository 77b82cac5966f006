/*
 * Loads bitmap resources by name and compares them with what the BMP reader makes of the same
 * resource bytes, so the reader is the reference for size, palette and pixel indices. One test
 * pins where two colours sit in a picture's colour table, and the last shows that a load that
 * throws leaves the target bitmap as it was.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/formats/TestFiles.h"
#include "toolkit/core/Exception.h"
#include "toolkit/formats/BmpReader.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/resources/LoadBitmapResource.h"
#include "toolkit/resources/Resources.h"

TEST(LoadBitmapResource, FillsFormatSizePaletteAndPixelsAsTheFileHasThem)
{
    struct TCase {
        const char* Name;
        tk::TPixelFormat Format;
    };
    for (const TCase& c :
         {TCase{"SHKALA", tk::TPixelFormat::pf1bit}, TCase{"PODSTAVKA", tk::TPixelFormat::pf4bit},
          TCase{"glyph_help", tk::TPixelFormat::pf4bit}}) {
        tk::TBitmap bitmap;
        tk::LoadBitmapResource(bitmap, c.Name);
        const tk::TBmpImage file = tk::ReadBmp(*tk::FindResource(c.Name, "BITMAP"));
        EXPECT_EQ(bitmap.GetPixelFormat(), c.Format) << c.Name;
        // Size is asserted, not just expected, because the pixel loops index both pictures by the
        // file's width and height.
        ASSERT_EQ(bitmap.GetWidth(), file.Width) << c.Name;
        ASSERT_EQ(bitmap.GetHeight(), file.Height) << c.Name;
        const auto palette = bitmap.GetPalette();
        // std::equal takes its length from the first palette alone, so equal sizes have to be
        // established before it runs.
        ASSERT_EQ(palette.size(), file.Palette.size()) << c.Name;
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.Palette.begin())) << c.Name;
        // Counting the differing pixels gives one failure per picture instead of one per pixel.
        int mismatches = 0;
        for (int y = 0; y < file.Height; ++y)
            for (int x = 0; x < file.Width; ++x)
                mismatches += bitmap.GetPixelIndex(x, y) != file.IndexAt(x, y);
        EXPECT_EQ(mismatches, 0) << c.Name;
    }
}

TEST(LoadBitmapResource, BaseKeepsSilverAtItsOwnIndexSoTheLoadStepCanFindIt)
{
    tk::TBitmap base;
    tk::LoadBitmapResource(base, "PODSTAVKA");
    // The colour table has silver at 7 and grey at 8, unlike the toolkit's standard order.
    EXPECT_EQ(base.GetPalette()[7], tk::clSilver);
    EXPECT_EQ(base.GetPalette()[8], tk::clGray);
    EXPECT_EQ(base.GetPixel(56, 44), tk::clSilver);
    EXPECT_EQ(base.GetPixel(0, 0), tk::clBlack);
}

TEST(LoadBitmapResource, MissingOrMalformedResourceRaisesAndLeavesTheBitmapAlone)
{
    tk::TBitmap bitmap;
    bitmap.SetPixelFormat(tk::TPixelFormat::pf4bit);
    bitmap.SetSize(3, 2);
    // A marker away from the origin: index 9 fits the 4-bit format and must survive the three
    // failed loads below.
    bitmap.SetPixelIndex(1, 1, 9);

    EXPECT_THROW(tk::LoadBitmapResource(bitmap, "NO_SUCH_BITMAP"), tk::Exception);
    EXPECT_THROW(tk::LoadBitmapResource(bitmap, "KLIC5"), tk::Exception);  // a sound, not a bitmap

    testfiles::TBytes broken(tk::FindResource("GLYPH_SAVE", "BITMAP")->begin(),
                             tk::FindResource("GLYPH_SAVE", "BITMAP")->end());
    // One byte short of the complete resource, so the data has to be refused before the bitmap is
    // changed.
    broken.resize(broken.size() - 1);
    EXPECT_THROW(tk::LoadBitmapData(bitmap, broken), tk::Exception);

    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixelIndex(1, 1), 9);
}
