// The tempo scale strip: white rails, marks and labels on black. One pixel row is one beat per
// minute; the mark of the value v lies on row v - 3.

#include <array>
#include <string>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/DibWriter.h"

namespace assetgen {

namespace {

constexpr int kWidth = 65;
constexpr int kHeight = 550;
constexpr int kLeftRail = 27;
constexpr int kRightRail = 38;
constexpr int kMarkLength = 7;  // counting the rail pixel the mark starts from
constexpr int kLeftLabelEnd = 18;
constexpr int kRightLabelStart = 47;
constexpr std::uint8_t kInk = 1;  // white; index 0 is the black ground

// Digits nine rows tall. Each row string is the digit's full width; '#' is ink.
struct TDigit {
    std::array<const char*, 9> Rows;
};

constexpr std::array<TDigit, 10> kDigits = {{
    {{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {{".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {{".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {{".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."}},
    {{"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
    {{"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."}},
    {{"..##.", ".#...", "#....", "#....", "####.", "#...#", "#...#", "#...#", ".###."}},
    {{"#####", "....#", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#..."}},
    {{".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {{".###.", "#...#", "#...#", "#...#", ".####", "....#", "....#", "...#.", ".##.."}},
}};
constexpr int kDigitGap = 1;  // black columns between two digits

int DigitWidth(char d)
{
    return int(std::char_traits<char>::length(kDigits[std::size_t(d - '0')].Rows[0]));
}

int LabelWidth(const std::string& text)
{
    int width = 0;
    for (char d : text)
        width += DigitWidth(d);
    return width + kDigitGap * (int(text.size()) - 1);
}

void DrawLabel(TIndexImage& image, const std::string& text, int left, int top)
{
    int x = left;
    for (char d : text) {
        const TDigit& digit = kDigits[std::size_t(d - '0')];
        for (int row = 0; row < 9; ++row) {
            for (int col = 0; digit.Rows[std::size_t(row)][col] != '\0'; ++col) {
                if (digit.Rows[std::size_t(row)][col] == '#')
                    image.Set(x + col, top + row, kInk);
            }
        }
        x += DigitWidth(d) + kDigitGap;
    }
}

}  // namespace

TBytes MakeShkala()
{
    TIndexImage image(kWidth, kHeight);
    for (int y = 1; y < kHeight; ++y) {
        image.Set(kLeftRail, y, kInk);
        image.Set(kRightRail, y, kInk);
    }
    for (int x = kLeftRail; x <= kRightRail; ++x)
        image.Set(x, 1, kInk);

    for (int v = 10; v <= 500; v += 10) {
        const int row = v - 3;
        const std::string text = std::to_string(v);
        // Odd multiples of ten sit on the right rail, even ones on the left, so that labels on
        // one side are twenty rows apart and never touch.
        if ((v / 10) % 2 == 1) {
            for (int x = kRightRail; x < kRightRail + kMarkLength; ++x)
                image.Set(x, row, kInk);
            DrawLabel(image, text, kRightLabelStart, v - 7);
        } else {
            for (int x = kLeftRail - kMarkLength + 1; x <= kLeftRail; ++x)
                image.Set(x, row, kInk);
            DrawLabel(image, text, kLeftLabelEnd + 1 - LabelWidth(text), v - 7);
        }
    }

    const std::array<std::uint32_t, 2> palette = {0x000000, 0xFFFFFF};
    return WriteDib(image, 1, palette);
}

}  // namespace assetgen
