#include "tools/assetgen/ThemeIcons.h"

#include "tools/assetgen/PngWriter.h"

namespace assetgen {

TIconImage ScaleNearest(const TIconImage& image, int factor)
{
    TIconImage scaled(image.Size * factor);
    for (int y = 0; y < scaled.Size; ++y)
        for (int x = 0; x < scaled.Size; ++x)
            scaled.Set(x, y, image.Get(x / factor, y / factor));
    return scaled;
}

std::vector<TThemeIcon> ThemeIcons()
{
    const TIconImage main = DrawMainIcon();
    const TIconImage small = DrawSmallIcon();
    std::vector<TThemeIcon> icons;
    for (int size : kThemeIconSizes) {
        // 48 is no whole multiple of 32, so it is the 16-pixel art scaled three times; every other
        // size is the 32-pixel art scaled by a whole number (16 is the small art itself).
        const TIconImage& from = size % main.Size == 0 ? main : small;
        icons.push_back({size, WritePng(ScaleNearest(from, size / from.Size))});
    }
    return icons;
}

}  // namespace assetgen
