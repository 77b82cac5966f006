/*
 * Picks one image from an icon file and decodes it to 32-bit pixels. ReadIcon checks the file
 * header and the directory, takes the first entry of the wanted square size or else entry 0, and
 * hands it to ReadImage. That function decodes through a second reader limited to the entry's own
 * bytes. LoadIconResource runs the same path on the bytes of a named resource.
 */
#include "toolkit/formats/IconReader.h"

#include <string>

#include "toolkit/formats/ByteReader.h"
#include "toolkit/resources/Resources.h"

namespace tk {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

struct TEntry {
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Size;
    std::uint32_t Offset;
};

TEntry ReadEntry(const TByteReader& in, std::size_t index)
{
    const std::size_t at = kDirectorySize + index * kEntrySize;
    // A size byte of 0 stands for 256 pixels.
    const std::int32_t width = in.U8(at) == 0 ? 256 : in.U8(at);
    const std::int32_t height = in.U8(at + 1) == 0 ? 256 : in.U8(at + 1);
    return TEntry{width, height, in.U32(at + 8), in.U32(at + 12)};
}

TIconImage ReadImage(const TByteReader& file, const TEntry& entry)
{
    // Offsets from here on count from the start of this image, and a read past the entry's bytes
    // raises even where the file goes on.
    const TByteReader in(file.Bytes(entry.Offset, entry.Size), "icon image");
    if (in.GetSize() >= 4 && in.TagAt(0, "\x89PNG"))
        in.Fail("compressed (PNG) images are not supported");
    if (in.U32(0) < kInfoHeaderSize)
        in.Fail("unsupported information header");
    const std::int32_t width = in.I32(4);
    const std::int32_t doubledHeight = in.I32(8);
    // The header's height counts the colour image and the mask; both must match the directory.
    if (width != entry.Width || doubledHeight != 2 * entry.Height)
        in.Fail("image size does not match the directory");
    if (in.U16(12) != 1 || in.U16(14) != 32 || in.U32(16) != 0)
        in.Fail("only uncompressed 32-bit images are supported");

    // The size was just matched to the directory, whose sides are at most 256, so this is at most
    // 65536 pixels and the products below stay small.
    const std::size_t pixelCount = std::size_t(width) * std::size_t(entry.Height);
    const std::size_t colourOffset = in.U32(0);
    const auto colour = in.Bytes(colourOffset, pixelCount * 4);
    const std::size_t maskRowBytes = ((std::size_t(width) + 31) / 32) * 4;
    // The mask must be present even when the alpha channel decides, or the read raises. Its rows
    // are padded to 4 bytes: a width of 48 gives (48 + 31) / 32 = 2 words, so 8 bytes. Colour rows
    // need no padding at 4 bytes a pixel.
    const auto mask = in.Bytes(colourOffset + colour.size(), maskRowBytes * std::size_t(entry.Height));

    TIconImage image;
    image.Width = width;
    image.Height = entry.Height;
    image.Pixels.resize(pixelCount);
    bool anyAlpha = false;
    for (std::int32_t y = 0; y < image.Height; ++y) {
        const std::size_t stored = std::size_t(image.Height - 1 - y);  // rows are bottom-up
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = colour.data() + (stored * std::size_t(width) + std::size_t(x)) * 4;
            const std::uint32_t argb = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                                       (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
            anyAlpha = anyAlpha || p[3] != 0;
            image.Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = argb;
        }
    }
    // An image whose alpha is zero throughout was made for systems that only know the mask; the
    // mask then decides what is opaque.
    if (!anyAlpha) {
        for (std::int32_t y = 0; y < image.Height; ++y) {
            const std::uint8_t* row = mask.data() + std::size_t(image.Height - 1 - y) * maskRowBytes;
            for (std::int32_t x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
                const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                std::uint32_t& p = image.Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                // An opaque pixel keeps its colour and gets alpha 255, since its stored alpha of 0
                // would leave it invisible.
                p = transparent ? 0u : (p | 0xFF000000u);
            }
        }
    }
    return image;
}

}  // namespace

TIconImage ReadIcon(std::span<const std::uint8_t> file, std::int32_t wantedSize)
{
    const TByteReader in(file, "icon");
    // The second word is the file type: 1 for icons, while cursor files carry 2 and are refused.
    if (in.U16(0) != 0 || in.U16(2) != 1)
        in.Fail("not an icon file");
    const std::uint16_t count = in.U16(4);
    if (count == 0)
        in.Fail("no image");
    in.Bytes(kDirectorySize, std::size_t(count) * kEntrySize);  // the whole directory is there

    // Entry 0 is there to fall back on, since a count of 0 was refused above.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TEntry e = ReadEntry(in, i);
        if (e.Width == wantedSize && e.Height == wantedSize) {
            chosen = i;
            break;
        }
    }
    return ReadImage(in, ReadEntry(in, chosen));
}

TIconImage LoadIconResource(std::string_view name, std::int32_t wantedSize)
{
    return ReadResource(name, "ICON", "Icon", [wantedSize](std::span<const std::uint8_t> file) {
        return ReadIcon(file, wantedSize);
    });
}

}  // namespace tk
