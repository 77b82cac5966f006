#include "toolkit/graphics/RasterFont.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace tk {

namespace {

// Each glyph is drawn as rows of '#' (ink) and '.' (ground) separated by '|', starting at the
// given row of the 13-row line. Capitals and digits stand on rows 3 to 10 (8 rows, the baseline
// is row 10), the lower case is 6 rows high (rows 5 to 10), descenders reach rows 11 and 12.
// Every row of a glyph has the glyph's width; the space between letters is added when drawing.
struct TGlyphArt {
    char Code;
    std::uint8_t Top;
    std::string_view Rows;
};

constexpr std::int32_t LineHeight = 13;
constexpr std::int32_t FirstCode = 32;
constexpr std::int32_t LastCode = 126;
constexpr std::int32_t GlyphCount = LastCode - FirstCode + 1;
constexpr std::int32_t MaxWidth = 12;

// The regular cut.
constexpr TGlyphArt RegularArt[] = {
    {' ', 3, "..."},
    {'!', 3, "#|#|#|#|#|#|.|#"},
    {'"', 3, "#.#|#.#|#.#"},
    {'#', 3, ".#.#.|.#.#.|#####|.#.#.|.#.#.|#####|.#.#.|.#.#."},
    {'$', 2, "..#..|.###.|#.#.#|#.#..|.###.|..#.#|#.#.#|.###.|..#..|..#.."},
    {'%', 3, ".##...#.|#..#.#..|#..#.#..|.##.#...|...#.##.|..#.#..#|..#.#..#|.#...##."},
    {'&', 3, ".##..|#..#.|#..#.|.##..|#.#.#|#..#.|#..##|.##.#"},
    {'\'', 3, "#|#|#"},
    {'(', 3, "..#|.#.|.#.|#..|#..|#..|#..|.#.|.#.|..#"},
    {')', 3, "#..|.#.|.#.|..#|..#|..#|..#|.#.|.#.|#.."},
    {'*', 3, "..#..|#.#.#|.###.|#.#.#|..#.."},
    {'+', 5, "..#..|..#..|#####|..#..|..#.."},
    {',', 10, ".#|.#|#."},
    {'-', 7, "###"},
    {'.', 10, "#"},
    {'/', 3, "...#|...#|..#.|..#.|.#..|.#..|#...|#..."},
    {'0', 3, ".###.|#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'1', 3, "..#|.##|#.#|..#|..#|..#|..#|..#"},
    {'2', 3, ".###.|#...#|....#|...#.|..#..|.#...|#....|#####"},
    {'3', 3, ".###.|#...#|....#|..##.|....#|....#|#...#|.###."},
    {'4', 3, "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.|...#."},
    {'5', 3, "#####|#....|####.|....#|....#|....#|#...#|.###."},
    {'6', 3, ".###.|#...#|#....|####.|#...#|#...#|#...#|.###."},
    {'7', 3, "#####|....#|...#.|...#.|..#..|..#..|.#...|.#..."},
    {'8', 3, ".###.|#...#|#...#|.###.|#...#|#...#|#...#|.###."},
    {'9', 3, ".###.|#...#|#...#|#...#|.####|....#|#...#|.###."},
    {':', 5, "#|.|.|.|.|#"},
    {';', 5, ".#|..|..|..|..|.#|.#|#."},
    {'<', 4, "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', 6, "#####|.....|#####"},
    {'>', 4, "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', 3, ".###.|#...#|....#|...#.|..#..|..#..|.....|..#.."},
    {'@', 3, ".####.|#....#|#.##.#|#.#.##|#.#.##|#..#.#|#.....|.####."},
    {'A', 3, "..#..|..#..|.#.#.|.#.#.|#...#|#####|#...#|#...#"},
    {'B', 3, "####.|#...#|#...#|####.|#...#|#...#|#...#|####."},
    {'C', 3, ".###.|#...#|#....|#....|#....|#....|#...#|.###."},
    {'D', 3, "####.|#...#|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', 3, "#####|#....|#....|####.|#....|#....|#....|#####"},
    {'F', 3, "#####|#....|#....|####.|#....|#....|#....|#...."},
    {'G', 3, ".###.|#...#|#....|#....|#.###|#...#|#...#|.###."},
    {'H', 3, "#...#|#...#|#...#|#####|#...#|#...#|#...#|#...#"},
    {'I', 3, "#|#|#|#|#|#|#|#"},
    {'J', 3, "...#|...#|...#|...#|...#|#..#|#..#|.##."},
    {'K', 3, "#...#|#..#.|#.#..|##...|##...|#.#..|#..#.|#...#"},
    {'L', 3, "#...|#...|#...|#...|#...|#...|#...|####"},
    {'M', 3, "#.....#|##...##|#.#.#.#|#.#.#.#|#..#..#|#..#..#|#.....#|#.....#"},
    {'N', 3, "#...#|##..#|##..#|#.#.#|#.#.#|#..##|#..##|#...#"},
    {'O', 3, ".###.|#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', 3, "####.|#...#|#...#|#...#|####.|#....|#....|#...."},
    {'Q', 3, ".###.|#...#|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', 3, "####.|#...#|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', 3, ".###.|#...#|#....|.##..|...#.|....#|#...#|.###."},
    {'T', 3, "#####|..#..|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', 3, "#...#|#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', 3, "#...#|#...#|#...#|.#.#.|.#.#.|.#.#.|..#..|..#.."},
    {'W', 3, "#.....#|#.....#|#..#..#|#..#..#|#.#.#.#|#.#.#.#|.#...#.|.#...#."},
    {'X', 3, "#...#|#...#|.#.#.|..#..|..#..|.#.#.|#...#|#...#"},
    {'Y', 3, "#...#|#...#|.#.#.|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', 3, "#####|....#|...#.|..#..|..#..|.#...|#....|#####"},
    {'[', 3, "##|#.|#.|#.|#.|#.|#.|#.|#.|##"},
    {'\\', 3, "#...|#...|.#..|.#..|..#.|..#.|...#|...#"},
    {']', 3, "##|.#|.#|.#|.#|.#|.#|.#|.#|##"},
    {'^', 3, "..#..|.#.#.|#...#"},
    {'_', 12, "#####"},
    {'`', 3, "#.|.#"},
    {'a', 5, ".##.|...#|.###|#..#|#..#|.###"},
    {'b', 3, "#...|#...|###.|#..#|#..#|#..#|#..#|###."},
    {'c', 5, ".##.|#..#|#...|#...|#..#|.##."},
    {'d', 3, "...#|...#|.###|#..#|#..#|#..#|#..#|.###"},
    {'e', 5, ".##.|#..#|####|#...|#..#|.##."},
    {'f', 3, ".##|#..|###|#..|#..|#..|#..|#.."},
    {'g', 5, ".###|#..#|#..#|#..#|#..#|.###|...#|.##."},
    {'h', 3, "#...|#...|###.|#..#|#..#|#..#|#..#|#..#"},
    {'i', 3, "#|.|#|#|#|#|#|#"},
    {'j', 3, ".#|..|.#|.#|.#|.#|.#|.#|.#|#."},
    {'k', 3, "#...|#...|#..#|#.#.|##..|##..|#.#.|#..#"},
    {'l', 3, "#|#|#|#|#|#|#|#"},
    {'m', 5, "###.##.|#..#..#|#..#..#|#..#..#|#..#..#|#..#..#"},
    {'n', 5, "###.|#..#|#..#|#..#|#..#|#..#"},
    {'o', 5, ".##.|#..#|#..#|#..#|#..#|.##."},
    {'p', 5, "###.|#..#|#..#|#..#|#..#|###.|#...|#..."},
    {'q', 5, ".###|#..#|#..#|#..#|#..#|.###|...#|...#"},
    {'r', 5, "#.#|##.|#..|#..|#..|#.."},
    {'s', 5, ".###|#...|.##.|...#|...#|###."},
    {'t', 4, "#..|###|#..|#..|#..|#..|.##"},
    {'u', 5, "#..#|#..#|#..#|#..#|#..#|.###"},
    {'v', 5, "#...#|#...#|.#.#.|.#.#.|..#..|..#.."},
    {'w', 5, "#.....#|#..#..#|#..#..#|.#.#.#.|.#.#.#.|.#...#."},
    {'x', 5, "#...#|.#.#.|..#..|..#..|.#.#.|#...#"},
    {'y', 5, "#...#|#...#|.#.#.|.#.#.|..#..|..#..|..#..|##..."},
    {'z', 5, "####|...#|..#.|.#..|#...|####"},
    {'{', 3, "..#|.#.|.#.|.#.|#..|.#.|.#.|.#.|.#.|..#"},
    {'|', 3, "#|#|#|#|#|#|#|#|#|#"},
    {'}', 3, "#..|.#.|.#.|.#.|..#|.#.|.#.|.#.|.#.|#.."},
    {'~', 6, ".##.#|#.##."},
};

// The bold cut doubles every stem: each column also inks what the column before it inked. Where
// that would close a gap of one pixel between stems, the glyph is drawn wider here first, with
// gaps of three, which the doubling narrows to two.
constexpr TGlyphArt BoldBaseArt[] = {
    {'M', 3, "#.......#|##.....##|#.#...#.#|#..#.#..#|#...#...#|#.......#|#.......#|#.......#"},
    {'W', 3, "#.......#|#.......#|#.......#|#...#...#|#...#...#|#..#.#..#|.##...##.|.#.....#."},
    {'m', 5, "####.###.|#...#...#|#...#...#|#...#...#|#...#...#|#...#...#"},
    {'w', 5, "#...#...#|#...#...#|#...#...#|#...#...#|.#.#.#.#.|..#...#.."},
    {'#', 3, "..#...#.|..#...#.|########|.#...#..|.#...#..|########|.#...#..|.#...#.."},
};

struct TFace {
    std::array<std::uint8_t, GlyphCount> Width{};
    std::array<std::array<std::uint16_t, MaxWidth>, GlyphCount> Columns{};
};

// Turns drawn rows into column bits: bit r of a column is row r of the line.
void Engrave(TFace& face, const TGlyphArt& art, bool doubleStems)
{
    const std::int32_t code = static_cast<unsigned char>(art.Code) - FirstCode;
    std::array<std::uint16_t, MaxWidth>& columns = face.Columns[code];
    columns.fill(0);
    std::int32_t row = art.Top;
    std::int32_t col = 0;
    std::int32_t width = 0;
    for (char c : art.Rows) {
        if (c == '|') {
            // A drawing whose rows differ in width is a slip of the pen.
            assert(col == width);
            ++row;
            col = 0;
            continue;
        }
        if (c == '#' && row < LineHeight && col < MaxWidth - 1)
            columns[col] |= std::uint16_t(1u << row);
        ++col;
        if (col > width)
            width = std::min(col, MaxWidth - 1);
    }
    if (doubleStems) {
        for (std::int32_t i = width; i > 0; --i)
            columns[i] |= columns[i - 1];
        ++width;
    }
    face.Width[code] = std::uint8_t(width);
}

TFace MakeFace(bool bold)
{
    TFace face;
    for (const TGlyphArt& art : RegularArt)
        Engrave(face, art, bold);
    if (bold) {
        for (const TGlyphArt& art : BoldBaseArt)
            Engrave(face, art, true);
    }
    return face;
}

const TFace& Face(bool bold)
{
    // Built once from the drawings above and never changed afterwards.
    static const TFace regular = MakeFace(false);
    static const TFace boldFace = MakeFace(true);
    return bold ? boldFace : regular;
}

}  // namespace

const TRasterFont& TRasterFont::Regular()
{
    static const TRasterFont font(false);
    return font;
}

const TRasterFont& TRasterFont::Bold()
{
    static const TRasterFont font(true);
    return font;
}

std::int32_t TRasterFont::Height() const
{
    return LineHeight;
}

TRasterFont::TGlyph TRasterFont::Glyph(char c) const
{
    std::int32_t code = static_cast<unsigned char>(c);
    if (code < FirstCode || code > LastCode)
        code = '?';
    const TFace& face = Face(FBold);
    return TGlyph{face.Width[code - FirstCode], face.Columns[code - FirstCode].data()};
}

std::int32_t TRasterFont::TextWidth(std::string_view text) const
{
    // Letters stand one column apart; the last one has no gap after it.
    std::int64_t width = 0;
    for (char c : text)
        width += Glyph(c).Width + 1;
    if (width > 0)
        --width;
    return width > INT32_MAX ? INT32_MAX : std::int32_t(width);
}

}  // namespace tk
