#pragma once
// A picture holds one bitmap. Assigning a bitmap to it shares the pixels copy-on-write, so a
// frame that is repainted after it was shown does not change what the picture holds until it
// is assigned again.

#include <functional>

#include "toolkit/graphics/Bitmap.h"

namespace tk {

class TPicture {
public:
    TBitmap& Bitmap() { return FBitmap; }
    const TBitmap& Bitmap() const { return FBitmap; }
    // Takes its own copy of source in its present state (sharing pixels until either is written).
    void Assign(const TBitmap& source);

    // Fired after every Assign and Changed; the image control repaints on it.
    std::function<void()> OnChange;
    // Tells the picture that its bitmap was drawn on or resized.
    void Changed();

private:
    TBitmap FBitmap;
};

}  // namespace tk
