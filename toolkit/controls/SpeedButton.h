#pragma once
// A speed button: a push button, or a two-state toggle when it has a group of its own with
// all-up allowed. A click on a toggle flips its pressed state before the click handler runs.
// The glyph is drawn with the colour of its bottom-left pixel left out; the caption is drawn in
// the raster font.

#include <string>

#include "toolkit/controls/Control.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"

namespace tk {

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    // The pressed state; only a button with a group can be down.
    bool GetDown() const { return FDown; }
    void SetDown(bool value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool value);
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value);
    TFont& Font() { return FFont; }
    void SetGlyph(const TBitmap& glyph);
    const TBitmap& GetGlyph() const { return FGlyph; }

    TNotifyEvent OnClick;
    // Runs the click handler, as a completed click on the button does.
    virtual void Click();

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

    void PaintTo(TBitmap& surface, TPoint origin, const TRect& clip) override;
    bool IsOpaque() const override { return true; }

    // Whether the pointer holds the button pressed now (shown sunk).
    bool IsPressed() const { return FPressed && FPointerInside; }

private:
    void Render();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    std::string FCaption;
    TFont FFont;
    TBitmap FGlyph;
    bool FPressed = false;        // the left button went down on it and is held
    bool FPointerInside = false;  // the pointer is over it
    bool FMouseInControl = false;
    TBitmap FFace;  // the button as last drawn, 32 bits per pixel
    bool FFaceValid = false;
};

}  // namespace tk
