#include "control/TThreadTempaBazVer.h"

#include <limits>

#include "control/FrameGeometry.h"
#include "control/Truncation.h"
#include "toolkit/core/Application.h"
#include "toolkit/core/Timer.h"
#include "toolkit/resources/LoadBitmapResource.h"

using namespace tk;

TThreadTempaBazVer::TThreadTempaBazVer()
{
    LoadArtwork();
    FTimerContinue = std::make_unique<TTimer>(nullptr);
    FTimerContinue->SetInterval(1);
    FTimerContinue->SetEnabled(false);
    FTimerContinue->SetOnTimer(Bind(this, &TThreadTempaBazVer::TimerContinueTimer));
    FWeightPos = 120;
    FScaleOffset = 0;
}

TThreadTempaBazVer::~TThreadTempaBazVer()
{
    // After this no continuation can reach the painter.
    FTimerContinue->SetEnabled(false);
    FTimerContinue.reset();
}

void TThreadTempaBazVer::LoadArtwork()
{
    LoadBitmapResource(FScale, "SHKALA");
    LoadBitmapResource(FBase, "PODSTAVKA");
    // The dome's silver face takes the colour of the window's buttons (reduced to the base's
    // palette); the black corners let the frame show through.
    const TColor face = ColorToRGB(clBtnFace);
    // In a palette format the face's nearest index is looked up once, not for every pixel.
    const bool indexed = !FBase.GetPalette().empty();
    const std::uint8_t faceIndex = indexed ? FBase.NearestIndex(face) : 0;
    for (std::int32_t x = 0; x < FBase.GetWidth(); ++x) {
        for (std::int32_t y = 0; y < FBase.GetHeight(); ++y) {
            if (FBase.GetPixel(x, y) != clSilver)
                continue;
            if (indexed)
                FBase.SetPixelIndex(x, y, faceIndex);
            else
                FBase.SetPixel(x, y, face);
        }
    }
    FBase.SetTransparentColor(clBlack);
    FBase.SetTransparent(true);
}

void TThreadTempaBazVer::AttachFrames(TBitmap** const& Frames, std::uint8_t* const& FrameDrawn,
                                      const std::int32_t& PositionCount, const std::int32_t& NextPosition,
                                      const std::int32_t*& ScaleOffsetOut)
{
    FFrames = Frames;
    FFrameDrawn = FrameDrawn;
    FPositionCountRef = &PositionCount;
    FNextPositionRef = &NextPosition;
    ScaleOffsetOut = &FScaleOffset;
}

void TThreadTempaBazVer::DrawFrame(std::uint32_t a)
{
    const std::int32_t n = *FPositionCountRef;
    if (a > static_cast<std::uint32_t>(n))
        return;
    const auto pos = static_cast<std::int32_t>(a);
    const std::int32_t g = GroupSize(n);
    const std::int32_t leader = (pos / g) * g;
    if (FFrameDrawn[leader] != 1) {
        TBitmap& frame = *FFrames[pos];
        if (FPainted.size() != static_cast<std::size_t>(n) + 1)
            FPainted.assign(static_cast<std::size_t>(n) + 1, TPainted{});
        const std::int32_t offset =
            ScrollScale(static_cast<float>(frame.GetHeight()), FBase.GetHeight(), FWeightPos, FScaleOffset);
        const TPaintedFrame wanted{frame.GetWidth(), frame.GetHeight(), n, pos, FWeightPos, offset};
        TPainted& last = FPainted[static_cast<std::size_t>(leader)];
        if (last.Stamp == frame.ContentStamp() && last.Frame == wanted) {
            // The picture shows this very frame still: painting it again would change no pixel.
            FScaleOffset = offset;
        } else {
            FScaleOffset = PaintFrame(*frame.GetCanvas(), frame.GetWidth(), frame.GetHeight(), FScale, FBase,
                                      TFrameInputs{n, pos, FWeightPos, FScaleOffset}, &FBackdrop);
            last = TPainted{frame.ContentStamp(), wanted};
        }
    }
    // The whole group shows this picture; position N's own flag is left to the pre-renderer.
    for (std::int32_t i = leader; i < leader + g && i < n; ++i)
        FFrameDrawn[i] = 1;
}

void TThreadTempaBazVer::PaintPosition(std::int32_t a)
{
    DrawFrame(static_cast<std::uint32_t>(a));
    FFrameDrawn[a] = 1;
}

void TThreadTempaBazVer::PrerenderFrames(const bool& KeepGoing)
{
    if (!KeepGoing)
        return;
    FKeepGoingRef = &KeepGoing;
    const std::int32_t t0 = Application->MillisecondClock();
    const std::int64_t p = *FNextPositionRef;
    const std::int64_t n = *FPositionCountRef;
    const auto undrawn = [&](std::int64_t i) { return i >= 0 && i <= n && FFrameDrawn[i] == 0; };
    if (undrawn(p))
        PaintPosition(static_cast<std::int32_t>(p));
    std::int64_t k = 0;
    std::int64_t idle = 0;
    while (idle < 2 * n) {
        ++k;
        if (undrawn(p + k)) {
            PaintPosition(static_cast<std::int32_t>(p + k));
            idle = 0;
        }
        if (undrawn(p - k)) {
            PaintPosition(static_cast<std::int32_t>(p - k));
            idle = 0;
        }
        if (idle == 0) {
            // Only steps that painted are timed; elapsed times are whole milliseconds, so the
            // slice goes on at 20 ms and stops at 21.
            const std::int32_t now = Application->MillisecondClock();
            if (static_cast<long double>(ClockDiff(now, t0)) * 0.001L > static_cast<long double>(0.02)) {
                FTimerContinue->SetEnabled(true);
                return;
            }
        }
        ++idle;
    }
}

void TThreadTempaBazVer::MoveWeight(const bool& KeepGoing, const float& Tempo)
{
    const long double x = Tempo;
    const long double w = FWeightPos;
    if (!(x + 0.5L < w || x - 0.5L > w))
        return;
    FWeightPos = TruncToInt32(x + 0.5L);
    // Without a store there is nothing to mark; the next build starts unpainted anyway.
    if (KeepGoing && FFrameDrawn && FPositionCountRef) {
        for (std::int32_t i = 0; i <= *FPositionCountRef; ++i)
            FFrameDrawn[i] = 0;
    }
    PrerenderFrames(KeepGoing);
}

void TThreadTempaBazVer::TimerContinueTimer(TObject*)
{
    FTimerContinue->SetEnabled(false);
    if (FKeepGoingRef)
        PrerenderFrames(*FKeepGoingRef);
}
