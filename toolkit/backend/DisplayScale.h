#pragma once
// The whole-number scale at which a backend shows the program on a high-DPI screen, and the
// mapping between the program's own (logical) pixels and the window system's (native) ones.
// Portable, no OS header: the SDL, Win32 and headless backends share it.
//
// The program works in logical pixels only: its bounds, size rules, stored placement, the
// displays and the pointer. A backend at scale s shows every logical pixel as an s x s block of
// native pixels (nearest neighbour, no smoothing) and maps at its edge:
//   - program to window system (client rectangles, minimum sizes, the tip's place): times s;
//   - window system to program (pointer, window position, display rectangles): divided by s,
//     rounded towards minus infinity, so that a pointer left of or above the window stays
//     outside it; sizes by integer division, so that a native size that is no whole multiple
//     of s shows the logical size below it, the native rest filled with the button face;
//   - the window manager's frame: divided by s and rounded up, so that a frame of a native pixel
//     or two is still a frame.
// At scale 1 every mapping is the identity.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/backend/Backend.h"

namespace backend {

// The largest scale taken; a larger one asked for is cut to it.
constexpr std::int32_t MaxDisplayScale = 8;

// The scale for a screen of `dpi` dots per inch: dpi / 96 rounded down, 1 at least (a dpi that
// is not a positive number gives 1), MaxDisplayScale at most.
std::int32_t ScaleForDpi(double dpi);

// The Xft.dpi resource in the text of an X resource database (the root window's
// RESOURCE_MANAGER property, as `xrdb` loads it): the number on the last line that reads
// "Xft.dpi:"; empty when there is none or it is not a positive number.
std::optional<double> XftDpi(std::string_view resources);

// GDK_SCALE as desktop toolkits read it: a whole number of 1 or more (cut to MaxDisplayScale);
// empty when unset, empty or anything else.
std::optional<std::int32_t> GdkScale(const char* value);

// The scale to show at: GDK_SCALE when it is set to a whole number (it overrides the screen's
// dpi either way, also down to 1), else the dpi's scale, else 1.
std::int32_t ChooseScale(const char* gdkScale, std::optional<double> dpi);

// Division rounded towards minus infinity; `divisor` is positive.
constexpr std::int32_t FloorDiv(std::int32_t value, std::int32_t divisor)
{
    const std::int32_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

class DisplayScale {
public:
    DisplayScale() = default;
    // A factor below 1 is taken as 1, one above MaxDisplayScale as that.
    explicit DisplayScale(std::int32_t factor);

    std::int32_t Factor() const { return FFactor; }
    bool IsIdentity() const { return FFactor == 1; }

    // Program to window system.
    std::int32_t ToNative(std::int32_t logical) const { return logical * FFactor; }
    Rect ToNative(const Rect& logical) const;

    // Window system to program.
    std::int32_t ToLogical(std::int32_t native) const { return FloorDiv(native, FFactor); }
    // A rectangle on the screen (a display): its edges divided, each rounded down.
    Rect ToLogical(const Rect& native) const;
    // The window manager's frame: each side divided and rounded up.
    Insets ToLogical(const Insets& native) const;
    // An input event: the pointer's position and the window's position divided and rounded
    // down, a new client size divided by integer division; other events unchanged.
    Event ToLogical(const Event& native) const;

    // Copies the `dirty` part of a logical surface (`pixels`, 0x00RRGGBB, `width` x `height`,
    // top-down) onto a native target of targetWidth x targetHeight pixels, `targetPitch` pixels
    // a row, every logical pixel an s x s block. Where the dirty part reaches the surface's right
    // or bottom edge, the target's rest beyond the scaled surface (a native size that is no
    // whole multiple of s) is filled with `fill`. Returns the native rectangle written, clipped
    // to the target; empty when nothing was.
    Rect ScaleOnto(const std::uint32_t* pixels, std::int32_t width, std::int32_t height, const Rect& dirty,
                   std::uint32_t* target, std::int32_t targetWidth, std::int32_t targetHeight,
                   std::ptrdiff_t targetPitch, std::uint32_t fill) const;

    // A whole picture (`width` x `height`, top-down) enlarged s times: the tip's pixels.
    std::vector<std::uint32_t> Enlarge(const std::uint32_t* pixels, std::int32_t width,
                                       std::int32_t height) const;

private:
    std::int32_t FFactor = 1;
};

}  // namespace backend
