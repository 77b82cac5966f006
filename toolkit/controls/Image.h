#pragma once
// An image control: shows its picture's bitmap at its top-left corner, clipped to its bounds.

#include "toolkit/controls/Control.h"
#include "toolkit/graphics/Picture.h"

namespace tk {

class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* GetPicture() { return &FPicture; }
    // Shows a copy of bitmap in its present state (sharing its pixels until either is written).
    void SetPicture(const TBitmap& bitmap) { FPicture.Assign(bitmap); }

    void PaintTo(TBitmap& surface, TPoint origin, const TRect& clip) override;
    bool IsOpaque() const override;

private:
    TPicture FPicture;
};

}  // namespace tk
