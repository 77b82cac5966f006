#pragma once
// Packs a 4-bit frame into an uncompressed bitmap file: 14-byte file header, 40-byte information
// header, the frame's own 16-colour table and bottom-up rows padded to whole 32-bit words. The
// design-time picture and the painter's golden frames are written this way, so both can be read
// back with the toolkit's bitmap reader and compared palette index by palette index.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace designpicture {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// Raises std::invalid_argument for anything but a 4-bit frame with a full colour table, because
// the file format here has no other layout.
inline std::vector<std::uint8_t> WriteFrameFile(const tk::TBitmap& frame)
{
    if (frame.GetPixelFormat() != tk::TPixelFormat::pf4bit || frame.GetPalette().size() != 16)
        throw std::invalid_argument("WriteFrameFile: the frame must be 4 bits per pixel");
    const auto width = static_cast<std::uint32_t>(frame.GetWidth());
    const auto height = static_cast<std::uint32_t>(frame.GetHeight());
    const std::uint32_t rowBytes = ((width * 4 + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * height;
    const std::uint32_t offBits = 14 + 40 + 4 * 16;

    std::vector<std::uint8_t> out;
    out.reserve(offBits + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageBytes);
    Put32(out, 0);  // two reserved words
    Put32(out, offBits);

    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);  // positive: the rows are stored bottom-up
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);  // no compression
    Put32(out, imageBytes);
    Put32(out, 0);  // no preferred resolution
    Put32(out, 0);
    Put32(out, 0);  // the colour table is full-sized
    Put32(out, 0);

    for (tk::TColor c : frame.GetPalette()) {
        out.push_back(tk::GetBValue(c));
        out.push_back(tk::GetGValue(c));
        out.push_back(tk::GetRValue(c));
        out.push_back(0);
    }

    for (std::int32_t y = frame.GetHeight() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        out.resize(rowStart + rowBytes, 0);
        for (std::int32_t x = 0; x < frame.GetWidth(); ++x) {
            const int shift = (x % 2 == 0) ? 4 : 0;
            out[rowStart + static_cast<std::size_t>(x / 2)] |=
                static_cast<std::uint8_t>(frame.GetPixelIndex(x, y) << shift);
        }
    }
    return out;
}

}  // namespace designpicture
