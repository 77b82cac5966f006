#pragma once
// The pendulum control: the metronome itself. It shows, at every moment, one frame out of a store
// of pre-painted frames, one for each horizontal position of the rod's tip; it beats, clicks,
// swings, ties its width to its height and lets the user drag the weight to set the tempo.

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/controls/Image.h"
#include "toolkit/core/Timer.h"
#include "toolkit/system/ClickTrack.h"

class TThreadTempaBazVer;

class TTempaBazVer : public tk::TImage {
public:
    explicit TTempaBazVer(tk::TComponent* AOwner);
    ~TTempaBazVer() override;

    // Published properties.
    std::int32_t GetHeight() const { return TImage::GetHeight(); }
    void SetHeight(std::int32_t Value);
    std::int32_t GetWidth() const { return TImage::GetWidth(); }
    void SetWidth(std::int32_t Value);
    bool GetRunTempa() const { return FRunTempa; }
    void SetRunTempa(bool Value);
    float GetFrequency() const { return FFrequency; }
    void SetFrequency(float Value);
    bool GetBeat() const { return FBeat; }
    void SetBeat(bool Value);
    bool GetSoundOfImpact() const { return FSoundOfImpact; }
    void SetSoundOfImpact(bool Value);
    // The beats a bar, 1 to 12 (clamped): the first beat of every bar plays the accented click;
    // the count starts again at every start of the beat and every change of the beats a bar.
    std::int32_t GetBeatsPerBar() const;
    void SetBeatsPerBar(std::int32_t Value);
    // The click's volume, 0 to 100 per cent (clamped).
    std::int32_t GetVolume() const;
    void SetVolume(std::int32_t Value);
    tk::TSizeConstraints& GetConstraints() { return Constraints(); }
    void SetConstraints(tk::TSizeConstraints& Value);
    tk::TNotifyEvent OnTempaStrike;
    tk::TNotifyEvent OnChangeFrequencyMouse;

    void Dispatch(tk::TMessage& Message) override;

    virtual void TimerStrikeTimer(tk::TObject* Sender);
    virtual void ChangeFrequencyMouse(tk::TObject* Sender);

    void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
    void MouseMove(tk::TShiftState Shift, int X, int Y) override;
    void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;

    void TimerBlikTimer(tk::TObject* Sender);

    // Read access for the main window, the tests and the benchmarks.
    bool FramesBuilt() const { return FFramesBuilt; }
    std::int32_t PositionCount() const { return FPositionCount; }
    std::int32_t Position() const { return FPosition; }
    std::int32_t NextPosition() const { return FNextPosition; }
    tk::TBitmap* Frame(std::int32_t i) const { return FFrames[i]; }
    std::uint8_t FrameDrawn(std::int32_t i) const { return FFrameDrawn[i]; }
    std::int32_t SwingStartClock() const { return FSwingStartClock; }
    bool SwingRestart() const { return FSwingRestart; }
    bool Dragging() const { return FDragging; }
    bool WeightGrabbed() const { return FWeightGrabbed; }
    tk::TTimer* TimerStrike() const { return FTimerStrike; }
    tk::TTimer* TimerBlik() const { return FTimerBlik; }
    tk::TClickTrack* ClickTrack() const { return FClickTrack; }
    TThreadTempaBazVer* Painter() const { return FPainter; }
    std::int32_t ScaleOffset() const { return FScaleOffsetRef ? *FScaleOffsetRef : 0; }

protected:
    void OnWindowPosChanged(tk::TMessage& Message);
    void Delete_Bitmat_arau();

private:
    void ShowFrame(std::int32_t p);
    // Shows position p, painting it first when the store holds it unpainted.
    void ShowPainted(std::int32_t p);
    void ShowRestWhenStill();
    // Builds the store for Width, taking its pictures from Spare first; what is left of Spare is
    // released.
    void BuildFrames(std::int32_t Width, std::vector<tk::TBitmap*>& Spare);
    // True once the control's own construction has begun, after the base part's. The base
    // part's size notifications come before it and must build no frame store: the painter does
    // not exist yet.
    bool OwnConstructionBegun() const { return FMainThreadId != 0; }

    // Dragging: where the pointer turns the rod, and the weight caught and moved by it.
    struct TRodAim {
        std::int64_t Position;  // the position whose top end lies towards the pointer, unclamped
        std::int64_t RowOnRod;  // the pointer's row along the rod, counted down from its top
    };
    // The aim of the rod at the pointer (X, Y); none on the pivot itself.
    std::optional<TRodAim> AimRodAt(int X, int Y) const;
    void TurnRodTo(const TRodAim& aim);
    void CatchWeight(std::int64_t rowOnRod);
    void DragWeightTo(std::int64_t rowOnRod);

    // Declaration order is the order of the fields the frame store and the painter share.
    bool FFramesBuilt = false;
    std::int32_t FPositionCount = 0;
    tk::TBitmap** FFrames = nullptr;
    std::uint8_t* FFrameDrawn = nullptr;
    tk::TTimer* FTimerBlik = nullptr;
    tk::TTimer* FTimerStrike = nullptr;
    bool FRunTempa = false;
    TThreadTempaBazVer* FPainter = nullptr;
    std::int32_t FSwingStartClock = 0;
    std::int32_t FTickClock = 0;
    bool FSwingRestart = false;
    std::int32_t FPosition = 0;
    std::int32_t FSideMargin = 0;
    std::int32_t FNextPosition = 0;
    float FFrequency = 0.0f;
    bool FBeat = false;
    bool FSoundOfImpact = false;
    bool FDragging = false;
    std::int32_t FWeightGrip = 0;
    const std::int32_t* FScaleOffsetRef = nullptr;
    bool FWeightGrabbed = false;
    bool FBeatBeforeDrag = false;
    std::int32_t FHeightAllowance = 0;
    // The constructing (GUI) thread; 0 until the control's own construction begins, which is
    // all the control asks of it (OwnConstructionBegun).
    std::uint32_t FMainThreadId = 0;
    // The click of the beat timer, played by the sound device on the timer's own grid.
    tk::TClickTrack* FClickTrack = nullptr;
};

// Registers the control for a visual designer on the palette page "NoStandard".
void Register();

// The beat interval for a tempo: trunc(60000 / tempo), the quotient formed in extended precision.
// Tempos above 500 count as 500; tempos that are not positive and finite have no interval of
// their own and keep the beat at its present interval (see SetFrequency).
std::int64_t BeatIntervalFor(float tempo);
