// Copying pictures onto a window's 32-bit surface.

#include "toolkit/graphics/Surface.h"

#include <gtest/gtest.h>

#include "tests/support/TestApp.h"
#include "toolkit/graphics/Bitmap.h"

namespace {

using namespace tk;

class SurfaceBlit : public HeadlessTest {};

// A glyph whose ground is "the button face" leaves the face under it, whatever colour the
// machine gives the button face: the system colour is resolved before it is compared.
TEST_F(SurfaceBlit, a_system_transparent_colour_is_resolved_before_comparing)
{
    headless::Get().buttonFace = 0xC0C0C0;
    TBitmap source;
    source.SetPixelFormat(TPixelFormat::pf32bit);
    source.SetSize(3, 1);
    source.SetPixel(0, 0, clSilver);
    source.SetPixel(1, 0, clRed);
    source.SetPixel(2, 0, clSilver);
    TBitmap surface;
    surface.SetPixelFormat(TPixelFormat::pf32bit);
    surface.SetSize(3, 1);
    FillSurface(surface, TRect{0, 0, 3, 1}, clBlue);

    BlitToSurface(surface, source, TPoint{0, 0}, TRect{0, 0, 3, 1}, true, clBtnFace);
    EXPECT_EQ(surface.GetPixel(0, 0), clBlue);
    EXPECT_EQ(surface.GetPixel(1, 0), clRed);
    EXPECT_EQ(surface.GetPixel(2, 0), clBlue);
}

}  // namespace
