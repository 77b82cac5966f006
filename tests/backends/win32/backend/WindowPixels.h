#pragma once
// What a window shows, read back from the window system, for the tests of the Windows backend.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backends/win32/Win32Api.h"

// The window's client area as 0x00RRGGBB pixels, read back from the window system.
inline std::vector<std::uint32_t> WindowPixels(HWND window, int& width, int& height)
{
    RECT r{};
    GetClientRect(window, &r);
    width = r.right;
    height = r.bottom;
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    if (bits) {
        const auto* p = static_cast<const std::uint32_t*>(bits);
        pixels.assign(p, p + std::size_t(width) * std::size_t(height));
        for (auto& v : pixels)
            v &= 0x00FFFFFFu;
    }
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, screen);
    return pixels;
}
