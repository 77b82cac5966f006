#pragma once
// The window's copy of the client surface: a 32-bit device-independent bitmap selected into a
// memory device context. Presenting copies the changed rectangle into it and from it onto the
// window; repainting after the window was covered copies from it alone, without asking the
// toolkit to paint again. It is made anew only when the surface's size (or scale) changes.

#include <cstdint>

#include "backends/win32/Win32Api.h"
#include "toolkit/backend/Backend.h"
#include "toolkit/backend/DisplayScale.h"

namespace tk {

// A 32-bit device-independent bitmap whose rows run top-down, as the toolkit's surfaces do, with
// its pixels at `*bits`. Returns nullptr, and leaves `*bits` null, when it cannot be made.
HBITMAP CreateTopDownDib32(std::int32_t width, std::int32_t height, void** bits);

class TWin32Surface {
public:
    TWin32Surface() = default;
    TWin32Surface(const TWin32Surface&) = delete;
    TWin32Surface& operator=(const TWin32Surface&) = delete;
    ~TWin32Surface();

    // Takes the `dirty` part of `pixels` (0x00RRGGBB, top-down, `width` a row). A surface of
    // another size is taken whole, since the bitmap behind it is new. Returns the rectangle that
    // changed, clipped to the surface; empty when nothing changed or the size is unusable.
    RECT Update(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                const backend::Rect& dirty);
    // The same at a high-DPI scale: the bitmap is the surface enlarged `scale` times, every pixel
    // a block of scale x scale, and the rectangle returned is in its (native) pixels.
    RECT Update(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                const backend::Rect& dirty, const backend::DisplayScale& scale);

    // Copies `area` of the surface onto `dc` at the same place; false when there is no surface.
    bool Draw(HDC dc, const RECT& area) const;

    std::int32_t GetWidth() const { return FWidth; }
    std::int32_t GetHeight() const { return FHeight; }
    // The pixel at (x, y) as 0x00RRGGBB; for the tests.
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const;

    // The largest width or height taken; larger surfaces are refused rather than allocated.
    static constexpr std::int32_t MaxSide = 16384;

private:
    bool Resize(std::int32_t width, std::int32_t height);
    void Release();

    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    std::uint32_t* FBits = nullptr;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
};

}  // namespace tk
