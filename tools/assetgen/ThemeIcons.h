#pragma once
// The program's icon at the sizes that a desktop's icon theme ("hicolor") looks for, as PNG files.

#include <array>
#include <vector>

#include "tools/assetgen/Bytes.h"
#include "tools/assetgen/IconImage.h"

namespace assetgen {

inline constexpr std::array<int, 6> kThemeIconSizes = {16, 32, 48, 64, 128, 256};

struct TThemeIcon {
    int Size;
    TBytes Png;
};

// One PNG file for each of kThemeIconSizes, smallest first.
std::vector<TThemeIcon> ThemeIcons();

}  // namespace assetgen
