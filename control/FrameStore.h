#pragma once
// The layout of the frame store, the one place that says how it is built: positions 0..N, where
// N is the control's width less its side margin; neighbouring positions form groups of
// GroupSize(N), and the group's first position (its leader) owns one 4-bit picture of the
// control's size that every member of the group refers to. The control, the benchmarks and the
// painter's tests all build their stores through LayOutFrameStore.

#include <cstdint>

#include "toolkit/graphics/Bitmap.h"

// Pixels left of the rod's leftmost position and right of its rightmost one, together.
constexpr std::int32_t FrameSideMargin = 13;

// How many neighbouring positions share one picture of the frame store when there are `n` + 1
// positions: the store allocates one picture per group, and the painter paints a group once.
inline std::int32_t GroupSize(std::int32_t n)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * n) / 100000 + 1);
}

// N for a frame `width` pixels wide: the width less the side margin, never below 0.
inline std::int32_t PositionCountFor(std::int32_t width, std::int32_t margin = FrameSideMargin)
{
    return width - margin < 0 ? 0 : width - margin;
}

// Lays out a store of n + 1 positions: frames[i] of each leader gets the picture that
// newPicture() returns, made 4-bit and width x height by PrepareFramePicture; each member gets
// its leader's picture; every drawn flag becomes 0. frames and drawn hold n + 1 entries.
// newPicture and the preparing may throw; the entries laid out before then are set (a picture
// whose preparing failed among them), the rest keep what they had.
template <class TNewPicture>
void LayOutFrameStore(tk::TBitmap** frames, std::uint8_t* drawn, std::int32_t n, std::int32_t width,
                      std::int32_t height, TNewPicture&& newPicture);

// Makes picture a 4-bit frame of width x height. Its pixels are whatever its memory held: the
// painter paints every pixel of a frame before it is shown, so a size change neither keeps nor
// clears them, and reuses the picture's memory when it is large enough.
void PrepareFramePicture(tk::TBitmap& picture, std::int32_t width, std::int32_t height);

template <class TNewPicture>
void LayOutFrameStore(tk::TBitmap** frames, std::uint8_t* drawn, std::int32_t n, std::int32_t width,
                      std::int32_t height, TNewPicture&& newPicture)
{
    const std::int32_t g = GroupSize(n);
    for (std::int32_t i = 0; i <= n; ++i) {
        if (i % g == 0) {
            // In the store before it is prepared, so that a failure leaves it to the store's owner.
            frames[i] = newPicture();
            PrepareFramePicture(*frames[i], width, height);
        } else {
            frames[i] = frames[(i / g) * g];
        }
        drawn[i] = 0;
    }
}
