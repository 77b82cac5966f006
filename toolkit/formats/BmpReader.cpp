/*
 * Checks the headers and the extent of the colour table and pixels before it allocates the image,
 * then unpacks the pixels to one index byte each. Reads go through TByteReader, which raises on a
 * range outside the input. The row loop can therefore use plain pointers into a span that was
 * checked as a whole.
 */
#include "toolkit/formats/BmpReader.h"

#include "toolkit/formats/ByteReader.h"

namespace tk {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

}  // namespace

TBmpImage ReadBmp(std::span<const std::uint8_t> file)
{
    const TByteReader in(file, "bitmap");
    if (!in.TagAt(0, "BM"))
        in.Fail("no bitmap signature");
    const std::uint32_t offBits = in.U32(10);
    // Later versions of the information header only add fields after the first 40 bytes.
    const std::uint32_t infoSize = in.U32(kFileHeaderSize);
    if (infoSize < kInfoHeaderSize || infoSize > in.GetSize())
        in.Fail("unsupported information header");
    const std::int32_t width = in.I32(18);
    const std::int32_t rawHeight = in.I32(22);
    const std::uint16_t planes = in.U16(26);
    const std::uint16_t bitCount = in.U16(28);
    const std::uint32_t compression = in.U32(30);
    const std::uint32_t clrUsed = in.U32(46);

    if (planes != 1)
        in.Fail("plane count is not 1");
    if (bitCount != 1 && bitCount != 4)
        in.Fail("only 1 and 4 bits per pixel are supported");
    if (compression != 0)
        in.Fail("compressed bitmaps are not supported");
    // A negative height marks top-down rows; the height's magnitude is taken in 64 bits so that
    // the most negative value cannot overflow.
    const std::int64_t height = rawHeight < 0 ? -std::int64_t(rawHeight) : std::int64_t(rawHeight);
    // The cap also bounds the products below: at 4 bits per pixel the largest image takes 4096 *
    // 8192 bytes.
    if (width <= 0 || height == 0 || width > MaxBmpDimension || height > MaxBmpDimension)
        in.Fail("size out of range");

    const std::uint32_t maxColours = 1u << bitCount;
    // A stored count of 0 means a full table: 2 entries at 1 bit per pixel, 16 at 4 bits.
    const std::uint32_t colours = clrUsed == 0 ? maxColours : clrUsed;
    if (colours > maxColours)
        in.Fail("colour table larger than the format allows");
    const std::size_t tableOffset = kFileHeaderSize + infoSize;
    const auto table = in.Bytes(tableOffset, std::size_t(colours) * 4);

    // Rows are padded to a multiple of 4 bytes: 10 pixels of 4 bits are 40 bits, and (40 + 31) /
    // 32 gives 2 words, so 8 bytes.
    const std::size_t rowBytes = ((std::size_t(width) * bitCount + 31) / 32) * 4;
    if (offBits < tableOffset + table.size())
        in.Fail("pixels overlap the headers");
    const auto pixels = in.Bytes(offBits, rowBytes * std::size_t(height));

    TBmpImage image;
    image.Width = width;
    image.Height = std::int32_t(height);
    image.BitCount = bitCount;
    image.Palette.resize(colours);
    // A table entry holds blue, green, red and a fourth byte that is ignored, hence the reversed
    // order.
    for (std::uint32_t i = 0; i < colours; ++i)
        image.Palette[i] = RGB(table[4 * i + 2], table[4 * i + 1], table[4 * i]);

    image.Indices.resize(std::size_t(width) * std::size_t(height));
    const int perByte = 8 / bitCount;
    const std::uint8_t mask = std::uint8_t((1u << bitCount) - 1);
    for (std::int32_t y = 0; y < image.Height; ++y) {
        // Bottom-up files store the last row first: in a picture 3 rows high, y = 0 reads stored
        // row 2.
        const std::size_t stored = rawHeight < 0 ? std::size_t(y) : std::size_t(image.Height - 1 - y);
        const std::uint8_t* row = pixels.data() + stored * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 1 bit, x = 0 shifts by 7.
            const int shift = 8 - bitCount * (x % perByte + 1);
            const std::uint8_t index = std::uint8_t(row[x / perByte] >> shift) & mask;
            // An index past a shortened colour table has no colour: the file is broken.
            if (index >= colours)
                in.Fail("pixel index outside the colour table");
            image.Indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
        }
    }
    return image;
}

}  // namespace tk
