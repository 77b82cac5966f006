/*
 * Checks the shape and spacing of the regular and bold raster fonts from their glyph data. A glyph
 * is a run of column bit masks, one bit per pixel row with bit 0 at the top. InkOf counts the set
 * bits for weight, and RowsOf merges the columns to show which rows are used, so the tests can
 * compare height, baseline and heaviness without drawing. Only the last test renders text, to tie
 * the drawn extent to TextWidth.
 */
#include "toolkit/graphics/RasterFont.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace tk {
namespace {

std::int32_t InkOf(const TRasterFont::TGlyph& g)
{
    std::int32_t ink = 0;
    for (std::int32_t col = 0; col < g.Width; ++col)
        ink += std::popcount(g.Columns[col]);
    return ink;
}

// The rows a glyph inks, as a bit set.
std::uint16_t RowsOf(const TRasterFont::TGlyph& g)
{
    // OR-ing the columns drops the horizontal position: columns 0b0110 and 0b1100 give 0b1110, so
    // rows 1 to 3 are inked.
    std::uint16_t rows = 0;
    for (std::int32_t col = 0; col < g.Width; ++col)
        rows |= g.Columns[col];
    return rows;
}

TEST(RasterFont, EveryPrintableCharacterHasItsOwnGlyphWithinTheLine)
{
    for (const TRasterFont* font : {&TRasterFont::Regular(), &TRasterFont::Bold()}) {
        EXPECT_EQ(font->Height(), 13);
        // A control character, DEL and a byte above 127 must all fall back to the question mark's
        // glyph.
        const TRasterFont::TGlyph unknown = font->Glyph('\x01');
        EXPECT_EQ(unknown.Columns, font->Glyph('?').Columns);
        EXPECT_EQ(font->Glyph('\x7F').Columns, unknown.Columns);
        EXPECT_EQ(font->Glyph(char(0xE9)).Columns, unknown.Columns);
        EXPECT_EQ(InkOf(font->Glyph(' ')), 0);
        EXPECT_GT(font->Glyph(' ').Width, 0);
        for (char c = '!'; c <= '~'; ++c) {
            const TRasterFont::TGlyph g = font->Glyph(c);
            EXPECT_GT(InkOf(g), 0) << c;
            // With a height of 13 the mask must stay below 8192, so only bits 0 to 12 may be set.
            EXPECT_LT(RowsOf(g), 1u << font->Height()) << c;
            // Every column of a glyph is part of it; a blank edge column would widen the gap.
            EXPECT_NE(g.Columns[0], 0) << c;
            EXPECT_NE(g.Columns[g.Width - 1], 0) << c;
            // The question mark is the fallback glyph itself, so it cannot differ from it.
            if (c != '?') {
                EXPECT_NE(g.Columns, unknown.Columns) << c;
            }
        }
    }
}

TEST(RasterFont, CapitalsAndDigitsStandEightRowsOnOneBaseline)
{
    const TRasterFont& font = TRasterFont::Regular();
    const std::uint16_t capitals = RowsOf(font.Glyph('H'));
    EXPECT_EQ(std::popcount(capitals), 8);
    // J and Q are not in the list, so their rows are not held to those of H.
    for (char c : std::string("ABCDEFGHIKLMNOPRSTUVWXYZ0123456789")) {
        EXPECT_EQ(RowsOf(font.Glyph(c)), capitals) << c;
        EXPECT_EQ(RowsOf(TRasterFont::Bold().Glyph(c)), capitals) << c;
    }
    // Descenders go below the baseline; the lower case is shorter than the capitals.
    EXPECT_GT(RowsOf(font.Glyph('p')), capitals);
    // The highest set bit is the lowest inked row, so equal leading zeros mean that o rests on the
    // same baseline as H.
    EXPECT_EQ(std::countl_zero(RowsOf(font.Glyph('o'))), std::countl_zero(capitals));
    EXPECT_LT(std::popcount(RowsOf(font.Glyph('o'))), 8);
}

TEST(RasterFont, BoldIsHeavierForEveryGlyph)
{
    for (char c = '!'; c <= '~'; ++c) {
        const TRasterFont::TGlyph regular = TRasterFont::Regular().Glyph(c);
        const TRasterFont::TGlyph bold = TRasterFont::Bold().Glyph(c);
        EXPECT_GT(InkOf(bold), InkOf(regular)) << c;
        EXPECT_GT(bold.Width, regular.Width) << c;
    }
}

TEST(RasterFont, BoldKeepsTheStemsOfNarrowLettersApart)
{
    // Doubling the stems of m and w must leave ground between them on the x-height rows.
    for (char c : {'m', 'w', 'M', 'W'}) {
        const TRasterFont::TGlyph g = TRasterFont::Bold().Glyph(c);
        const std::uint16_t middleRow = 1u << 7;
        std::int32_t runs = 0;
        bool inside = false;
        for (std::int32_t col = 0; col < g.Width; ++col) {
            const bool inked = (g.Columns[col] & middleRow) != 0;
            // Counts each step from blank to inked along the row: 1 1 0 1 0 1 gives 3 runs, one
            // for each separate stem.
            runs += inked && !inside;
            inside = inked;
        }
        EXPECT_GE(runs, 3) << c;
    }
}

TEST(RasterFont, TextWidthAddsOneColumnBetweenLetters)
{
    const TRasterFont& font = TRasterFont::Bold();
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("S"), font.Glyph('S').Width);
    // Four letters have three gaps between them, and no gap follows the last one.
    EXPECT_EQ(font.TextWidth("Stop"), font.Glyph('S').Width + font.Glyph('t').Width + font.Glyph('o').Width +
                                          font.Glyph('p').Width + 3);

    // The rendered text ends exactly at its width.
    std::int32_t right = -1;
    font.Render(10, 0, "Start", [&](std::int32_t x, std::int32_t) { right = std::max(right, x); });
    // Text starting at x = 10 with width w covers columns 10 to 10 + w - 1, so the last inked
    // column carries no trailing gap.
    EXPECT_EQ(right, 10 + font.TextWidth("Start") - 1);
}

}  // namespace
}  // namespace tk
