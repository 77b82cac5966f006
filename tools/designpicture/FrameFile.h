#pragma once
// Packs a 4-bit frame into an uncompressed bitmap file with the frame's own 16-colour table, the
// same layout the asset generator writes. The design-time picture and the painter's golden frames
// are written this way, so both can be read back with the toolkit's bitmap reader and compared
// palette index by palette index.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "tools/assetgen/DibWriter.h"

namespace designpicture {

// Raises std::invalid_argument for anything but a 4-bit frame with a full colour table, because
// the file format here has no other layout.
inline std::vector<std::uint8_t> WriteFrameFile(const tk::TBitmap& frame)
{
    if (frame.GetPixelFormat() != tk::TPixelFormat::pf4bit || frame.GetPalette().size() != 16)
        throw std::invalid_argument("WriteFrameFile: the frame must be 4 bits per pixel");
    assetgen::TIndexImage image(frame.GetWidth(), frame.GetHeight());
    for (std::int32_t y = 0; y < frame.GetHeight(); ++y)
        for (std::int32_t x = 0; x < frame.GetWidth(); ++x)
            image.Set(x, y, static_cast<std::uint8_t>(frame.GetPixelIndex(x, y)));
    std::vector<std::uint32_t> palette;
    for (tk::TColor c : frame.GetPalette())
        palette.push_back(std::uint32_t(tk::GetRValue(c)) << 16 | std::uint32_t(tk::GetGValue(c)) << 8 |
                          tk::GetBValue(c));
    return assetgen::WriteDib(image, 4, palette);
}

}  // namespace designpicture
