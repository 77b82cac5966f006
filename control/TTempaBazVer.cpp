#include "control/TTempaBazVer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "control/FrameStore.h"
#include "control/TThreadTempaBazVer.h"
#include "control/Truncation.h"
#include "toolkit/core/Application.h"
#include "toolkit/core/Exception.h"
#include "toolkit/system/Services.h"

using namespace tk;

namespace {

// Values kept once for the whole unit, shared by every instance and 0 when the program starts.
std::int32_t WeightGrabOffset = 0;
std::int32_t LastSeenWidth = 0;
std::int32_t LastSeenHeight = 0;

// The longest beat interval the clock accepts: a tempo so small that its interval would not fit
// the timer gets this one (a little under 25 days).
constexpr std::int64_t MaxBeatInterval = std::numeric_limits<std::int32_t>::max();

std::int32_t ClampToInt32(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

std::int32_t Clock()
{
    return Application->MillisecondClock();
}

}  // namespace

std::int64_t BeatIntervalFor(float tempo)
{
    if (!(tempo > 0.0f))
        return MaxBeatInterval;
    if (tempo > 500.0f)
        tempo = 500.0f;
    const long double quotient = 60000.0L / static_cast<long double>(tempo);
    std::int64_t interval = std::min(TruncSaturated(quotient), MaxBeatInterval);
    // A tempo that is exactly the effective tempo of an interval, as a saved setting is, gives
    // that interval back: the truncating division alone would make it one shorter whenever the
    // stored float lies just above the exact quotient, and the tempo would creep at every start.
    if (interval < MaxBeatInterval) {
        const auto effective = [](std::int64_t i) {
            return static_cast<float>(60000.0L / static_cast<long double>(i));
        };
        if (effective(interval) != tempo && effective(interval + 1) == tempo)
            ++interval;
    }
    return interval;
}

TTempaBazVer::TTempaBazVer(TComponent* AOwner) : TImage(AOwner)
{
    // The image part takes its default size, the height first and then the width. The
    // notifications reach the size rules while the control's own fields are still zero.
    TImage::SetHeight(105);
    TImage::SetWidth(105);
    // The control's own construction begins: from here on a new width builds the frame store.
    FFramesBuilt = false;
    FMainThreadId = GetCurrentThreadId();
    FNextPosition = -1;
    FSideMargin = 13;
    // The painter; it loads its artwork and fails the construction when it cannot.
    FPainter = new TThreadTempaBazVer();
    try {
        // The first frame store (101 frames, 113 wide), the height of 400, and an empty picture
        // of the control's size.
        SetWidth(113);
        SetHeight(400);
        TBitmap empty;
        empty.SetHeight(GetHeight());
        empty.SetWidth(GetWidth());
        SetPicture(empty);
        // The swing's timer, running from the start; the beat's timer with its click track at 60
        // per minute, which runs once it has its handler.
        FTimerBlik = new TTimer(this);
        FTimerBlik->SetOnTimer(Bind(this, &TTempaBazVer::TimerBlikTimer));
        FTimerBlik->SetInterval(40);
        FTimerStrike = new TTimer(this);
        FClickTrack = new TClickTrack(*FTimerStrike, "KLIC5", "KLIC5A");
        SetFrequency(60.0f);
        // The beat timer calls the virtual handler, so a descendant receives the beats.
        FTimerStrike->SetOnTimer([this](TObject* sender) { TimerStrikeTimer(sender); });
        // The beat, the swing and the click on, no drag; the weight's grip (24 rows), how far
        // above 510 a maximum height may go (SetConstraints) and the size limits.
        FBeat = true;
        FRunTempa = true;
        SetSoundOfImpact(true);
        FDragging = false;
        FWeightGrabbed = false;
        FWeightGrip = 24;
        FHeightAllowance = 50;
        Constraints().SetMaxHeight(560);
        Constraints().SetMinHeight(105);
        Constraints().SetMinWidth(105);
    } catch (...) {
        delete FClickTrack;
        FClickTrack = nullptr;
        delete FTimerBlik;
        delete FTimerStrike;
        delete FPainter;
        FTimerBlik = FTimerStrike = nullptr;
        FPainter = nullptr;
        Delete_Bitmat_arau();
        throw;
    }
}

TTempaBazVer::~TTempaBazVer()
{
    // The track goes before the timer it follows; the beat stops with it.
    delete FClickTrack;
    FClickTrack = nullptr;
    delete FTimerBlik;
    FTimerBlik = nullptr;
    delete FTimerStrike;
    FTimerStrike = nullptr;
    delete FPainter;
    FPainter = nullptr;
    Delete_Bitmat_arau();
}

void Register()
{
    RegisterComponent("NoStandard", "TTempaBazVer",
                      [](TComponent* owner) -> TComponent* { return new TTempaBazVer(owner); });
}

// ---- Message dispatch and the size rules -------------------------------------------------------

void TTempaBazVer::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_WINDOWPOSCHANGED)
        OnWindowPosChanged(Message);
    else
        TImage::Dispatch(Message);
}

void TTempaBazVer::OnWindowPosChanged(TMessage& Message)
{
    TImage::Dispatch(Message);
    try {
        if (TImage::GetWidth() != LastSeenWidth) {
            LastSeenWidth = TImage::GetWidth();
            SetWidth(LastSeenWidth);
        }
        if (TImage::GetHeight() != LastSeenHeight) {
            LastSeenHeight = TImage::GetHeight();
            SetHeight(LastSeenHeight);
        }
    } catch (...) {
        // A size that cannot be served leaves the store unbuilt; the last-seen values already
        // hold the new size, so the same size is not tried again.
    }
}

void TTempaBazVer::SetHeight(std::int32_t Value)
{
    std::int64_t v = Value;
    const std::int64_t width = TImage::GetWidth();
    // The height is raised so that the present width fits.
    if (width > 2 * v - 10)
        v = (width + 10) / 2;
    Constraints().SetMaxWidth(ClampToInt32(2 * v - 10));
    TImage::SetHeight(ClampToInt32(v));
    if (FFramesBuilt) {
        try {
            // Every picture is repainted at the new height, so none keeps or clears its pixels.
            for (std::int32_t i = 0; i <= FPositionCount; ++i) {
                FFrames[i]->SetSizeForRepaint(FFrames[i]->GetWidth(), TImage::GetHeight());
                FFrameDrawn[i] = 0;
            }
        } catch (...) {
            // A store whose pictures were only partly resized would hand the painter frames of
            // two heights. Without a store the control keeps showing its last picture until a
            // size can be served again.
            Delete_Bitmat_arau();
            throw;
        }
        FPainter->PrerenderFrames(FFramesBuilt);
    } else if (OwnConstructionBegun() && FPainter) {
        // The store was lost to a size that could not be served; a new height is a new chance,
        // so the control does not stay frozen until its width happens to change. Building the
        // store starts its pre-rendering.
        std::vector<TBitmap*> none;
        BuildFrames(TImage::GetWidth(), none);
    }
    ShowRestWhenStill();
}

void TTempaBazVer::SetWidth(std::int32_t Value)
{
    std::int64_t v = Value;
    const std::int64_t height = TImage::GetHeight();
    if (height < v / 2 + 5)
        v = 2 * (height - 5);
    TImage::SetWidth(ClampToInt32(v));
    // Before the control's own construction the painter does not exist: the width only.
    if (!OwnConstructionBegun())
        return;
    // The old store's pictures are handed to the new store, which repaints every picture
    // anyway; only the arrays are made anew.
    std::vector<TBitmap*> spare;
    if (FFramesBuilt && FFrames) {
        const std::int32_t g = GroupSize(FPositionCount);
        for (std::int32_t i = 0; i <= FPositionCount; i += g) {
            spare.push_back(FFrames[i]);
            FFrames[i] = nullptr;
        }
    }
    Delete_Bitmat_arau();
    BuildFrames(ClampToInt32(v), spare);
    ShowRestWhenStill();
}

void TTempaBazVer::ShowRestWhenStill()
{
    // With the swing timer off (the beat stopped, or the swing switched off) no tick is coming to
    // put up a frame of the new size, so the rod at rest is shown at once, painted on demand.
    // A drag shows its own frames.
    if (!FFramesBuilt || !FTimerBlik || FTimerBlik->GetEnabled() || FDragging)
        return;
    ShowPainted(FPositionCount / 2);
}

void TTempaBazVer::BuildFrames(std::int32_t Width, std::vector<TBitmap*>& Spare)
{
    // The positions follow the width the rule asked for, which may stand one pixel above the
    // width the limits let through (an odd width of twice the height less 9). Any other
    // difference (a width below the minimum, or far above a lowered maximum) would put the rod
    // outside its frames, so the count then follows the applied width.
    const std::int32_t applied = TImage::GetWidth();
    std::int32_t v = Width;
    if (v < applied || v > applied + 1)
        v = applied;
    FPositionCount = PositionCountFor(v, FSideMargin);
    const std::int32_t count = FPositionCount + 1;
    // Pictures that the new store does not take are released however the build ends.
    struct TSpareRelease {
        std::vector<TBitmap*>& Pictures;
        ~TSpareRelease()
        {
            for (TBitmap* b : Pictures)
                delete b;
            Pictures.clear();
        }
    } release{Spare};
    try {
        FFrames = new TBitmap*[static_cast<std::size_t>(count)]();
        FFrameDrawn = new std::uint8_t[static_cast<std::size_t>(count)]();
        LayOutFrameStore(FFrames, FFrameDrawn, FPositionCount, TImage::GetWidth(), TImage::GetHeight(), [&] {
            TBitmap* b = nullptr;
            if (!Spare.empty()) {
                b = Spare.back();
                Spare.pop_back();
            } else {
                b = new TBitmap();
            }
            return b;
        });
    } catch (const std::bad_alloc&) {
        FFramesBuilt = true;  // so that the partial store is released
        Delete_Bitmat_arau();
        throw EOutOfResources("Not enough memory for the frames of the pendulum");
    } catch (...) {
        FFramesBuilt = true;
        Delete_Bitmat_arau();
        throw;
    }
    FFramesBuilt = true;
    // The swing's last position and its prediction were made for the old store. A tick keeps
    // them within 0..N and -N..2N of the store it swings in, and from such a centre a slice
    // reaches every frame before its 2 x N quiet steps run out. After a large narrowing they can
    // lie far beyond the new end (the rod right of centre at 1110 pixels predicts up to about
    // 2200): the slice would paint nothing and schedule nothing, and no frame would ever be
    // painted again. They are brought back within those ranges of the new store.
    FPosition = std::clamp(FPosition, 0, FPositionCount);
    FNextPosition = std::clamp(FNextPosition, -FPositionCount, 2 * FPositionCount);
    FPainter->AttachFrames(FFrames, FFrameDrawn, FPositionCount, FNextPosition, FScaleOffsetRef);
    FPainter->PrerenderFrames(FFramesBuilt);
}

void TTempaBazVer::Delete_Bitmat_arau()
{
    if (FFramesBuilt && FFrames) {
        const std::int32_t g = GroupSize(FPositionCount);
        for (std::int32_t i = 0; i <= FPositionCount; i += g)
            delete FFrames[i];
    }
    if (FFramesBuilt) {
        delete[] FFrames;
        delete[] FFrameDrawn;
        FFrames = nullptr;
        FFrameDrawn = nullptr;
    }
    FFramesBuilt = false;
}

void TTempaBazVer::SetConstraints(TSizeConstraints& S)
{
    constexpr int MaxH = TSizeConstraints::MaxHeightIndex, MaxW = TSizeConstraints::MaxWidthIndex;
    constexpr int MinH = TSizeConstraints::MinHeightIndex, MinW = TSizeConstraints::MinWidthIndex;
    if (S.GetMinHeight() < 105)
        S.SetConstraint(MinH, 105);
    if (S.GetMinWidth() < 105)
        S.SetConstraint(MinW, 105);
    if (S.GetMaxHeight() < 105)
        S.SetConstraint(MaxH, 105);
    if (510 + FHeightAllowance < S.GetMaxHeight())
        S.SetConstraint(MaxH, 510 + FHeightAllowance);
    if (S.GetMaxHeight() < S.GetMinHeight())
        S.SetConstraint(MinH, S.GetMaxHeight());
    if (TImage::GetHeight() > S.GetMaxHeight())
        SetHeight(S.GetMaxHeight());
    if (S.GetMaxWidth() < 105)
        S.SetConstraint(MaxW, 105);
    if (2 * static_cast<std::int64_t>(TImage::GetHeight()) - 10 < S.GetMaxWidth())
        S.SetConstraint(MaxW, ClampToInt32(2 * static_cast<std::int64_t>(TImage::GetHeight()) - 10));
    if (S.GetMaxWidth() < S.GetMinWidth())
        S.SetConstraint(MinW, S.GetMaxWidth());
    // Taken as they are; they act from the next change of the bounds on.
    Constraints().AssignValues(S);
}

// ---- Showing frames ----------------------------------------------------------------------------

void TTempaBazVer::ShowFrame(std::int32_t p)
{
    // Without a store (a size whose frames could not be had) the last frame shown stays.
    if (!FFramesBuilt || p < 0 || p > FPositionCount)
        return;
    SetPicture(*FFrames[p]);
}

void TTempaBazVer::ShowPainted(std::int32_t p)
{
    if (FFramesBuilt && p >= 0 && p <= FPositionCount && FFrameDrawn[p] == 0)
        FPainter->DrawFrame(static_cast<std::uint32_t>(p));
    ShowFrame(p);
}

// ---- The beat clock ----------------------------------------------------------------------------

void TTempaBazVer::SetFrequency(float Value)
{
    // A tempo that is not a positive number has no beat interval: the clock keeps the one it has.
    if (!(Value > 0.0f))
        return;
    FTimerStrike->SetInterval(static_cast<std::uint32_t>(BeatIntervalFor(Value)));
    FFrequency = static_cast<float>(60000.0L / static_cast<long double>(FTimerStrike->GetInterval()));
    FPainter->MoveWeight(FFramesBuilt, FFrequency);
}

void TTempaBazVer::SetBeat(bool Value)
{
    if (Value) {
        if (FRunTempa)
            FTimerBlik->SetEnabled(true);
        FSwingRestart = true;
    } else {
        FTimerBlik->SetEnabled(false);
        ShowPainted(FPositionCount / 2);
    }
    FTimerStrike->SetEnabled(Value);
    FBeat = Value;
}

void TTempaBazVer::SetSoundOfImpact(bool Value)
{
    FSoundOfImpact = Value;
    // The click track plays the beats from the next one on as the switch now says.
    FClickTrack->SetSound(Value);
}

void TTempaBazVer::SetBeatsPerBar(std::int32_t Value)
{
    FClickTrack->SetBeatsPerBar(static_cast<std::uint32_t>(std::max(Value, 1)));
}

std::int32_t TTempaBazVer::GetBeatsPerBar() const
{
    return static_cast<std::int32_t>(FClickTrack->GetBeatsPerBar());
}

void TTempaBazVer::SetVolume(std::int32_t Value)
{
    FClickTrack->SetVolume(static_cast<std::uint32_t>(std::max(Value, 0)));
}

std::int32_t TTempaBazVer::GetVolume() const
{
    return static_cast<std::int32_t>(FClickTrack->GetVolume());
}

void TTempaBazVer::TimerStrikeTimer(TObject*)
{
    if (FSwingRestart)
        FSwingStartClock = Clock();
    FSwingRestart = !FSwingRestart;
    if (IsDesigning())
        return;
    if (FSoundOfImpact) {
        // A bar's first beat plays the accent; a beat that the timer did not fire is no bar's.
        const auto due = Application ? Application->RunningTimerDue() : std::nullopt;
        PlaySound(due ? FClickTrack->SoundFor(*due).c_str() : "KLIC5", HInstance(), SND_RESOURCE | SND_ASYNC);
    }
    if (OnTempaStrike)
        OnTempaStrike(this);
}

// ---- The swing ---------------------------------------------------------------------------------

void TTempaBazVer::SetRunTempa(bool Value)
{
    FTimerBlik->SetEnabled(Value);
    FRunTempa = Value;
    FSwingRestart = true;
    if (!Value)
        ShowPainted(FPositionCount / 2);
}

void TTempaBazVer::TimerBlikTimer(TObject*)
{
    FTickClock = Clock();
    // The elapsed time passes through seconds held in a 32-bit float, as the swing always did.
    const float seconds =
        static_cast<float>(static_cast<long double>(ClockDiff(FTickClock, FSwingStartClock)) * 0.001L);
    const long double elapsed = static_cast<long double>(seconds) * 1000.0L;
    const long double phase =
        3.14159265358979L * elapsed / static_cast<long double>(FTimerStrike->GetInterval());
    const std::int32_t half = FPositionCount / 2;
    const double sum = std::sin(static_cast<double>(phase)) * half + 0.5 + half;
    const auto pos = static_cast<std::int32_t>(sum);
    if (FFramesBuilt && pos != FPosition && pos >= 0 && pos <= FPositionCount) {
        if (FFrameDrawn[pos] != 0)
            ShowFrame(pos);
        FNextPosition = 2 * pos - FPosition;
        FPosition = pos;
    }
    // The interval rule: a slow tick stretches the interval to four times its length; a fast one
    // brings it back to 40 ms. Every use of the tick's length reads the clock afresh.
    // The constant 0.001 is the double one, which lies just above a thousandth: with it the
    // product is a hair above four times a whole number of milliseconds and truncates to it (a
    // tick of 11 ms gives 44 ms). The nearest extended value lies just below and gave 43.
    const auto w = [this] {
        return static_cast<long double>(ClockDiff(Clock(), FTickClock)) * static_cast<long double>(0.001) *
               4000.0L;
    };
    const std::uint32_t interval = FTimerBlik->GetInterval();
    if (interval <= 40 && static_cast<long double>(interval) >= w())
        return;
    if (w() < 40.0L)
        FTimerBlik->SetInterval(40);
    else
        FTimerBlik->SetInterval(static_cast<std::uint32_t>(TruncSaturated(w())));
}

// ---- Dragging the weight -----------------------------------------------------------------------

void TTempaBazVer::ChangeFrequencyMouse(TObject*)
{
    if (OnChangeFrequencyMouse)
        OnChangeFrequencyMouse(this);
}

void TTempaBazVer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FBeatBeforeDrag = FBeat;
    SetBeat(false);
    FDragging = true;
    TImage::MouseDown(Button, Shift, X, Y);
}

void TTempaBazVer::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging && FFramesBuilt && FPositionCount >= 1) {
        // On the pivot itself the pointer has no direction: the rod stays as it is shown.
        if (const std::optional<TRodAim> aim = AimRodAt(X, Y))
            TurnRodTo(*aim);
    }
    TImage::MouseMove(Shift, X, Y);
}

std::optional<TTempaBazVer::TRodAim> TTempaBazVer::AimRodAt(int X, int Y) const
{
    // The pivot is the middle of the lower edge; d is the pointer's distance from it, and the
    // rod's length counts as the control's height.
    const std::int64_t W = TImage::GetWidth();
    const std::int64_t H = TImage::GetHeight();
    const std::int64_t half = W / 2;
    const auto dx = static_cast<float>(half - X);
    const auto dy = static_cast<float>(H - Y);
    const auto d = static_cast<float>(std::sqrt(
        static_cast<double>(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy)));
    if (!(d > 0.0f))
        return std::nullopt;
    // ux: the horizontal part of the unit vector from the pointer towards the pivot.
    const auto ux = static_cast<float>(dx / d);
    TRodAim aim;
    aim.Position = TruncSaturated(static_cast<long double>(half) - static_cast<long double>(H) * ux);
    aim.RowOnRod = TruncSaturated(static_cast<long double>(H) - static_cast<long double>(d));
    return aim;
}

void TTempaBazVer::TurnRodTo(const TRodAim& aim)
{
    // Beyond either end of the swing the rod shows frame 0 or N - 1 and the weight is left alone.
    std::int32_t shown;
    if (aim.Position < 0) {
        shown = 0;
    } else if (aim.Position > FPositionCount - 1) {
        shown = FPositionCount - 1;
    } else {
        if (!FWeightGrabbed)
            CatchWeight(aim.RowOnRod);
        if (FWeightGrabbed)
            DragWeightTo(aim.RowOnRod);
        shown = static_cast<std::int32_t>(aim.Position);
    }
    ShowPainted(shown);
}

void TTempaBazVer::CatchWeight(std::int64_t rowOnRod)
{
    // The pointer catches the weight when the scale row under it lies below the weight's upper
    // edge (the row of its tempo) and less than FWeightGrip rows under it. The offset into the
    // weight at which it was caught is kept for the rest of the drag.
    const std::int64_t scaleRow = static_cast<std::int64_t>(*FScaleOffsetRef) + rowOnRod;
    const auto row = static_cast<long double>(scaleRow);
    if (row > FFrequency && row < static_cast<long double>(FWeightGrip) + FFrequency) {
        WeightGrabOffset = static_cast<std::int32_t>(TruncSaturated(row - FFrequency));
        FWeightGrabbed = true;
    }
}

void TTempaBazVer::DragWeightTo(std::int64_t rowOnRod)
{
    // The weight's upper edge follows the pointer at the offset where it was caught. The tempo
    // changes when its whole part does, held within 1 to 500.
    const auto t =
        static_cast<float>(static_cast<std::int64_t>(*FScaleOffsetRef) + rowOnRod - WeightGrabOffset);
    if (TruncSaturated(FFrequency) == TruncSaturated(t))
        return;
    if (t < 1.0f)
        SetFrequency(1.0f);
    else if (t > 500.0f)
        SetFrequency(500.0f);
    else
        SetFrequency(t);
}

void TTempaBazVer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FBeatBeforeDrag)
        SetBeat(true);
    FDragging = false;
    if (FWeightGrabbed)
        ChangeFrequencyMouse(this);
    FWeightGrabbed = false;
    TImage::MouseUp(Button, Shift, X, Y);
}
