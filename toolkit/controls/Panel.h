#pragma once
// A panel: a plain container with an optional raised or lowered outer bevel.

#include "toolkit/controls/WinControl.h"

namespace tk {

enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter = TBevelCut::bvRaised;
    std::string Caption;

    void PaintTo(TBitmap& surface, TPoint origin, const TRect& clip) override;
};

}  // namespace tk
