#pragma once
// Bounds-checked little-endian reads from a file held in memory. Every read that would leave the
// file raises Exception, so the format readers built on it never read outside their input.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/core/Exception.h"

namespace tk {

class TByteReader {
public:
    TByteReader(std::span<const std::uint8_t> bytes, std::string what) : FBytes(bytes), FWhat(std::move(what))
    {
    }

    std::size_t GetSize() const { return FBytes.size(); }

    // The bytes [offset, offset + count), which must lie inside the input.
    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) const
    {
        if (offset > FBytes.size() || count > FBytes.size() - offset)
            Fail("truncated");
        return FBytes.subspan(offset, count);
    }
    std::uint8_t U8(std::size_t offset) const { return Bytes(offset, 1)[0]; }
    std::uint16_t U16(std::size_t offset) const
    {
        const auto b = Bytes(offset, 2);
        return std::uint16_t(b[0] | (b[1] << 8));
    }
    std::uint32_t U32(std::size_t offset) const
    {
        const auto b = Bytes(offset, 4);
        return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
               (std::uint32_t(b[3]) << 24);
    }
    std::int32_t I32(std::size_t offset) const { return std::int32_t(U32(offset)); }
    bool TagAt(std::size_t offset, std::string_view tag) const
    {
        const auto b = Bytes(offset, tag.size());
        for (std::size_t i = 0; i < tag.size(); ++i)
            if (b[i] != std::uint8_t(tag[i]))
                return false;
        return true;
    }

    // Raises the reader's error: the kind of input and what is wrong with it.
    [[noreturn]] void Fail(std::string_view reason) const
    {
        throw Exception("Malformed " + FWhat + ": " + std::string(reason));
    }

private:
    std::span<const std::uint8_t> FBytes;
    std::string FWhat;
};

}  // namespace tk
