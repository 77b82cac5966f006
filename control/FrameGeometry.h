#pragma once
// The drawing of one frame: background, scale, rod with its bevels, weight with its bevels and
// the base, computed by the painter's evaluation rules (extended precision as long double, the
// single-precision roundings where the geometry names them, truncation toward zero).

#include <cstdint>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

struct TFrameInputs {
    std::int32_t PositionCount;  // N
    std::int32_t Position;       // a, 0..N
    std::int32_t WeightPos;      // W, the tempo at which the weight stands
    std::int32_t ScaleOffset;    // S before the scroll rule
};

// Applies the scroll rule for a frame of the given height and returns the new scale offset.
std::int32_t ScrollScale(float frameHeight, std::int32_t baseHeight, std::int32_t weightPos,
                         std::int32_t scaleOffset);

// The black ground with the scale drawn on it, which every frame of one size, pixel format and
// scale offset starts from. Between two invalidations of the store all its frames share these, so
// a painter that keeps one backdrop starts each frame with a copy of whole rows instead of a fill
// and a conversion of the scale strip. The copy leaves exactly the pixels that the fill and the
// scale would have left.
class TFrameBackdrop {
public:
    // The backdrop for frames like target (its pixel format and palette) of frameWidth x
    // frameHeight with the scale scrolled by scaleOffset; painted again only when one of these
    // or the scale differs from the last call.
    const tk::TBitmap& For(const tk::TBitmap& target, std::int32_t frameWidth, std::int32_t frameHeight,
                           const tk::TBitmap& scale, std::int32_t scaleOffset);

private:
    tk::TBitmap FPicture;
    const tk::TBitmap* FScale = nullptr;
    std::int32_t FScaleOffset = 0;
    bool FPainted = false;
};

// Paints the frame onto canvas (a frame of frameWidth x frameHeight), with the scale strip and
// the prepared base. Returns the scale offset that the scroll rule gave. With a backdrop the
// ground and the scale come from it; the pixels are the same.
std::int32_t PaintFrame(tk::TCanvas& canvas, std::int32_t frameWidth, std::int32_t frameHeight,
                        const tk::TBitmap& scale, const tk::TBitmap& base, const TFrameInputs& in,
                        TFrameBackdrop* backdrop = nullptr);
