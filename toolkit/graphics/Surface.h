#pragma once
// Painting onto the form's 32-bit client surface: fills and bitmap copies clipped to a
// rectangle. These run on every shown frame, so they work row by row on the raw pixels.

#include "toolkit/core/Types.h"
#include "toolkit/graphics/Color.h"

namespace tk {

class TBitmap;

// Fills r, clipped to the surface, with the plain colour rgb (0x00RRGGBB).
void FillSurface(TBitmap& surface, const TRect& r, TColor rgb);

// Copies source with its top-left at `at`, only inside clip (and the surface). With
// `transparent`, pixels of the colour `transparentColor` (a system colour resolved first) are left out.
void BlitToSurface(TBitmap& surface, const TBitmap& source, TPoint at, const TRect& clip,
                   bool transparent = false, TColor transparentColor = clBlack);

}  // namespace tk
