#pragma once
// Reading and writing whole files for the generators and their "--check" runs.

#include <fstream>
#include <iterator>
#include <string>

#include "tools/assetgen/Bytes.h"

namespace assetgen {

// False when the file cannot be opened.
inline bool ReadFile(const std::string& path, TBytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// False when the file cannot be written whole.
inline bool WriteFile(const std::string& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
