#include "toolkit/resources/LoadBitmapResource.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/core/Exception.h"
#include "toolkit/formats/BmpReader.h"
#include "toolkit/resources/Resources.h"

namespace tk {

namespace {

void Fill(TBitmap& bitmap, const TBmpImage& image)
{
    // The bitmap is built aside and assigned at the end, so a failure (no memory for the pixels)
    // leaves the caller's bitmap untouched.
    TBitmap loaded;
    loaded.SetPixelFormat(image.BitCount == 1 ? TPixelFormat::pf1bit : TPixelFormat::pf4bit);
    loaded.SetSize(image.Width, image.Height);
    // A shortened colour table is filled up with black, as the missing entries are unused.
    std::vector<TColor> palette(std::size_t(1) << image.BitCount, clBlack);
    std::copy(image.Palette.begin(), image.Palette.end(), palette.begin());
    loaded.SetPalette(palette);
    for (std::int32_t y = 0; y < image.Height; ++y)
        for (std::int32_t x = 0; x < image.Width; ++x)
            loaded.SetPixelIndex(x, y, image.IndexAt(x, y));
    bitmap = loaded;
}

}  // namespace

void LoadBitmapData(TBitmap& bitmap, std::span<const std::uint8_t> file)
{
    Fill(bitmap, ReadBmp(file));
}

void LoadBitmapResource(TBitmap& bitmap, std::string_view name)
{
    // Filling the bitmap stays outside the reading: running out of memory there is not a damaged
    // resource.
    Fill(bitmap, ReadResource(name, "BITMAP", "Bitmap", ReadBmp));
}

}  // namespace tk
