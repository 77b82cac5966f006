#pragma once
// The 16-colour tables of the generated bitmaps, in the order in which device-independent
// bitmaps usually carry the standard colours (silver before grey).

#include <array>
#include <cstdint>

namespace assetgen {

// Indices shared by both tables.
enum : std::uint8_t {
    kBlack = 0,
    kMaroon = 1,
    kOlive = 3,
    kSilver = 7,
    kGrey = 8,
    kRed = 9,
    kBlue = 12,
    kWhite = 15,
};

// The base picture's table: grey is (128, 128, 128), silver (192, 192, 192).
constexpr std::array<std::uint32_t, 16> kBasePalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The button glyphs' table: grey is (127, 127, 127), silver (191, 191, 191).
constexpr std::array<std::uint32_t, 16> kGlyphPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xBFBFBF,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace assetgen
