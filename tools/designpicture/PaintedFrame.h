#pragma once
// Paints one frame with the program's own painter on a store built by hand: one 4-bit picture
// that every position refers to, attached to a painter whose weight has been moved to the
// requested tempo. The design-time picture, the golden frames and the benchmarks use it, so that
// what they hold is exactly what the control would show.
//
// A tk::TApplication on the headless backend must exist while this runs, because the painter
// owns a timer and reads the button-face colour when it loads its artwork.

#include <cstdint>
#include <vector>

#include "control/TThreadTempaBazVer.h"
#include "toolkit/graphics/Bitmap.h"

namespace designpicture {

struct TFrameRequest {
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t Position;
    float WeightTempo;  // the tempo handed to the painter's MoveWeight; 120 leaves the weight
};

// The frame for request, with the position count the control would have at its width. One
// picture serves every position, so only the asked one is painted into it.
inline tk::TBitmap PaintedFrame(const TFrameRequest& request)
{
    TThreadTempaBazVer painter;
    // Without a store to clear, MoveWeight only moves the weight: the pre-rendering it starts
    // returns at once on the false flag.
    const bool noStore = false;
    painter.MoveWeight(noStore, request.WeightTempo);

    tk::TBitmap frame;
    PrepareFramePicture(frame, request.Width, request.Height);
    const std::int32_t positionCount = PositionCountFor(request.Width);
    const std::int32_t nextPosition = -1;
    std::vector<tk::TBitmap*> frames(static_cast<std::size_t>(positionCount) + 1, &frame);
    std::vector<std::uint8_t> drawn(frames.size(), 0);
    tk::TBitmap** framesRef = frames.data();
    std::uint8_t* drawnRef = drawn.data();
    const std::int32_t* scaleOffset = nullptr;
    painter.AttachFrames(framesRef, drawnRef, positionCount, nextPosition, scaleOffset);
    painter.DrawFrame(static_cast<std::uint32_t>(request.Position));
    return frame;
}

// The design-time picture: position 69 at the design size 126 x 411, the weight at 60, the scale
// unscrolled.
constexpr TFrameRequest DesignPicture{126, 411, 69, 60.0f};

}  // namespace designpicture
