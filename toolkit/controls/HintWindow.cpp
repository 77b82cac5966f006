/*
 * Renders a tip's text into a pixel buffer kept by the object and passes that buffer to the
 * backend, which puts it on the screen. ActivateHint draws when the tip was hidden or its text
 * differs, so a tip that merely follows the pointer reuses the pixels it has. FShowing pairs the
 * backend calls: HideTip goes out only after a ShowTip, also from the destructor.
 */
#include "toolkit/controls/HintWindow.h"

#include "toolkit/backend/Backend.h"
#include "toolkit/graphics/RasterFont.h"

namespace tk {

namespace {

// Room between the border and the text.
constexpr std::int32_t PadX = 3;
constexpr std::int32_t PadY = 2;

}  // namespace

THintWindow::~THintWindow()
{
    ReleaseHint();
}

void THintWindow::Draw(const std::string& text)
{
    const TRasterFont& font = TRasterFont::Regular();
    FCaption = text;
    // The 1 beside each pad is the border line: a text 40 pixels wide gives 40 + 2 * (3 + 1) = 48.
    FWidth = font.TextWidth(text) + 2 * (PadX + 1);
    FHeight = font.Height() + 2 * (PadY + 1);
    FPixels.assign(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), Background);
    auto at = [this](std::int32_t x, std::int32_t y) -> std::uint32_t& {
        return FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) +
                       static_cast<std::size_t>(x)];
    };
    for (std::int32_t x = 0; x < FWidth; ++x)
        at(x, 0) = at(x, FHeight - 1) = Ink;
    for (std::int32_t y = 0; y < FHeight; ++y)
        at(0, y) = at(FWidth - 1, y) = Ink;
    font.Render(PadX + 1, PadY + 1, text, [&](std::int32_t x, std::int32_t y) {
        if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
            at(x, y) = Ink;
    });
}

void THintWindow::ActivateHint(TPoint pointer, const std::string& text)
{
    if (!FShowing || text != FCaption)
        Draw(text);
    FShowing = true;
    backend::Current().ShowTip(FCaption, FPixels.data(),
                               backend::Rect{pointer.x + OffsetX, pointer.y + OffsetY, FWidth, FHeight});
}

void THintWindow::ReleaseHint()
{
    if (!FShowing)
        return;
    FShowing = false;
    backend::Current().HideTip();
}

}  // namespace tk
