/*
 * Readies a new or reused bitmap as a store frame, leaving its pixels for the painter to fill.
 */
#include "control/FrameStore.h"

void PrepareFramePicture(tk::TBitmap& picture, std::int32_t width, std::int32_t height)
{
    picture.SetPixelFormat(tk::TPixelFormat::pf4bit);
    picture.SetSizeForRepaint(width, height);
}
