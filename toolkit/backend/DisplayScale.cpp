/*
 * Works out the whole-number scale for a high-DPI screen and maps between logical and native
 * pixels. The scale is chosen from two texts, a GDK_SCALE value and an X resource database, with
 * the first taking precedence. A DisplayScale object then holds that factor, and its methods read
 * it without changing it. Coordinates, frame insets and sizes are each rounded in their own
 * direction, so the mappings are not interchangeable. ScaleOnto does the pixel work, and Enlarge
 * is a full-picture call of it into a buffer of exactly the right size.
 */
#include "toolkit/backend/DisplayScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace backend {

namespace {

// Keeps the factor at 1 or more, which every later division and remainder by it relies on.
std::int32_t Clamp(std::int32_t factor)
{
    return std::clamp<std::int32_t>(factor, 1, MaxDisplayScale);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    // A carriage return is dropped only at the end, so text with CRLF line ends parses like text
    // with plain newlines.
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Division rounded towards plus infinity, for a non-negative value.
std::int32_t CeilDiv(std::int32_t value, std::int32_t divisor)
{
    // Adding divisor - 1 carries any remainder into the next whole number: at divisor 2, a value
    // of 5 gives 6 / 2 = 3, and 4 gives 5 / 2 = 2.
    return value <= 0 ? value / divisor : (value + divisor - 1) / divisor;
}

}  // namespace

std::int32_t ScaleForDpi(double dpi)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // here.
    if (!(dpi > 0.0))
        return 1;
    // Rounding down means a screen is enlarged only once it has the full density: 144 dpi gives
    // 1.5 and so 1, 192 dpi gives 2.
    const double scale = std::floor(dpi / 96.0);
    if (!(scale >= 1.0))
        return 1;
    // The limit is tested while the value is still a double, because converting an infinite or
    // huge one to a 32-bit integer is undefined.
    if (scale >= MaxDisplayScale)
        return MaxDisplayScale;
    return static_cast<std::int32_t>(scale);
}

std::optional<double> XftDpi(std::string_view resources)
{
    constexpr std::string_view Name = "Xft.dpi";
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        // The last line may lack a newline; taking the whole remainder then empties the view and
        // ends the loop.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        line = TrimBlanks(line);
        if (line.substr(0, Name.size()) != Name)
            continue;
        line = TrimBlanks(line.substr(Name.size()));
        // The name must be followed by a colon, blanks allowed between, so a longer resource name
        // that merely starts with Xft.dpi is passed over.
        if (line.empty() || line.front() != ':')
            continue;
        line = TrimBlanks(line.substr(1));
        double value = 0.0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // The number must fill the whole rest of the line: "96" is taken, "96 dpi" is not. A later
        // bad entry also clears an earlier good one, since the last matching line decides.
        if (error == std::errc() && rest == line.data() + line.size() && value > 0.0 && std::isfinite(value))
            found = value;
        else
            found.reset();
    }
    return found;
}

std::optional<std::int32_t> GdkScale(const char* value)
{
    if (!value || !*value)
        return std::nullopt;
    const std::string_view text(value);
    // Parsed wider than the result so that 5000000000, too large for 32 bits, is still read and
    // cut to the maximum. A number beyond even this range is a parse error and gives empty.
    long long number = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Nothing is trimmed here, so " 2", "2x" and "1.5" are all refused.
    if (error != std::errc() || rest != text.data() + text.size() || number < 1)
        return std::nullopt;
    return number > MaxDisplayScale ? MaxDisplayScale : static_cast<std::int32_t>(number);
}

std::int32_t ChooseScale(const char* gdkScale, std::optional<double> dpi)
{
    if (const auto forced = GdkScale(gdkScale))
        return *forced;
    return dpi ? ScaleForDpi(*dpi) : 1;
}

DisplayScale::DisplayScale(std::int32_t factor) : FFactor(Clamp(factor)) {}

Rect DisplayScale::ToNative(const Rect& logical) const
{
    return Rect{logical.left * FFactor, logical.top * FFactor, logical.width * FFactor,
                logical.height * FFactor};
}

Rect DisplayScale::ToLogical(const Rect& native) const
{
    // Both edges are mapped and the size is taken from their difference, so rectangles that touch
    // natively still touch logically. At scale 2, left 3 and width 5 give edges 1 and 4, a width
    // of 3, where dividing the width alone would give 2.
    const std::int32_t left = ToLogical(native.left);
    const std::int32_t top = ToLogical(native.top);
    const std::int32_t right = ToLogical(native.left + native.width);
    const std::int32_t bottom = ToLogical(native.top + native.height);
    return Rect{left, top, right - left, bottom - top};
}

Insets DisplayScale::ToLogical(const Insets& native) const
{
    return Insets{CeilDiv(native.left, FFactor), CeilDiv(native.top, FFactor), CeilDiv(native.right, FFactor),
                  CeilDiv(native.bottom, FFactor)};
}

Event DisplayScale::ToLogical(const Event& native) const
{
    Event e = native;
    switch (native.kind) {
    case Event::Kind::MouseDown:
    case Event::Kind::MouseUp:
    case Event::Kind::MouseMove:
    case Event::Kind::Moved:
        // These go through FloorDiv: at scale 2, a pointer at -1 becomes -1 and not 0, which would
        // be inside the window.
        e.x = ToLogical(native.x);
        e.y = ToLogical(native.y);
        break;
    case Event::Kind::Resized:
        // A partly covered logical pixel does not count: 1001 native pixels at scale 2 make 500
        // logical ones, and ScaleOnto fills the odd column.
        e.width = native.width / FFactor;
        e.height = native.height / FFactor;
        break;
    default:
        break;
    }
    return e;
}

Rect DisplayScale::ScaleOnto(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                             const Rect& dirty, std::uint32_t* target, std::int32_t targetWidth,
                             std::int32_t targetHeight, std::ptrdiff_t targetPitch, std::uint32_t fill) const
{
    const Rect none{};
    if (!pixels || !target || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return none;
    // The dirty part, clipped to the surface, in 64 bits: a rectangle near the ends of the range
    // must not wrap.
    const std::int64_t left = std::max<std::int64_t>(dirty.left, 0);
    const std::int64_t top = std::max<std::int64_t>(dirty.top, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(dirty.left) + dirty.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(dirty.top) + dirty.height, height);
    if (left >= right || top >= bottom)
        return none;
    const std::int64_t s = FFactor;
    const std::int64_t scaledWidth = std::int64_t(width) * s;
    const std::int64_t scaledHeight = std::int64_t(height) * s;
    // The native rectangle, with the rest beyond the scaled surface where the dirty part reaches
    // the surface's edge.
    const std::int64_t nLeft = std::min<std::int64_t>(left * s, targetWidth);
    const std::int64_t nTop = std::min<std::int64_t>(top * s, targetHeight);
    // A dirty part touching the right edge extends to the target's end. With width 3, scale 2 and
    // a target 7 wide, it reaches 7, while the picture ends at 6.
    const std::int64_t nRight = right == width ? targetWidth : std::min<std::int64_t>(right * s, targetWidth);
    const std::int64_t nBottom =
        bottom == height ? targetHeight : std::min<std::int64_t>(bottom * s, targetHeight);
    if (nLeft >= nRight || nTop >= nBottom)
        return none;
    const std::int64_t picturedRight = std::min(nRight, scaledWidth);
    for (std::int64_t y = nTop; y < nBottom; ++y) {
        std::uint32_t* row = target + y * targetPitch;
        // Rows down here have no logical row behind them, so reading the source would run past its
        // end.
        if (y >= scaledHeight) {
            std::fill(row + nLeft, row + nRight, fill);
            continue;
        }
        // Each logical row is expanded once and then copied down for the rest of its block, fill
        // columns included. The test against nTop ensures the row above was written in this call.
        if (y > nTop && y % s != 0) {
            // The same logical row as the native row above it.
            std::memcpy(row + nLeft, row - targetPitch + nLeft,
                        std::size_t(nRight - nLeft) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* source = pixels + (y / s) * std::int64_t(width);
        std::int64_t x = nLeft;
        // A block cut by the rectangle's left edge.
        for (; x < picturedRight && x % s != 0; ++x)
            row[x] = source[x / s];
        for (; x + s <= picturedRight; x += s)
            std::fill(row + x, row + x + s, source[x / s]);
        // A block cut by the target's right edge: with scale 2 and a target 5 wide, column 4 alone
        // shows logical pixel 2.
        for (; x < picturedRight; ++x)
            row[x] = source[x / s];
        if (picturedRight < nRight)
            std::fill(row + std::max(picturedRight, nLeft), row + nRight, fill);
    }
    return Rect{std::int32_t(nLeft), std::int32_t(nTop), std::int32_t(nRight - nLeft),
                std::int32_t(nBottom - nTop)};
}

std::vector<std::uint32_t> DisplayScale::Enlarge(const std::uint32_t* pixels, std::int32_t width,
                                                 std::int32_t height) const
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    const std::int32_t w = width * FFactor;
    const std::int32_t h = height * FFactor;
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
    // The target is an exact multiple of the picture, so no rest remains and the fill value is not
    // used.
    ScaleOnto(pixels, width, height, Rect{0, 0, width, height}, out.data(), w, h, w, 0);
    return out;
}

}  // namespace backend
