// The four 16 x 16 button glyphs. Each is drawn as rows of letters, one letter a pixel, on an
// olive ground; the speed button takes the bottom-left pixel's colour as transparent, so that
// pixel is olive in every glyph.

#include <array>
#include <stdexcept>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/DibWriter.h"
#include "tools/assetgen/Palettes.h"

namespace assetgen {

namespace {

using TGlyphRows = std::array<const char*, 16>;

std::uint8_t IndexOf(char c)
{
    switch (c) {
    case '.':
        return kOlive;
    case 'K':
        return kBlack;
    case 'W':
        return kWhite;
    case 'S':
        return kSilver;
    case 'G':
        return kGrey;
    case 'R':
        return kRed;
    case 'M':
        return kMaroon;
    case 'B':
        return kBlue;
    default:
        throw std::invalid_argument("glyph: unknown colour letter");
    }
}

TIndexImage FromRows(const TGlyphRows& rows)
{
    TIndexImage image(16, 16, kOlive);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = rows[std::size_t(y)][x];
            if (c == '\0')
                throw std::invalid_argument("glyph: short row");
            image.Set(x, y, IndexOf(c));
        }
    }
    return image;
}

// A loudspeaker whose cone opens to the left, three sound-wave arcs in front of it.
constexpr TGlyphRows kSound = {
    "................", ".......K........", "..K....KK.......", ".K.....KWK......",
    ".K..K..KWWK.....", "K..K...KWWSKKKK.", "K.K..K.KWWSKWSK.", "K.K.K..KWWSKSSK.",
    "K.K.K..KWSGKSGK.", "K.K..K.KWSGKGGK.", "K..K...KWSGKKKK.", ".K..K..KSSK.....",
    ".K.....KGK......", "..K....KK.......", ".......K........", "................",
};

// A floppy disk: black body, white label under a red strip, a silver shutter with a grey edge
// and a black window, a grey write-protect notch at the upper right.
constexpr TGlyphRows kSave = {
    "................", ".KKKKKKKKKKKKK..", ".KKRRRRRRRRRRKK.", ".KKWWWWWWWWWWGK.",
    ".KKWWWWWWWWWWGK.", ".KKWWWWWWWWWWKK.", ".KKWWWWWWWWWWKK.", ".KKWWWWWWWWWWKK.",
    ".KKWWWWWWWWWWKK.", ".KKKKKKKKKKKKKK.", ".KKKGGGGGGGGKKK.", ".KKKGSSSKKSSKKK.",
    ".KKKGSSSKKSSKKK.", ".KKKGSSSKKSSKKK.", ".KKKGSSSSSSSKKK.", "................",
};

// An open book with a large question mark rising from its spine, a blue line under it.
constexpr TGlyphRows kHelp = {
    ".....MMMMMM.....", "....MMMMMMMM....", "...MMM....MMM...", "...MM......MM...",
    "...........MM...", "..........MMM...", ".........MMM....", "........MMM.....",
    ".......MMM......", ".KKK...MM...KKK.", "KWWWKKKMMKKKWWWK", "KWWWWWSKKSWWWWWK",
    "KWWWWWSKKSWWWWWK", "KWWWWWSKKSWWWWWK", "KGGGGGGKKGGGGGGK", ".BBBBBBBBBBBBBB.",
};

// The left half of the jagged V's black stroke; the right half is its mirror image.
constexpr std::array<const char*, 16> kBlicLeft = {
    "KK......", "KKK.....", ".KKK....", "..KKKK..", "....KK..", "...KKK..", "...KKKK.", ".....KK.",
    "....KKK.", "....KKKK", "......KK", ".....KKK", ".....KKK", "......KK", ".......K", "........",
};

TIndexImage MakeBlicImage()
{
    TIndexImage image(16, 16, kOlive);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (kBlicLeft[std::size_t(y)][x] == 'K') {
                image.Set(x, y, kBlack);
                image.Set(15 - x, y, kBlack);
            }
        }
    }
    // The white outline: every ground pixel that touches the stroke, also across a corner.
    TIndexImage outlined = image;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (image.Get(x, y) != kOlive)
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (image.Contains(x + dx, y + dy) && image.Get(x + dx, y + dy) == kBlack)
                        outlined.Set(x, y, kWhite);
                }
            }
        }
    }
    return outlined;
}

}  // namespace

TBytes MakeGlyphSound()
{
    return WriteDib(FromRows(kSound), 4, kGlyphPalette);
}
TBytes MakeGlyphBlic()
{
    return WriteDib(MakeBlicImage(), 4, kGlyphPalette);
}
TBytes MakeGlyphSave()
{
    return WriteDib(FromRows(kSave), 4, kGlyphPalette);
}
TBytes MakeGlyphHelp()
{
    return WriteDib(FromRows(kHelp), 4, kGlyphPalette);
}

}  // namespace assetgen
