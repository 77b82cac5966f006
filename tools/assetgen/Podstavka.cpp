// The base: the upper part of a dome over the rod's pivot. Its outline is half an ellipse with a
// flat cap; a light rim runs along it, a grey band follows it inwards, and the inner face is
// silver (the program repaints exactly that silver in the button-face colour when it loads it).

#include <cmath>
#include <vector>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/DibWriter.h"
#include "tools/assetgen/Palettes.h"

namespace assetgen {

namespace {

constexpr int kWidth = 113;
constexpr int kHeight = 46;
constexpr int kCentre = 56;
constexpr int kCapHalf = 8;   // row 0 spans x = 48 to 64
constexpr int kBaseRow = 40;  // the flanks reach the picture's edges here

// Half the dome's width on row y (y <= kBaseRow), truncated so that only row 40 reaches the edges.
int HalfWidth(int y)
{
    const double t = double(kBaseRow - y) / kBaseRow;
    return int(kCapHalf + (kCentre - kCapHalf) * std::sqrt(1.0 - t * t));
}

bool Inside(int x, int y)
{
    if (y < 0 || x < 0 || x >= kWidth)
        return false;
    if (y >= kBaseRow)
        return true;
    const int d = x - kCentre;
    return (d < 0 ? -d : d) <= HalfWidth(y);
}

// The nearest point outside the dome, by pixels. Above the picture and beside it (where the dome
// would go on below row 40) counts as outside, so the rim runs on to the picture's edges.
int SquaredPixelDistance(int x, int y)
{
    int best = 1 << 30;
    for (int oy = y - 3; oy <= y + 3; ++oy) {
        for (int ox = x - 3; ox <= x + 3; ++ox) {
            if (oy < -1 || oy >= kHeight || ox < -1 || ox > kWidth || Inside(ox, oy))
                continue;
            const int d2 = (ox - x) * (ox - x) + (oy - y) * (oy - y);
            best = d2 < best ? d2 : best;
        }
    }
    return best;
}

struct TOutlinePoint {
    double X;
    double Y;
};

// The outline as a smooth curve along the pixels' outer edges, finely sampled. The band is
// measured against it rather than against the pixel staircase, so its inner edge is smooth too.
std::vector<TOutlinePoint> SmoothOutline()
{
    std::vector<TOutlinePoint> points;
    for (int step = 0; step <= 800; ++step) {
        const double y = step / 20.0;  // 0 to 40
        const double t = (kBaseRow - y) / kBaseRow;
        const double half = kCapHalf + 0.5 + (kCentre - kCapHalf) * std::sqrt(1.0 - t * t);
        points.push_back({kCentre - half, y - 0.5});
        points.push_back({kCentre + half, y - 0.5});
    }
    for (int step = 0; step <= 2 * kCapHalf + 1; ++step)
        points.push_back({kCentre - kCapHalf - 0.5 + step, -0.5});
    for (int y = kBaseRow; y <= kHeight; ++y) {
        points.push_back({-0.5, y - 0.5});
        points.push_back({kWidth - 0.5, y - 0.5});
    }
    return points;
}

struct TNearest {
    double Distance;
    double Nx;  // unit vector from the pixel towards the outline
    double Ny;
};

TNearest NearestOutline(const std::vector<TOutlinePoint>& outline, int x, int y)
{
    double best = 1e30, bx = 0, by = 0;
    for (const TOutlinePoint& p : outline) {
        const double dx = p.X - x, dy = p.Y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            bx = dx;
            by = dy;
        }
    }
    const double d = std::sqrt(best);
    return TNearest{d, d > 0 ? bx / d : 0.0, d > 0 ? by / d : -1.0};
}

}  // namespace

TBytes MakePodstavka()
{
    TIndexImage image(kWidth, kHeight, kBlack);
    const std::vector<TOutlinePoint> outline = SmoothOutline();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!Inside(x, y))
                continue;
            const TNearest n = NearestOutline(outline, x, y);
            const int rim = SquaredPixelDistance(x, y);
            // The light falls from the upper left: the rim's outer pixel is white across the top
            // and down the left flank, silver where the outline faces right (more than about 50
            // degrees away from straight up, so the corner of the flat top still counts as top).
            const bool facesRight = n.Nx > 0.77;
            // Inside the light edge the grey band is 10 pixels wide on the lit left side and widens
            // evenly to 12 on the right; measured against the smooth outline, its inner edge stays
            // a smooth curve.
            const double band = 10.5 + 2.5 * x / (kWidth - 1);
            std::uint8_t index;
            if (rim <= 1)
                index = facesRight ? kSilver : kWhite;
            else if (rim <= 2)
                index = facesRight ? kWhite : kSilver;
            else if (n.Distance <= band)
                index = kGrey;
            else
                index = kSilver;
            image.Set(x, y, index);
        }
    }
    return WriteDib(image, 4, kBasePalette);
}

}  // namespace assetgen
