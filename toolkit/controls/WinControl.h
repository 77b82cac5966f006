#pragma once
// A control that holds other controls, aligns them and keeps their anchors.

#include <vector>

#include "toolkit/controls/Control.h"
#include "toolkit/graphics/Color.h"

namespace tk {

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls[static_cast<std::size_t>(index)]; }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // The client area, in the control's own coordinates.
    virtual TRect ClientRect() const;
    // Places the aligned children: bottom-aligned ones first, in the order they were inserted,
    // then the client-aligned ones in what is left. Asked again while it runs (a child whose
    // limits changed as it was placed), it places them all once more when the pass ends, until
    // a pass asks for nothing more.
    void AlignControls();
    // The child under a point of the client area, the topmost first; null when none.
    TControl* ControlAtPos(TPoint p) const;

    TColor Color = clBtnFace;
    void PaintTo(TBitmap& surface, TPoint origin, const TRect& clip) override;
    void EndLoading() override;

private:
    void MoveAnchoredChildren(std::int32_t dw, std::int32_t dh);

    std::vector<TControl*> FControls;
    bool FAligning = false;
    bool FAlignAgain = false;
};

}  // namespace tk
