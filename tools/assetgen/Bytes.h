#pragma once
// Little-endian byte output for the file formats the generator writes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void Put32(TBytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

inline void PutTag(TBytes& out, std::string_view tag)
{
    for (char c : tag)
        out.push_back(std::uint8_t(c));
}

}  // namespace assetgen
