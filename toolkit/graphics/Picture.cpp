/*
 * Stores the new bitmap before notifying, so an OnChange handler already sees it.
 */
#include "toolkit/graphics/Picture.h"

namespace tk {

void TPicture::Assign(const TBitmap& source)
{
    FBitmap = source;
    Changed();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}

}  // namespace tk
