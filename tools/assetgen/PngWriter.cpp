#include "tools/assetgen/PngWriter.h"

#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace assetgen {

namespace {

void PutBig32(TBytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// A chunk is its length, its type, its data and a CRC over the type and the data.
void PutChunk(TBytes& out, std::string_view type, const TBytes& data)
{
    PutBig32(out, std::uint32_t(data.size()));
    const std::size_t crcFrom = out.size();
    PutTag(out, type);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + crcFrom, uInt(out.size() - crcFrom));
    PutBig32(out, std::uint32_t(crc));
}

TBytes Compress(const TBytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    TBytes packed(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("png: zlib could not compress the image");
    packed.resize(size);
    return packed;
}

}  // namespace

TBytes WritePng(const TIconImage& image)
{
    TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    TBytes header;
    PutBig32(header, std::uint32_t(image.Size));
    PutBig32(header, std::uint32_t(image.Size));
    header.push_back(8);  // bits per sample
    header.push_back(6);  // colour type: red, green, blue and alpha
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method: adaptive, with the per-row type below
    header.push_back(0);  // no interlace
    PutChunk(out, "IHDR", header);

    TBytes raw;
    raw.reserve(std::size_t(image.Size) * (std::size_t(image.Size) * 4 + 1));
    for (int y = 0; y < image.Size; ++y) {
        raw.push_back(0);  // filter type None
        for (int x = 0; x < image.Size; ++x) {
            const std::uint32_t argb = image.Get(x, y);
            raw.push_back(std::uint8_t(argb >> 16));
            raw.push_back(std::uint8_t(argb >> 8));
            raw.push_back(std::uint8_t(argb));
            raw.push_back(std::uint8_t(argb >> 24));
        }
    }
    PutChunk(out, "IDAT", Compress(raw));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace assetgen
