#pragma once
// A small raster font of our own for captions: printable ASCII in a regular and a bold cut,
// about 8 pixels tall, in the manner of an 8-point sans-serif screen font.

#include <cstdint>
#include <string_view>

namespace tk {

class TRasterFont {
public:
    static const TRasterFont& Regular();
    static const TRasterFont& Bold();

    std::int32_t Height() const;  // rows of a line, ascent plus descent
    std::int32_t TextWidth(std::string_view text) const;
    // Calls plot(x, y) for every set pixel of text drawn with its top-left at (x, y).
    template <typename Plot>
    void Render(std::int32_t x, std::int32_t y, std::string_view text, Plot&& plot) const;

    // Column bits of one glyph; bit r set means row r is inked. Unknown characters draw as '?'.
    struct TGlyph {
        std::uint8_t Width;
        const std::uint16_t* Columns;
    };
    TGlyph Glyph(char c) const;

private:
    explicit TRasterFont(bool bold) : FBold(bold) {}
    bool FBold;
};

template <typename Plot>
void TRasterFont::Render(std::int32_t x, std::int32_t y, std::string_view text, Plot&& plot) const
{
    // Positions are carried in 64 bits, so text that runs past the end of the coordinate range
    // stops there instead of wrapping round.
    constexpr std::int64_t Highest = INT32_MAX;
    std::int64_t left = x;
    for (char c : text) {
        const TGlyph g = Glyph(c);
        for (std::int32_t col = 0; col < g.Width; ++col) {
            const std::int64_t px = left + col;
            if (px > Highest)
                return;
            for (std::int32_t row = 0; row < 16; ++row) {
                const std::int64_t py = std::int64_t(y) + row;
                if ((g.Columns[col] & (1u << row)) && py <= Highest)
                    plot(std::int32_t(px), std::int32_t(py));
            }
        }
        left += g.Width + 1;
    }
}

}  // namespace tk
