#include "toolkit/graphics/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/PixelPacking.h"

namespace tk {

namespace {

// The largest bitmap we agree to hold. A frame of the biggest window is well under a million
// pixels; anything near this limit is a corrupt size, and refusing it keeps every stride and
// byte count comfortably inside 32-bit arithmetic.
constexpr std::int64_t MaxPixels = std::int64_t(64) * 1024 * 1024;

std::int32_t BitsPerPixel(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit:
        return 1;
    case TPixelFormat::pf4bit:
        return 4;
    case TPixelFormat::pf32bit:
        break;
    }
    return 32;
}

// Bytes in one row, padded to a whole 32-bit word as in a device-independent bitmap.
std::int64_t StrideFor(std::int64_t width, TPixelFormat format)
{
    return (width * BitsPerPixel(format) + 31) / 32 * 4;
}

// The pixel words of a bitmap, in a block that a bitmap resized for repainting keeps while it is
// large enough, or takes without clearing it.
class TPixelWords {
public:
    TPixelWords() = default;
    TPixelWords(const TPixelWords& other) { CopyFrom(other); }
    TPixelWords& operator=(const TPixelWords& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~TPixelWords() { std::free(FWords); }

    // `count` words in a new block, zeroed or left as the allocator gives them; throws
    // std::bad_alloc when none can be had.
    void Allocate(std::size_t count, bool zeroed)
    {
        std::uint32_t* words = nullptr;
        if (count > 0) {
            words = static_cast<std::uint32_t*>(zeroed ? std::calloc(count, sizeof(std::uint32_t))
                                                       : std::malloc(count * sizeof(std::uint32_t)));
            if (words == nullptr)
                throw std::bad_alloc();
        }
        std::free(FWords);
        FWords = words;
        FSize = FCapacity = count;
    }
    // Uses `count` words of the present block, which holds at least that many, as they are.
    void ShrinkTo(std::size_t count) { FSize = count; }

    std::uint32_t* data() { return FWords; }
    const std::uint32_t* data() const { return FWords; }
    std::size_t size() const { return FSize; }
    std::size_t capacity() const { return FCapacity; }
    std::uint32_t& operator[](std::size_t i) { return FWords[i]; }
    std::uint32_t operator[](std::size_t i) const { return FWords[i]; }

private:
    void CopyFrom(const TPixelWords& other)
    {
        Allocate(other.FSize, false);
        if (other.FSize > 0)
            std::memcpy(FWords, other.FWords, other.FSize * sizeof(std::uint32_t));
    }

    std::uint32_t* FWords = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

}  // namespace

namespace {

// The stamps of the bitmaps' contents, counted over the whole program; 0 is never given.
std::uint64_t NewContentStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

struct TBitmap::TData {
    std::uint64_t Stamp = NewContentStamp();
    TPixelFormat Format = TPixelFormat::pf32bit;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    // Rows are whole words, so the pixels are held as words: 32-bit pixels are then real
    // 32-bit objects, and the byte view of the palette formats is an ordinary char view.
    TPixelWords Words;
    std::array<TColor, 16> Palette{};
    std::uint8_t PaletteCount = 0;

    std::uint8_t* Row(std::int32_t y)
    {
        return reinterpret_cast<std::uint8_t*>(Words.data()) + std::size_t(y) * std::size_t(Stride);
    }
    const std::uint8_t* Row(std::int32_t y) const
    {
        return reinterpret_cast<const std::uint8_t*>(Words.data()) + std::size_t(y) * std::size_t(Stride);
    }

    std::uint8_t IndexAt(std::int32_t x, std::int32_t y) const
    {
        return Format == TPixelFormat::pf4bit ? packing::Read4(Row(y), x) : packing::Read1(Row(y), x);
    }

    void SetIndexAt(std::int32_t x, std::int32_t y, std::uint8_t index)
    {
        if (Format == TPixelFormat::pf4bit)
            packing::Write4(Row(y), x, index);
        else
            packing::Write1(Row(y), x, index);
    }

    TColor ColorAt(std::int32_t x, std::int32_t y) const
    {
        if (Format == TPixelFormat::pf32bit)
            return Words[std::size_t(y) * std::size_t(Stride / 4) + std::size_t(x)] & 0x00FFFFFFu;
        return Palette[IndexAt(x, y)];
    }

    std::uint8_t Nearest(TColor c) const
    {
        // Least squared distance in RGB; the strict comparison keeps the lower index on a tie.
        std::uint8_t best = 0;
        std::int32_t bestDistance = INT32_MAX;
        for (std::uint8_t i = 0; i < PaletteCount; ++i) {
            const std::int32_t dr = std::int32_t(GetRValue(c)) - GetRValue(Palette[i]);
            const std::int32_t dg = std::int32_t(GetGValue(c)) - GetGValue(Palette[i]);
            const std::int32_t db = std::int32_t(GetBValue(c)) - GetBValue(Palette[i]);
            const std::int32_t distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    }

    void SetStandardPalette()
    {
        Palette.fill(clBlack);
        if (Format == TPixelFormat::pf4bit) {
            std::copy(StandardPalette.begin(), StandardPalette.end(), Palette.begin());
            PaletteCount = 16;
        } else if (Format == TPixelFormat::pf1bit) {
            Palette[0] = clBlack;
            Palette[1] = clWhite;
            PaletteCount = 2;
        } else {
            PaletteCount = 0;
        }
    }
};

// Allocates pixels for a new geometry. Every failure, whether the size is absurd or memory
// cannot be had, comes out as EOutOfResources before anything of the caller has changed.
std::shared_ptr<TBitmap::TData> TBitmap::NewData(std::int32_t width, std::int32_t height, TPixelFormat format,
                                                 bool zeroed)
{
    const std::int64_t w = std::max<std::int32_t>(width, 0);
    const std::int64_t h = std::max<std::int32_t>(height, 0);
    if (w > MaxPixels || h > MaxPixels || w * h > MaxPixels)
        throw EOutOfResources("Bitmap of " + std::to_string(w) + " x " + std::to_string(h) +
                              " pixels is too large");
    const std::int64_t stride = StrideFor(w, format);
    try {
        auto data = std::make_shared<TBitmap::TData>();
        data->Format = format;
        data->Width = std::int32_t(w);
        data->Height = std::int32_t(h);
        data->Stride = std::int32_t(stride);
        data->Words.Allocate(std::size_t(stride / 4 * h), zeroed);
        data->SetStandardPalette();
        return data;
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Out of memory for a bitmap of " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels");
    }
}

TBitmap::TBitmap() : FData(NewData(0, 0, TPixelFormat::pf32bit)) {}

TBitmap::TBitmap(const TBitmap& other)
    : FData(other.FData), FTransparent(other.FTransparent), FTransparentColor(other.FTransparentColor)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    FData = other.FData;
    FTransparent = other.FTransparent;
    FTransparentColor = other.FTransparentColor;
    return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Detach()
{
    if (FData.use_count() > 1) {
        try {
            FData = std::make_shared<TData>(*FData);
        } catch (const std::bad_alloc&) {
            throw EOutOfResources("Out of memory for a private copy of a bitmap");
        }
    }
    // Whoever detaches writes next.
    FData->Stamp = NewContentStamp();
}

TPixelFormat TBitmap::GetPixelFormat() const
{
    return FData->Format;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FData->Format)
        return;
    const TData& old = *FData;
    std::shared_ptr<TData> data = NewData(old.Width, old.Height, format);
    for (std::int32_t y = 0; y < old.Height; ++y) {
        for (std::int32_t x = 0; x < old.Width; ++x) {
            const TColor c = old.ColorAt(x, y);
            if (format == TPixelFormat::pf32bit)
                data->Words[std::size_t(y) * std::size_t(data->Stride / 4) + std::size_t(x)] = c;
            else
                data->SetIndexAt(x, y, data->Nearest(c));
        }
    }
    FData = std::move(data);
}

std::int32_t TBitmap::GetWidth() const
{
    return FData->Width;
}
std::int32_t TBitmap::GetHeight() const
{
    return FData->Height;
}

void TBitmap::SetWidth(std::int32_t width)
{
    SetSize(width, FData->Height);
}
void TBitmap::SetHeight(std::int32_t height)
{
    SetSize(FData->Width, height);
}

void TBitmap::SetSize(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const TData& old = *FData;
    if (width == old.Width && height == old.Height)
        return;
    // A new block is made in any case, so whoever else shares the old one keeps it untouched.
    std::shared_ptr<TData> data = NewData(width, height, old.Format);
    data->Palette = old.Palette;
    data->PaletteCount = old.PaletteCount;
    const std::int32_t rows = std::min(height, old.Height);
    const std::int32_t columns = std::min(width, old.Width);
    if (columns > 0) {
        // Whole bytes copy directly; a trailing part byte is merged pixel by pixel, so the new
        // pixels beyond the old width stay index 0.
        const std::int32_t bits = BitsPerPixel(old.Format);
        const std::int32_t wholeBytes = std::int32_t(std::int64_t(columns) * bits / 8);
        for (std::int32_t y = 0; y < rows; ++y) {
            std::memcpy(data->Row(y), old.Row(y), std::size_t(wholeBytes));
            if (old.Format != TPixelFormat::pf32bit) {
                for (std::int32_t x = wholeBytes * 8 / bits; x < columns; ++x)
                    data->SetIndexAt(x, y, old.IndexAt(x, y));
            }
        }
    }
    FData = std::move(data);
}

void TBitmap::SetSizeForRepaint(std::int32_t width, std::int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    TData& old = *FData;
    if (width == old.Width && height == old.Height)
        return;
    const std::int64_t stride = StrideFor(width, old.Format);
    const std::int64_t words = stride / 4 * std::int64_t(height);
    // A block more than twice the size would hold memory the bitmap no longer needs.
    const std::size_t capacity = old.Words.capacity();
    if (FData.use_count() == 1 && std::int64_t(width) * height <= MaxPixels &&
        std::size_t(words) <= capacity && capacity <= 2 * std::size_t(words)) {
        old.Width = width;
        old.Height = height;
        old.Stride = std::int32_t(stride);
        old.Words.ShrinkTo(std::size_t(words));
        old.Stamp = NewContentStamp();
        return;
    }
    std::shared_ptr<TData> data = NewData(width, height, old.Format, false);
    data->Palette = old.Palette;
    data->PaletteCount = old.PaletteCount;
    FData = std::move(data);
}

std::span<const TColor> TBitmap::GetPalette() const
{
    return std::span<const TColor>(FData->Palette.data(), FData->PaletteCount);
}

void TBitmap::SetPalette(std::span<const TColor> palette)
{
    // Entries beyond what the format holds are ignored; entries not given keep their colour.
    // The pixels keep their indices, as in a device-independent bitmap.
    if (FData->PaletteCount == 0)
        return;
    Detach();
    const std::size_t count = std::min<std::size_t>(palette.size(), FData->PaletteCount);
    for (std::size_t i = 0; i < count; ++i)
        FData->Palette[i] = ColorToRGB(palette[i]);
}

std::uint8_t TBitmap::NearestIndex(TColor c) const
{
    return FData->Nearest(ColorToRGB(c));
}

TColor TBitmap::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= FData->Width || y >= FData->Height)
        return clBlack;
    return FData->ColorAt(x, y);
}

void TBitmap::SetPixel(std::int32_t x, std::int32_t y, TColor c)
{
    if (x < 0 || y < 0 || x >= FData->Width || y >= FData->Height)
        return;
    Detach();
    c = ColorToRGB(c);
    if (FData->Format == TPixelFormat::pf32bit)
        FData->Words[std::size_t(y) * std::size_t(FData->Stride / 4) + std::size_t(x)] = c;
    else
        FData->SetIndexAt(x, y, FData->Nearest(c));
}

std::uint8_t TBitmap::GetPixelIndex(std::int32_t x, std::int32_t y) const
{
    // A 32-bit bitmap has no palette, so it has no indices either.
    if (x < 0 || y < 0 || x >= FData->Width || y >= FData->Height || FData->PaletteCount == 0)
        return 0;
    return FData->IndexAt(x, y);
}

void TBitmap::SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index)
{
    // An index the palette does not have would make a pixel of no colour: it is ignored.
    if (x < 0 || y < 0 || x >= FData->Width || y >= FData->Height || index >= FData->PaletteCount)
        return;
    Detach();
    FData->SetIndexAt(x, y, index);
}

bool TBitmap::GetTransparent() const
{
    return FTransparent;
}
void TBitmap::SetTransparent(bool value)
{
    FTransparent = value;
}
TColor TBitmap::GetTransparentColor() const
{
    return FTransparentColor;
}
void TBitmap::SetTransparentColor(TColor c)
{
    FTransparentColor = c;
}

TCanvas* TBitmap::GetCanvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

std::int32_t TBitmap::GetStride() const
{
    return FData->Stride;
}

const std::uint8_t* TBitmap::ScanLine(std::int32_t y) const
{
    if (y < 0 || y >= FData->Height)
        return nullptr;
    return FData->Row(y);
}

std::uint8_t* TBitmap::ScanLine(std::int32_t y)
{
    if (y < 0 || y >= FData->Height)
        return nullptr;
    Detach();
    return FData->Row(y);
}

bool TBitmap::SharesPixelsWith(const TBitmap& other) const
{
    return FData == other.FData;
}

std::uint64_t TBitmap::ContentStamp() const
{
    return FData->Stamp;
}

std::size_t TBitmap::MemoryBytes() const
{
    return FData->Words.capacity() * sizeof(std::uint32_t) + FData->PaletteCount * sizeof(TColor);
}

}  // namespace tk
