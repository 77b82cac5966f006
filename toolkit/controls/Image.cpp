/*
 * Blits the picture's bitmap at the control's origin and asks for a repaint whenever the picture
 * reports a change.
 */
#include "toolkit/controls/Image.h"

#include "toolkit/graphics/Surface.h"

namespace tk {

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    FPicture.OnChange = [this] { Invalidate(); };
}

TImage::~TImage()
{
    // The handler captures this; clearing it keeps the picture's own teardown from calling into a
    // half-destroyed control.
    FPicture.OnChange = nullptr;
}

void TImage::PaintTo(TBitmap& surface, TPoint origin, const TRect& clip)
{
    const TBitmap& b = FPicture.Bitmap();
    BlitToSurface(surface, b, origin, clip, b.GetTransparent(), b.GetTransparentColor());
}

bool TImage::IsOpaque() const
{
    const TBitmap& b = FPicture.Bitmap();
    return !b.GetTransparent() && b.GetWidth() >= GetWidth() && b.GetHeight() >= GetHeight();
}

}  // namespace tk
