/*
 * Tests the bitmap reader on small one-bit and four-bit files built in memory from a description.
 * A file is either decoded and compared pixel by pixel, or damaged in one header field, one pixel
 * or its length, after which the reader must raise tk::Exception. Coordinates in the decoded image
 * count from the top row, whatever order the file stores its rows in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/toolkit/formats/TestFiles.h"
#include "toolkit/core/Exception.h"
#include "toolkit/formats/BmpReader.h"

using namespace testfiles;

namespace {

// 9 x 2, one bit per pixel: the rows need two bytes of pixels and two of padding. The padding
// and the unused low bits are set, so a reader that decodes them shows up.
TBmpSpec OneBitSpec()
{
    TBmpSpec s;
    s.Width = 9;
    s.Height = 2;
    s.BitCount = 1;
    s.Palette = {0x102030, 0xF0E0D0};
    s.StoredRows = {{0b10000000, 0b1'1111111, 0xFF, 0xFF},   // bottom row: x = 0 and x = 8
                    {0b01010101, 0b0'1111111, 0xFF, 0xFF}};  // top row: odd x
    return s;
}

// 3 x 2, four bits per pixel, high nibble first.
TBmpSpec FourBitSpec()
{
    TBmpSpec s;
    s.Width = 3;
    s.Height = 2;
    s.BitCount = 4;
    s.Palette.assign(16, 0);
    // Entry i is i * 0x111111, so each index has its own grey: 0xA gives 0xAAAAAA.
    for (std::uint32_t i = 0; i < 16; ++i)
        s.Palette[i] = i * 0x111111;
    // Three pixels take 12 bits, padded to four bytes. The bottom row holds 1, 2, 3 and the top
    // row A, B, C; the F nibble and the EE bytes are filler that must not show up as pixels.
    s.StoredRows = {{0x12, 0x3F, 0xEE, 0xEE}, {0xAB, 0xC0, 0, 0}};
    return s;
}

}  // namespace

TEST(BmpReader, OneBitRowsAreBottomUpMostSignificantBitFirstIgnoringPadding)
{
    const TBytes file = MakeBmp(OneBitSpec());
    const tk::TBmpImage img = tk::ReadBmp(file);
    ASSERT_EQ(img.Width, 9);
    ASSERT_EQ(img.Height, 2);
    EXPECT_EQ(img.BitCount, 1);
    ASSERT_EQ(img.Palette.size(), 2u);
    EXPECT_EQ(img.Palette[0], 0x102030u);
    EXPECT_EQ(img.Palette[1], 0xF0E0D0u);
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(img.IndexAt(x, 0), x % 2 == 1 ? 1 : 0) << "top row, x = " << x;
        EXPECT_EQ(img.IndexAt(x, 1), x == 0 || x == 8 ? 1 : 0) << "bottom row, x = " << x;
    }
    // The colour is looked up through the palette: (1, 0) has index 1, whose entry is 0xF0E0D0.
    EXPECT_EQ(img.ColorAt(1, 0), 0xF0E0D0u);
}

TEST(BmpReader, FourBitHighNibbleFirstAndNegativeHeightMeansTopDown)
{
    TBmpSpec spec = FourBitSpec();
    const tk::TBmpImage up = tk::ReadBmp(MakeBmp(spec));
    EXPECT_EQ((std::vector<std::uint8_t>{up.IndexAt(0, 0), up.IndexAt(1, 0), up.IndexAt(2, 0)}),
              (std::vector<std::uint8_t>{0xA, 0xB, 0xC}));
    EXPECT_EQ((std::vector<std::uint8_t>{up.IndexAt(0, 1), up.IndexAt(1, 1), up.IndexAt(2, 1)}),
              (std::vector<std::uint8_t>{0x1, 0x2, 0x3}));

    // The stored rows stay the same and only the sign changes, so the first stored row is now the
    // top one: (0, 0) reads 1 instead of A. The image still reports a positive height.
    spec.Height = -2;
    const tk::TBmpImage down = tk::ReadBmp(MakeBmp(spec));
    EXPECT_EQ(down.Height, 2);
    EXPECT_EQ(down.IndexAt(0, 0), 0x1);
    EXPECT_EQ(down.IndexAt(2, 1), 0xC);
}

TEST(BmpReader, ShortColourTableIsAcceptedUntilAPixelIndexesPastIt)
{
    TBmpSpec spec = FourBitSpec();
    spec.ClrUsed = 13;
    spec.Palette.resize(13);
    // The top row now reads 0, C, 0. Index 0xC is 12, the last one that a table of 13 colours
    // covers.
    spec.StoredRows = {{0x12, 0x30, 0, 0}, {0x0C, 0x00, 0, 0}};
    const tk::TBmpImage img = tk::ReadBmp(MakeBmp(spec));
    EXPECT_EQ(img.Palette.size(), 13u);
    EXPECT_EQ(img.IndexAt(1, 0), 0xC);

    spec.StoredRows[1][1] = 0xD0;  // index 13 has no colour
    EXPECT_THROW(tk::ReadBmp(MakeBmp(spec)), tk::Exception);
}

TEST(BmpReader, MalformedHeadersRaiseException)
{
    struct TCase {
        const char* What;
        std::function<void(TBytes&)> Spoil;
    };
    // Offsets count from the start of the file: the info header begins at 14, with width at 18,
    // height at 22, planes at 26, bits per pixel at 28, compression at 30 and colours used at 46.
    // The good file has its colour table at 54 and its pixels at 62, and is 70 bytes long. A
    // height of 3 therefore needs 12 bytes of pixels where only 8 follow, and 3 colours are more
    // than one bit can index.
    const TCase cases[] = {
        {"wrong signature", [](TBytes& f) { f[1] = 'A'; }},
        {"pixels beyond the end", [](TBytes& f) { Set32(f, 10, std::uint32_t(f.size())); }},
        {"offset past 4 GB", [](TBytes& f) { Set32(f, 10, 0xFFFFFFF0u); }},
        {"pixels overlapping the colour table", [](TBytes& f) { Set32(f, 10, 54); }},
        {"core header (12 bytes)", [](TBytes& f) { Set32(f, 14, 12); }},
        {"header larger than the file", [](TBytes& f) { Set32(f, 14, 0xFFFFFF00u); }},
        {"zero width", [](TBytes& f) { Set32(f, 18, 0); }},
        {"negative width", [](TBytes& f) { Set32(f, 18, std::uint32_t(-9)); }},
        {"huge width", [](TBytes& f) { Set32(f, 18, 0x7FFFFFFF); }},
        {"zero height", [](TBytes& f) { Set32(f, 22, 0); }},
        {"most negative height", [](TBytes& f) { Set32(f, 22, 0x80000000u); }},
        {"height larger than the pixels", [](TBytes& f) { Set32(f, 22, 3); }},
        {"two planes", [](TBytes& f) { Set16(f, 26, 2); }},
        {"8 bits per pixel", [](TBytes& f) { Set16(f, 28, 8); }},
        {"24 bits per pixel", [](TBytes& f) { Set16(f, 28, 24); }},
        {"run-length compressed", [](TBytes& f) { Set32(f, 30, 1); }},
        {"colour table larger than the format", [](TBytes& f) { Set32(f, 46, 3); }},
    };
    const TBytes good = MakeBmp(OneBitSpec());
    // The undamaged file must read first; otherwise the exceptions below could come from something
    // other than the spoiled field.
    ASSERT_NO_THROW(tk::ReadBmp(good));
    for (const TCase& c : cases) {
        // Each case spoils a fresh copy, so no fault carries over into the next one.
        TBytes f = good;
        c.Spoil(f);
        EXPECT_THROW(tk::ReadBmp(f), tk::Exception) << c.What;
    }
}

TEST(BmpReader, EveryTruncationRaisesException)
{
    for (const TBytes& good : {MakeBmp(OneBitSpec()), MakeBmp(FourBitSpec())}) {
        // The pixel rows end at the last byte, so even a file one byte short lacks part of its
        // image. Length 0 covers the empty file.
        for (std::size_t n = 0; n < good.size(); ++n) {
            const TBytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
            EXPECT_THROW(tk::ReadBmp(cut), tk::Exception) << "length " << n;
        }
    }
}

TEST(BmpReader, ErrorMessageNamesTheProblem)
{
    TBytes f = MakeBmp(OneBitSpec());
    Set16(f, 28, 24);
    try {
        tk::ReadBmp(f);
        // Reached only if the reader returns normally, which would otherwise let the test pass
        // without checking a message.
        FAIL() << "no exception";
    } catch (const tk::Exception& e) {
        EXPECT_NE(e.Message().find("bits per pixel"), std::string::npos) << e.Message();
    }
}
