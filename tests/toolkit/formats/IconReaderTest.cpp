/*
 * Tests the icon reader on files built in memory from square patterns, and the loading of an icon
 * resource by name. Every pattern pixel encodes its own position and image size, so a flipped row,
 * swapped colour channels or the wrong image of a set gives a different value. Damaged and
 * shortened files must raise tk::Exception.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/formats/TestFiles.h"
#include "toolkit/core/Exception.h"
#include "toolkit/formats/IconReader.h"

using namespace testfiles;

namespace {

// An n x n image whose pixel at (x, y) encodes its position, transparent on the diagonal.
TIconSpec Pattern(int n, bool withAlpha)
{
    TIconSpec s;
    s.Size = n;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool clear = x == y;
            // Red holds x, green y and blue the size: (5, 0) in the 32-pixel image is 0x050020.
            const std::uint32_t rgb = std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | std::uint32_t(n);
            // Without alpha every top byte is zero, so only the mask tells a transparent pixel
            // from an opaque one.
            s.Pixels.push_back(clear ? 0u : ((withAlpha ? 0xFF000000u : 0u) | rgb));
            s.Transparent.push_back(clear);
        }
    }
    return s;
}

}  // namespace

TEST(IconReader, PixelsComeTopDownAsArgbFromTheImageOfTheWantedSize)
{
    const TBytes file = MakeIcon({Pattern(16, true), Pattern(32, true)});
    const tk::TIconImage img = tk::ReadIcon(file, 32);
    ASSERT_EQ(img.Width, 32);
    ASSERT_EQ(img.Height, 32);
    EXPECT_EQ(img.PixelAt(5, 0), 0xFF050020u);
    EXPECT_EQ(img.PixelAt(0, 31), 0xFF001F20u);
    EXPECT_EQ(img.PixelAt(7, 7), 0u);
    // No image of the wanted size: the first one.
    EXPECT_EQ(tk::ReadIcon(file, 48).Width, 16);
}

TEST(IconReader, ImageWithoutAlphaTakesItsOpacityFromTheMask)
{
    // The zero alpha bytes must not make the whole image invisible: (3, 1) comes out with alpha
    // 0xFF because its mask bit is clear, while (4, 4) on the diagonal stays 0.
    const tk::TIconImage img = tk::ReadIcon(MakeIcon({Pattern(32, false)}));
    EXPECT_EQ(img.PixelAt(3, 1), 0xFF030120u);
    EXPECT_EQ(img.PixelAt(4, 4), 0u);
}

TEST(IconReader, MalformedFilesRaiseException)
{
    struct TCase {
        const char* What;
        std::function<void(TBytes&)> Spoil;
    };
    // The directory header takes 6 bytes and its single entry 16, so the image starts at 22; the
    // entry keeps the image's size at 14 and its offset at 18. The size 40 + 32 * 32 * 4 covers
    // header and pixels but leaves out the mask, which must be refused too. The stored height is
    // twice the real one because it counts the mask rows as well.
    const TCase cases[] = {
        {"cursor, not icon", [](TBytes& f) { Set16(f, 2, 2); }},
        {"no images", [](TBytes& f) { Set16(f, 4, 0); }},
        {"directory longer than the file", [](TBytes& f) { Set16(f, 4, 400); }},
        {"image past the end", [](TBytes& f) { Set32(f, 18, std::uint32_t(f.size())); }},
        {"image size near 4 GB", [](TBytes& f) { Set32(f, 14, 0xFFFFFFFFu); }},
        {"image shorter than its pixels", [](TBytes& f) { Set32(f, 14, 40 + 32 * 32 * 4); }},
        {"width differs from the directory", [](TBytes& f) { Set32(f, 22 + 4, 31); }},
        {"height not doubled", [](TBytes& f) { Set32(f, 22 + 8, 32); }},
        {"24 bits per pixel", [](TBytes& f) { Set16(f, 22 + 14, 24); }},
        {"compressed", [](TBytes& f) { Set32(f, 22 + 16, 3); }},
        {"header offset past the image", [](TBytes& f) { Set32(f, 22, 0x7FFFFFFF); }},
        {"PNG image",
         [](TBytes& f) {
             f[22] = 0x89;
             f[23] = 'P';
             f[24] = 'N';
             f[25] = 'G';
         }},
    };
    const TBytes good = MakeIcon({Pattern(32, true)});
    ASSERT_NO_THROW(tk::ReadIcon(good));
    for (const TCase& c : cases) {
        TBytes f = good;
        c.Spoil(f);
        EXPECT_THROW(tk::ReadIcon(f), tk::Exception) << c.What;
    }
}

TEST(IconReader, EveryTruncationRaisesException)
{
    // The mask comes last, so the longest cuts lose only mask bytes and must still be refused.
    const TBytes good = MakeIcon({Pattern(8, true)});
    for (std::size_t n = 0; n < good.size(); ++n) {
        const TBytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(tk::ReadIcon(cut), tk::Exception) << "length " << n;
    }
}

TEST(IconReader, ProgramIconLoadsByNameAndAMissingOneRaises)
{
    const tk::TIconImage icon = tk::LoadIconResource("MAINICON");
    EXPECT_EQ(icon.Width, 32);
    EXPECT_EQ(icon.Height, 32);
    EXPECT_THROW(tk::LoadIconResource("NO_SUCH_ICON"), tk::Exception);
}
