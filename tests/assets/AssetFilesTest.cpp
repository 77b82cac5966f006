// The assets as the program carries them: their file headers byte for byte, and the content
// rules the painter, the beat clock and the buttons rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "toolkit/formats/BmpReader.h"
#include "toolkit/formats/IconReader.h"
#include "toolkit/formats/WaveReader.h"
#include "toolkit/resources/Resources.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Checks embedded bitmaps, sounds and the icon against headers rebuilt field by field, against the
// asset files on disk, and through lookups by name and type. Resource copies the bytes into a
// vector and gives an empty one when the lookup fails, so a missing asset shows up as a wrong size
// rather than a crash. Le and Tag append fields to an expected header, BitmapHeader combines them
// for bitmaps, and StartsWith compares the result with the front of the real bytes.
TBytes Resource(const char* name, const char* type)
{
    const auto r = tk::FindResource(name, type);
    if (!r)
        return {};
    return TBytes(r->begin(), r->end());
}

// Helpers for writing expected headers from the documented field values.
void Le(TBytes& out, std::uint32_t v, int bytes)
{
    // The low byte goes first: 296 in four bytes becomes 0x28, 0x01, 0x00, 0x00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void Tag(TBytes& out, const char* tag)
{
    for (; *tag; ++tag)
        out.push_back(std::uint8_t(*tag));
}

// File header, 40-byte information header and colour table of an uncompressed bottom-up bitmap.
TBytes BitmapHeader(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t imageBytes,
                    const std::vector<std::uint32_t>& palette)
{
    TBytes h;
    // Pixels start after both headers and four bytes per colour: 14 + 40 + 8 = 62 for two colours,
    // 118 for sixteen. Adding imageBytes gives the file size, such as 62 + 6600 = 6662.
    const std::uint32_t offBits = 14 + 40 + 4 * std::uint32_t(palette.size());
    Tag(h, "BM");
    Le(h, offBits + imageBytes, 4);
    Le(h, 0, 4);
    Le(h, offBits, 4);
    for (std::uint32_t v : {40u, width, height})
        Le(h, v, 4);
    Le(h, 1, 2);
    Le(h, bits, 2);
    for (std::uint32_t v : {0u, imageBytes, 0u, 0u, 0u, 0u})
        Le(h, v, 4);
    for (std::uint32_t c : palette)
        Le(h, c, 4);  // 0x00RRGGBB little-endian: blue, green, red, 0
    return h;
}

const std::vector<std::uint32_t> kBasePalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Differs from kBasePalette only in entries 7 and 8, the two greys, so the tables cannot be
// swapped in a byte-exact comparison.
const std::vector<std::uint32_t> kGlyphPalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                  0x008080, 0xBFBFBF, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

bool StartsWith(const TBytes& bytes, const TBytes& prefix)
{
    // The size test must come first, as it keeps std::equal from reading past the end of a short
    // file.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

TEST(AssetFiles, BitmapHeadersAreByteExact)
{
    struct TCase {
        const char* Name;
        std::size_t FileSize;
        TBytes Header;
    };
    // Rows are padded to a multiple of four bytes: 65 one-bit pixels need 9 bytes and take 12, and
    // 12 * 550 = 6600; 113 four-bit pixels need 57 and take 60, and 60 * 46 = 2760.
    const TCase cases[] = {
        {"SHKALA", 6662, BitmapHeader(65, 550, 1, 6600, {0x000000, 0xFFFFFF})},
        {"PODSTAVKA", 2878, BitmapHeader(113, 46, 4, 2760, kBasePalette)},
        {"GLYPH_SOUND", 246, BitmapHeader(16, 16, 4, 128, kGlyphPalette)},
        {"GLYPH_BLIC", 246, BitmapHeader(16, 16, 4, 128, kGlyphPalette)},
        {"GLYPH_SAVE", 246, BitmapHeader(16, 16, 4, 128, kGlyphPalette)},
        {"GLYPH_HELP", 246, BitmapHeader(16, 16, 4, 128, kGlyphPalette)},
    };
    for (const TCase& c : cases) {
        const TBytes file = Resource(c.Name, "BITMAP");
        EXPECT_EQ(file.size(), c.FileSize) << c.Name;
        EXPECT_TRUE(StartsWith(file, c.Header)) << c.Name;
    }
}

TEST(AssetFiles, ClickIsTheTabled304ByteWaveFile)
{
    TBytes h;
    Tag(h, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 304 - 8 = 296.
    Le(h, 296, 4);
    Tag(h, "WAVE");
    Tag(h, "fmt ");
    Le(h, 18, 4);
    for (std::uint32_t v : {1u, 1u})
        Le(h, v, 2);
    for (std::uint32_t v : {22050u, 22050u})
        Le(h, v, 4);
    for (std::uint32_t v : {1u, 8u, 40u})
        Le(h, v, 2);
    Tag(h, "fact");
    for (std::uint32_t v : {4u, 245u})
        Le(h, v, 4);
    Tag(h, "data");
    Le(h, 245, 4);
    ASSERT_EQ(h.size(), 58u);

    // The accent has the same header: the same format and length.
    for (const char* name : {"KLIC5", "KLIC5A"}) {
        const TBytes file = Resource(name, "WAVE");
        ASSERT_EQ(file.size(), 304u) << name;
        EXPECT_TRUE(StartsWith(file, h)) << name;
        // The 58 header bytes and 245 samples end at index 302; a chunk of odd length is padded to
        // an even one, which makes 304.
        EXPECT_EQ(file[303], 0) << name << " pad byte";
    }
}

TEST(AssetFiles, IconHeadersAreByteExactAndTheMaskAgreesWithTheAlpha)
{
    TBytes h;
    for (std::uint32_t v : {0u, 1u, 1u})
        Le(h, v, 2);
    for (std::uint32_t v : {32u, 32u, 0u, 0u})
        Le(h, v, 1);
    for (std::uint32_t v : {1u, 32u})
        Le(h, v, 2);
    // 4264 is the 40-byte header, 32 * 32 * 4 = 4096 colour bytes and 32 * 4 = 128 mask bytes, and
    // it starts at 22, after the 6-byte directory and its 16-byte entry. The height reads 64
    // because it counts colour and mask rows together.
    for (std::uint32_t v : {4264u, 22u, 40u, 32u, 64u})
        Le(h, v, 4);
    for (std::uint32_t v : {1u, 32u})
        Le(h, v, 2);
    for (std::uint32_t v : {0u, 4224u, 0u, 0u, 0u, 0u})
        Le(h, v, 4);

    const TBytes file = Resource("MAINICON", "ICON");
    // Has to stop the test on a mismatch, since the loops below index up to byte 4285 unchecked.
    ASSERT_EQ(file.size(), 22u + 4264u);
    EXPECT_TRUE(StartsWith(file, h));

    int disagreements = 0;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t alpha = file[22 + 40 + std::size_t(row * 32 + x) * 4 + 3];
            // Mask rows are four bytes with the leftmost pixel in the highest bit: x = 10 is bit 5
            // of byte 1. Colour and mask rows are stored in the same order, so row needs no
            // flipping.
            const bool masked = (file[22 + 40 + 4096 + std::size_t(row * 4 + x / 8)] >> (7 - x % 8)) & 1;
            EXPECT_TRUE(alpha == 0 || alpha == 255);
            // A set mask bit means transparent, so it has to match an alpha of zero.
            disagreements += masked != (alpha == 0);
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(AssetFiles, EmbeddedBytesAreTheCommittedFiles)
{
    struct TCase {
        const char* File;
        const char* Name;
        const char* Type;
    };
    const TCase cases[] = {
        {"SHKALA.bmp", "SHKALA", "BITMAP"},
        {"PODSTAVKA.bmp", "PODSTAVKA", "BITMAP"},
        {"KLIC5.wav", "KLIC5", "WAVE"},
        {"MAINICON.ico", "MAINICON", "ICON"},
        {"GLYPH_SOUND.bmp", "GLYPH_SOUND", "BITMAP"},
        {"GLYPH_BLIC.bmp", "GLYPH_BLIC", "BITMAP"},
        {"GLYPH_SAVE.bmp", "GLYPH_SAVE", "BITMAP"},
        {"GLYPH_HELP.bmp", "GLYPH_HELP", "BITMAP"},
        {"KLIC5A.wav", "KLIC5A", "WAVE"},
    };
    for (const TCase& c : cases) {
        std::ifstream in(std::string(METRONOME_SOURCE_DIR) + "/assets/" + c.File, std::ios::binary);
        // Without this stop, an unreadable file and a missing resource would both be empty and
        // compare equal.
        ASSERT_TRUE(in) << c.File;
        const TBytes onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(Resource(c.Name, c.Type), onDisk) << c.File;
    }
    // Names are found without regard to case, types are not interchangeable.
    EXPECT_TRUE(tk::FindResource("shkala", "bitmap").has_value());
    EXPECT_FALSE(tk::FindResource("SHKALA", "WAVE").has_value());
    EXPECT_FALSE(tk::FindResource("", "").has_value());
}
