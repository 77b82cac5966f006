#pragma once
// A bitmap: pixels and palette. Palette formats are packed as in a device-independent bitmap
// (1 bit: eight pixels a byte, most significant bit first; 4 bits: two pixels a byte, the high
// nibble first), rows top-down, each row padded to a whole 32-bit word.
//
// Copying a bitmap shares its pixels; whichever copy is written next first takes a private copy
// (copy-on-write). The canvas is the bitmap's own and is never shared by a copy.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/graphics/Color.h"

namespace tk {

class TCanvas;

enum class TPixelFormat : std::uint8_t { pf1bit, pf4bit, pf32bit };

class TBitmap {
public:
    // An empty bitmap: 0 x 0, 32 bits per pixel.
    TBitmap();
    TBitmap(const TBitmap& other);             // shares the pixels
    TBitmap& operator=(const TBitmap& other);  // shares the pixels; keeps this bitmap's canvas
    ~TBitmap();

    TPixelFormat GetPixelFormat() const;
    // Changes the format, converting what is there: palette formats take the standard palette
    // (1 bit: black and white) and every colour is reduced to its nearest palette colour.
    void SetPixelFormat(TPixelFormat format);

    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    // Changing a size keeps the content that still fits; new pixels are black (index 0).
    // Negative sizes count as 0. A size whose pixels cannot be allocated raises
    // EOutOfResources and leaves the bitmap as it was.
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    void SetSize(std::int32_t width, std::int32_t height);
    // Sets the size for a caller that paints every pixel before it reads one (the frames of the
    // pendulum): the pixels are not kept and not cleared, so until they are painted they hold
    // whatever the memory held, and must not be read. An unshared bitmap keeps its memory while
    // it is large enough and no more than twice what the new size needs. Fails as SetSize does.
    void SetSizeForRepaint(std::int32_t width, std::int32_t height);

    // The palette of a palette format (2 or 16 entries); empty for 32 bits per pixel.
    std::span<const TColor> GetPalette() const;
    void SetPalette(std::span<const TColor> palette);
    // The index of the palette colour nearest to c (least squared distance, the lower index on
    // a tie). 0x404040 comes out black in the standard palette.
    std::uint8_t NearestIndex(TColor c) const;

    // Pixels outside the bitmap read as black and ignore writes. In palette formats a written
    // colour is reduced to its nearest palette colour.
    TColor GetPixel(std::int32_t x, std::int32_t y) const;
    void SetPixel(std::int32_t x, std::int32_t y, TColor c);
    std::uint8_t GetPixelIndex(std::int32_t x, std::int32_t y) const;
    void SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index);

    bool GetTransparent() const;
    void SetTransparent(bool value);
    TColor GetTransparentColor() const;
    void SetTransparentColor(TColor c);

    // The canvas that draws onto this bitmap; created on first use and owned by the bitmap.
    TCanvas* GetCanvas();

    // Raw rows for fast paths (presenting, copying). The writable form takes a private copy
    // first when the pixels are shared. Rows lie one after another, GetStride() bytes apart,
    // and each starts on a 32-bit boundary, so a 32-bit row can be read as 0x00RRGGBB words.
    // Rows outside the bitmap give nullptr.
    std::int32_t GetStride() const;  // bytes per row
    const std::uint8_t* ScanLine(std::int32_t y) const;
    std::uint8_t* ScanLine(std::int32_t y);

    bool SharesPixelsWith(const TBitmap& other) const;
    // A number that every write access takes anew: a writable ScanLine, SetPixel, a drawing of
    // the canvas, a new size, format or palette. While it stays the same the pixels are as they
    // were, so a painter that notes it after painting can tell that a picture still shows what
    // it painted. No two writes anywhere in the program give the same number.
    std::uint64_t ContentStamp() const;
    // Bytes held by the pixels (the whole block, also where a smaller size uses part of it) and
    // the palette.
    std::size_t MemoryBytes() const;

private:
    struct TData;
    void Detach();  // takes a private copy of shared pixels before a write
    // New pixels for the geometry, black, or not cleared for a caller that paints them all.
    static std::shared_ptr<TData> NewData(std::int32_t width, std::int32_t height, TPixelFormat format,
                                          bool zeroed = true);

    std::shared_ptr<TData> FData;
    std::unique_ptr<TCanvas> FCanvas;
    bool FTransparent = false;
    TColor FTransparentColor = clBlack;
};

}  // namespace tk
