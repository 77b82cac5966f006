#pragma once
// Loading one of the program's bitmap resources into a bitmap, as the window toolkit loads a
// bitmap resource by name.

#include <cstdint>
#include <span>
#include <string_view>

#include "toolkit/graphics/Bitmap.h"

namespace tk {

// Fills bitmap with the resource of type "BITMAP" named name: its pixel format (1 or 4 bits per
// pixel), size, colour table and pixels. Raises Exception, leaving the bitmap as it was, when the
// program carries no such resource or the resource is malformed.
void LoadBitmapResource(TBitmap& bitmap, std::string_view name);

// The same from a complete bitmap file held in memory (a glyph stored in the window layout, for
// one). Raises Exception, leaving the bitmap as it was, when the file is malformed.
void LoadBitmapData(TBitmap& bitmap, std::span<const std::uint8_t> file);

}  // namespace tk
