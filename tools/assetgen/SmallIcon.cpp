// The program's icon drawn again for 16 x 16 pixels. Halving the 32 x 32 picture would drop every
// second line of the scale and blur the rod into the panel, so the small size is its own pixel
// art: the same black panel with a cream double scale, the silver dome at its foot and the silver
// rod with its weight leaning out to the top right corner, in the same colours.

#include <array>
#include <stdexcept>

#include "tools/assetgen/IconImage.h"

namespace assetgen {

namespace {

constexpr int kSize = 16;

// One letter a pixel: '.' transparent, 'K' black, 'S' silver, 'C' cream.
constexpr std::array<const char*, kSize> kRows = {
    "....KKKCKCKK..KS", "....KCCCKCKK.KSK", "....KKKCKCCK.KSK", "....KKKCKCKKKSK.",
    "....KCCCKCKKSK..", "....KKKCKCKKKKK.", "....KKKCKKSSSK..", "....KCCCKKSSSK..",
    "....KKKCKSSSK...", "....KKKCKKKKK...", "....KCCCKSKK....", "....KKKKSKKK....",
    "....KKCCCCKK....", "....KCSSSSCK....", "....CSSSSSSC....", "....CSSSSSSC....",
};

std::uint32_t ColourOf(char c)
{
    switch (c) {
    case '.':
        return kIconClear;
    case 'K':
        return kIconBlack;
    case 'S':
        return kIconSilver;
    case 'C':
        return kIconCream;
    default:
        throw std::invalid_argument("small icon: unknown colour letter");
    }
}

}  // namespace

TIconImage DrawSmallIcon()
{
    TIconImage image(kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const char c = kRows[std::size_t(y)][x];
            if (c == '\0')
                throw std::invalid_argument("small icon: short row");
            image.Set(x, y, ColourOf(c));
        }
    }
    return image;
}

}  // namespace assetgen
