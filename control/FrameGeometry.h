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

// Paints the frame onto canvas (a frame of frameWidth x frameHeight), with the scale strip and
// the prepared base. Returns the scale offset that the scroll rule gave.
std::int32_t PaintFrame(tk::TCanvas& canvas, std::int32_t frameWidth, std::int32_t frameHeight,
                        const tk::TBitmap& scale, const tk::TBitmap& base, const TFrameInputs& in);
