#pragma once
// The frame painter: paints the frame of one pendulum position into the control's frame store,
// fills the store ahead of need in short slices (the pre-renderer), and moves the weight when the
// tempo changes. Nothing in it runs on a thread of its own: every call comes on the GUI thread,
// from the control or from the painter's own continuation timer.

#include <cstdint>
#include <memory>
#include <vector>

#include "control/FrameGeometry.h"
#include "control/FrameStore.h"
#include "toolkit/core/Component.h"
#include "toolkit/graphics/Bitmap.h"

namespace tk {
class TTimer;
}

class TThreadTempaBazVer : public tk::TObject {
public:
    // Loads and prepares the artwork, creates the continuation timer, and puts the weight at 120
    // with the scale unscrolled. Raises tk::Exception when the artwork cannot be loaded.
    TThreadTempaBazVer();
    ~TThreadTempaBazVer() override;

    // Takes the control's store: copies of the two array references, and references to the
    // position count and the predicted next position, read afresh at each use. Points the
    // control's scale-offset reference at the painter's own scroll.
    virtual void AttachFrames(tk::TBitmap** const& Frames, std::uint8_t* const& FrameDrawn,
                              const std::int32_t& PositionCount, const std::int32_t& NextPosition,
                              const std::int32_t*& ScaleOffsetOut);

    // Paints the picture of position a's group for position a, unless the group is drawn, and
    // marks the group drawn (all but position N itself).
    void DrawFrame(std::uint32_t a);

    // One pre-rendering slice: paints undrawn frames outward from the predicted position for
    // about 20 ms, and leaves the rest to the continuation timer.
    void PrerenderFrames(const bool& KeepGoing);
    // Moves the weight to a tempo more than half a beat per minute away from it, marks every
    // frame unpainted and starts pre-rendering again.
    void MoveWeight(const bool& KeepGoing, const float& Tempo);
    void TimerContinueTimer(tk::TObject* Sender);

    std::int32_t GetWeightPos() const { return FWeightPos; }
    std::int32_t GetScaleOffset() const { return FScaleOffset; }
    tk::TTimer* GetTimerContinue() const { return FTimerContinue.get(); }
    const tk::TBitmap& GetScale() const { return FScale; }
    const tk::TBitmap& GetBase() const { return FBase; }

private:
    void LoadArtwork();
    // Paints position a and sets its own flag.
    void PaintPosition(std::int32_t a);

    tk::TBitmap FScale;
    tk::TBitmap FBase;
    // The ground and scale of the frames being painted, shared by every frame of one size and
    // scale offset.
    TFrameBackdrop FBackdrop;
    // What each group's picture was last painted as, and its content stamp just after. A group
    // asked for again with the same frame while its picture is untouched is not painted again:
    // a size change in both directions rebuilds the store, paints it, and then clears every flag
    // for a height the pictures already have.
    struct TPaintedFrame {
        std::int32_t Width = 0, Height = 0, PositionCount = 0, Position = 0, WeightPos = 0, ScaleOffset = 0;
        bool operator==(const TPaintedFrame&) const = default;
    };
    struct TPainted {
        std::uint64_t Stamp = 0;  // 0 is no bitmap's stamp: nothing painted yet
        TPaintedFrame Frame;
    };
    std::vector<TPainted> FPainted;
    tk::TBitmap** FFrames = nullptr;
    std::uint8_t* FFrameDrawn = nullptr;
    const std::int32_t* FPositionCountRef = nullptr;
    const std::int32_t* FNextPositionRef = nullptr;
    const bool* FKeepGoingRef = nullptr;
    std::unique_ptr<tk::TTimer> FTimerContinue;
    std::int32_t FScaleOffset = 0;
    std::int32_t FWeightPos = 120;
};
