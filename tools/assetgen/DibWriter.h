#pragma once
// Packs an index picture into an uncompressed bitmap file: 14-byte file header, 40-byte
// information header, a full colour table and bottom-up rows padded to whole 32-bit words.

#include <cstdint>
#include <span>

#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/IndexImage.h"

namespace assetgen {

// palette holds 0x00RRGGBB colours; its size must be 2 for one bit per pixel and 16 for four.
TBytes WriteDib(const TIndexImage& image, int bitCount, std::span<const std::uint32_t> palette);

}  // namespace assetgen
