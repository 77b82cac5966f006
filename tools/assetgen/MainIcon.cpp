// The program's icon: a black upright panel with a cream double scale, a silver dome at its foot
// and a silver rod with its weight leaning out to the top right corner.

#include <cmath>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/IconImage.h"

namespace assetgen {

namespace {

constexpr int kSize = 32;
constexpr std::uint32_t kBlack = kIconBlack;
constexpr std::uint32_t kSilver = kIconSilver;
constexpr std::uint32_t kCream = kIconCream;

// The rod's axis runs from the pivot inside the dome out past the top right corner.
constexpr double kPivotX = 15.5, kPivotY = 28.0, kTipX = 33.0, kTipY = -2.0;

double RodX(double y)
{
    return kPivotX + (kTipX - kPivotX) * (kPivotY - y) / (kPivotY - kTipY);
}

double DistanceToRod(double x, double y)
{
    const double dx = kTipX - kPivotX, dy = kTipY - kPivotY;
    const double t = ((x - kPivotX) * dx + (y - kPivotY) * dy) / (dx * dx + dy * dy);
    const double px = kPivotX + t * dx - x, py = kPivotY + t * dy - y;
    return std::sqrt(px * px + py * py);
}

void DrawPanel(TIconImage& image)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 8; x <= 23; ++x)
            image.Set(x, y, kBlack);
    for (int y = 0; y < 25; ++y) {
        image.Set(14, y, kCream);
        image.Set(17, y, kCream);
    }
    for (int y : {2, 8, 14, 20})
        for (int x = 11; x < 14; ++x)
            image.Set(x, y, kCream);
    for (int y : {5, 11, 17})
        for (int x = 18; x < 21; ++x)
            image.Set(x, y, kCream);
}

void DrawRodAndWeight(TIconImage& image)
{
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double d = DistanceToRod(x + 0.5, y + 0.5);
            if (d <= 0.8)
                image.Set(x, y, kSilver);
            else if (d <= 1.8)
                image.Set(x, y, kBlack);
        }
    }
    // The weight is a short block sheared along the rod, outlined in black.
    for (int y = 11; y <= 19; ++y) {
        const int centre = int(RodX(y + 0.5));
        for (int x = centre - 4; x <= centre + 4; ++x) {
            const bool edge = y == 11 || y == 19 || x == centre - 4 || x == centre + 4;
            image.Set(x, y, edge ? kBlack : kSilver);
        }
    }
}

void DrawDome(TIconImage& image)
{
    // Half an ellipse standing on the bottom edge: rows 25 to 31, x = 8 to 23 at its foot.
    auto inside = [](int x, int y) {
        const double nx = (x + 0.5 - 16.0) / 8.0, ny = (y + 0.5 - 32.0) / 7.0;
        return y < kSize && nx * nx + ny * ny <= 1.0;
    };
    for (int y = 25; y < kSize; ++y) {
        for (int x = 8; x <= 23; ++x) {
            if (!inside(x, y))
                continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1);
            image.Set(x, y, rim ? kCream : kSilver);
        }
    }
}

}  // namespace

TIconImage DrawMainIcon()
{
    TIconImage image(kSize);
    DrawPanel(image);
    DrawRodAndWeight(image);
    DrawDome(image);
    return image;
}

TBytes MakeMainIcon()
{
    const TIconImage image = DrawMainIcon();

    constexpr std::uint32_t kMaskRowBytes = 4;  // 32 bits, already a whole word
    constexpr std::uint32_t kImageBytes = 40 + kSize * kSize * 4 + kMaskRowBytes * kSize;

    TBytes out;
    Put16(out, 0);  // icon directory: reserved, type 1 (icon), one image
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(kSize);  // directory entry: width, height, no colour count, reserved
    out.push_back(kSize);
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, kImageBytes);
    Put32(out, 6 + 16);

    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, 2 * kSize);  // an icon's height counts the colour image and the mask
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, kImageBytes - 40);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);

    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x)
            Put32(out, image.Get(x, y));  // little-endian 0xAARRGGBB is blue, green, red, alpha
    // The mask is set where the image is transparent, so it agrees with the alpha.
    for (int y = kSize - 1; y >= 0; --y) {
        std::uint32_t bits = 0;
        for (int x = 0; x < kSize; ++x)
            if ((image.Get(x, y) >> 24) == 0)
                bits |= 0x80000000u >> x;
        out.push_back(std::uint8_t(bits >> 24));
        out.push_back(std::uint8_t(bits >> 16));
        out.push_back(std::uint8_t(bits >> 8));
        out.push_back(std::uint8_t(bits));
    }
    return out;
}

}  // namespace assetgen
