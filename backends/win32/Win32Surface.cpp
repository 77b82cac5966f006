/*
 * Keeps a 32-bit copy of a picture in a GDI bitmap and blits parts of it to a device context.
 * Update remakes the bitmap through Resize when the size has changed, copies the dirty area and
 * returns the rectangle it altered, in the bitmap's own pixels, which is the form of area that
 * Draw takes. The bitmap, its memory context and the pixel pointer are made together in Resize and
 * dropped together in Release.
 */
#include "backends/win32/Win32Surface.h"

#include <algorithm>
#include <cstring>

namespace tk {

// The caller owns the returned bitmap and frees it with DeleteObject; the pixels behind `bits`
// belong to the bitmap and go with it. On failure both are null.
HBITMAP CreateTopDownDib32(std::int32_t width, std::int32_t height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap && !*bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (!bitmap)
        *bits = nullptr;
    return bitmap;
}

TWin32Surface::~TWin32Surface()
{
    Release();
}

// GDI does not delete a bitmap that is selected into a context, so the old one is put back first.
// Clearing the fields makes a second call do nothing and makes the next Update see a changed size.
void TWin32Surface::Release()
{
    if (FDC) {
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
    }
    if (FBitmap)
        DeleteObject(FBitmap);
    FDC = nullptr;
    FBitmap = nullptr;
    FOldBitmap = nullptr;
    FBits = nullptr;
    FWidth = 0;
    FHeight = 0;
}

bool TWin32Surface::Resize(std::int32_t width, std::int32_t height)
{
    // The earlier picture is lost here even when the new bitmap cannot be made, so after a change
    // of size Update must copy everything, whatever was dirty.
    Release();
    void* bits = nullptr;
    FBitmap = CreateTopDownDib32(width, height, &bits);
    FDC = CreateCompatibleDC(nullptr);
    if (!FBitmap || !FDC || !bits) {
        Release();
        return false;
    }
    FOldBitmap = SelectObject(FDC, FBitmap);
    FBits = static_cast<std::uint32_t*>(bits);
    FWidth = width;
    FHeight = height;
    return true;
}

RECT TWin32Surface::Update(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                           const backend::Rect& dirty)
{
    RECT changed{0, 0, 0, 0};
    if (!pixels || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return changed;
    // 64-bit edges keep left + width from overflowing. A dirty area at -5 with width 20 ends at 15
    // and is clipped below to 0..15.
    std::int64_t left = dirty.left;
    std::int64_t top = dirty.top;
    std::int64_t right = left + dirty.width;
    std::int64_t bottom = top + dirty.height;
    if (width != FWidth || height != FHeight) {
        if (!Resize(width, height))
            return changed;
        left = 0;
        top = 0;
        right = width;
        bottom = height;
    }
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width);
    bottom = std::min<std::int64_t>(bottom, height);
    if (left >= right || top >= bottom)
        return changed;
    // GDI may still be drawing from the bitmap: let it finish before its pixels change.
    GdiFlush();
    // Source and bitmap both have rows of exactly `width` pixels, so one offset serves both.
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(left);
        std::memcpy(FBits + at, pixels + at, rowBytes);
    }
    changed = RECT{LONG(left), LONG(top), LONG(right), LONG(bottom)};
    return changed;
}

// `dirty` is in the picture's unscaled pixels, the returned rectangle in native ones. The size
// limit is tested on the scaled sides, in 64 bits, before ToNative is called.
RECT TWin32Surface::Update(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                           const backend::Rect& dirty, const backend::DisplayScale& scale)
{
    if (scale.IsIdentity())
        return Update(pixels, width, height, dirty);
    RECT changed{0, 0, 0, 0};
    const std::int64_t s = scale.Factor();
    if (!pixels || width <= 0 || height <= 0 || width * s > MaxSide || height * s > MaxSide)
        return changed;
    const std::int32_t nativeWidth = scale.ToNative(width);
    const std::int32_t nativeHeight = scale.ToNative(height);
    backend::Rect area = dirty;
    if (nativeWidth != FWidth || nativeHeight != FHeight) {
        if (!Resize(nativeWidth, nativeHeight))
            return changed;
        area = backend::Rect{0, 0, width, height};
    }
    // GDI may still be drawing from the bitmap: let it finish before its pixels change.
    GdiFlush();
    const backend::Rect r = scale.ScaleOnto(pixels, width, height, area, FBits, FWidth, FHeight, FWidth, 0);
    if (r.width > 0 && r.height > 0)
        changed = RECT{LONG(r.left), LONG(r.top), LONG(r.left + r.width), LONG(r.top + r.height)};
    return changed;
}

// The same coordinates serve source and target, so the bitmap's top left corner falls on the
// origin of `dc`. False before the first successful Update.
bool TWin32Surface::Draw(HDC dc, const RECT& area) const
{
    if (!FDC)
        return false;
    return BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, FDC, area.left,
                  area.top, SRCCOPY) != FALSE;
}

std::uint32_t TWin32Surface::PixelAt(std::int32_t x, std::int32_t y) const
{
    if (!FBits || x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return 0;
    GdiFlush();
    // The top byte is no part of the colour and is dropped: 0xFF102030 reads as 0x00102030. A
    // point outside gives 0, the same as black.
    return FBits[std::size_t(y) * std::size_t(FWidth) + std::size_t(x)] & 0x00FFFFFFu;
}

}  // namespace tk
