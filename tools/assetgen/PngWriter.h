#pragma once
// Writes an icon picture as a PNG file: 8-bit RGBA, not interlaced, every row with filter type 0,
// the image data compressed by zlib at its best level in one IDAT chunk.

#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/IconImage.h"

namespace assetgen {

TBytes WritePng(const TIconImage& image);

}  // namespace assetgen
