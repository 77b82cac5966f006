// Feeds arbitrary bytes to the bitmap and icon readers. Both must either raise the toolkit's
// Exception or return an image whose every pixel can be looked up: indices inside the colour
// table, as many pixels as the size says.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "toolkit/core/Exception.h"
#include "toolkit/formats/BmpReader.h"
#include "toolkit/formats/IconReader.h"
#include "tools/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const tk::TBmpImage image = tk::ReadBmp(bytes);
        Check(image.Width > 0 && image.Height > 0);
        Check(image.BitCount == 1 || image.BitCount == 4);
        Check(!image.Palette.empty() && image.Palette.size() <= (1u << image.BitCount));
        Check(image.Indices.size() == std::size_t(image.Width) * std::size_t(image.Height));
        for (std::uint8_t index : image.Indices)
            Check(index < image.Palette.size());
    } catch (const tk::Exception&) {
    }
    try {
        const tk::TIconImage icon = tk::ReadIcon(bytes);
        Check(icon.Width > 0 && icon.Height > 0);
        Check(icon.Pixels.size() == std::size_t(icon.Width) * std::size_t(icon.Height));
    } catch (const tk::Exception&) {
    }
    return 0;
}
