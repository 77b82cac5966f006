#pragma once
// Builders of small picture, sound and icon files for the readers' tests. Each builder takes a
// plain description whose fields a test can spoil one at a time.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/assetgen/Bytes.h"

namespace testfiles {

// The asset generator's little-endian writers serve the test files too.
using assetgen::Put16;
using assetgen::Put32;
using assetgen::PutTag;
using assetgen::TBytes;
inline void Set32(TBytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
inline void Set16(TBytes& out, std::size_t at, std::uint32_t v)
{
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

// A bitmap file whose rows are given as stored (bottom row first unless the height is negative).
struct TBmpSpec {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t BitCount = 1;
    std::vector<std::uint32_t> Palette;  // 0xRRGGBB
    std::vector<TBytes> StoredRows;      // each padded to a whole 32-bit word
    std::uint32_t ClrUsed = 0;
};

inline TBytes MakeBmp(const TBmpSpec& s)
{
    const std::uint32_t offBits = 14 + 40 + 4 * std::uint32_t(s.Palette.size());
    std::uint32_t imageBytes = 0;
    for (const TBytes& row : s.StoredRows)
        imageBytes += std::uint32_t(row.size());
    TBytes out;
    PutTag(out, "BM");
    Put32(out, offBits + imageBytes);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, std::uint32_t(s.Width));
    Put32(out, std::uint32_t(s.Height));
    Put16(out, 1);
    Put16(out, s.BitCount);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, s.ClrUsed);
    Put32(out, 0);
    for (std::uint32_t c : s.Palette) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(0);
    }
    for (const TBytes& row : s.StoredRows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// A RIFF WAVE file built from chunks; the RIFF size is filled in from what follows.
struct TChunk {
    std::string_view Id;
    TBytes Body;
};

inline TBytes FormatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                         std::uint32_t chunkSize = 16, std::uint16_t extensionSize = 0)
{
    TBytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * (bits / 8));
    Put16(b, channels * (bits / 8));
    Put16(b, bits);
    if (chunkSize >= 18)
        Put16(b, extensionSize);
    b.resize(chunkSize, 0);
    return b;
}

inline TBytes MakeWave(const std::vector<TChunk>& chunks, bool padOddChunks = true)
{
    TBytes out;
    PutTag(out, "RIFF");
    Put32(out, 0);
    PutTag(out, "WAVE");
    for (const TChunk& c : chunks) {
        PutTag(out, c.Id);
        Put32(out, std::uint32_t(c.Body.size()));
        out.insert(out.end(), c.Body.begin(), c.Body.end());
        if (padOddChunks && c.Body.size() % 2 == 1)
            out.push_back(0);
    }
    Set32(out, 4, std::uint32_t(out.size() - 8));
    return out;
}

// An icon file with 32-bit images; pixels are 0xAARRGGBB, rows top-down, mask bits set where
// transparent.
struct TIconSpec {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;
    std::vector<bool> Transparent;
};

inline TBytes MakeIcon(const std::vector<TIconSpec>& images)
{
    TBytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, std::uint32_t(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    std::vector<TBytes> bodies;
    for (const TIconSpec& img : images) {
        const int n = img.Size;
        const std::size_t maskRow = std::size_t((n + 31) / 32) * 4;
        TBytes b;
        Put32(b, 40);
        Put32(b, std::uint32_t(n));
        Put32(b, std::uint32_t(2 * n));
        Put16(b, 1);
        Put16(b, 32);
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x)
                Put32(b, img.Pixels[std::size_t(y * n + x)]);
        for (int y = n - 1; y >= 0; --y) {
            TBytes row(maskRow, 0);
            for (int x = 0; x < n; ++x)
                if (img.Transparent[std::size_t(y * n + x)])
                    row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
        out.push_back(std::uint8_t(n));
        out.push_back(std::uint8_t(n));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, std::uint32_t(b.size()));
        Put32(out, offset);
        offset += std::uint32_t(b.size());
        bodies.push_back(std::move(b));
    }
    for (const TBytes& b : bodies)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace testfiles
