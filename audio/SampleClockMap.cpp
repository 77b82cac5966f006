#include "audio/SampleClockMap.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

}  // namespace

TSampleClockMap::TSampleClockMap(double nominalRate, double memory, double resyncFrames,
                                 std::uint32_t resyncReadings, double maxRateDeviation)
    : FNominalRate(nominalRate), FMemory(std::max(memory, 2.0)), FResyncFrames(resyncFrames),
      FResyncReadings(std::max<std::uint32_t>(resyncReadings, 1)), FMaxRateDeviation(maxRateDeviation),
      FRate(nominalRate)
{
}

void TSampleClockMap::Reset()
{
    FCount = 0;
    FStrayCount = 0;
    FWeight = 0;
    FMeanMs = 0;
    FMeanFrame = 0;
    FVarMs = 0;
    FCovar = 0;
    FRate = FNominalRate;
}

void TSampleClockMap::Seed(double ms, std::int64_t frame)
{
    Reset();
    FOriginMs = ms;
    FOriginFrame = frame;
    FCount = 1;
    FWeight = 1;
}

void TSampleClockMap::Update(double ms, std::int64_t frame)
{
    FLastMs = ms;
    if (FCount == 0) {
        Seed(ms, frame);
        return;
    }
    // A reading that strays counts towards a jump but still joins the fit: leaving out only the
    // readings on one side of the line would pull the line further towards the other side.
    if (std::fabs(static_cast<double>(frame) - FrameAt(ms)) > FResyncFrames) {
        if (++FStrayCount >= FResyncReadings) {
            ++FResyncCount;
            Seed(ms, frame);
            return;
        }
    } else {
        FStrayCount = 0;
    }

    const double t = ms - FOriginMs;
    const double n = static_cast<double>(frame - FOriginFrame);
    // Until the memory is full every reading weighs the same, so the first fit is an ordinary
    // least-squares line and converges as fast as the readings allow; after that older readings
    // fade exponentially.
    ++FCount;
    const double decay = static_cast<double>(FCount) < FMemory ? 1.0 : 1.0 - 1.0 / FMemory;
    FWeight = FWeight * decay + 1.0;
    const double dt = t - FMeanMs;
    FMeanMs += dt / FWeight;
    FMeanFrame += (n - FMeanFrame) / FWeight;
    FVarMs = FVarMs * decay + dt * (t - FMeanMs);
    FCovar = FCovar * decay + dt * (n - FMeanFrame);

    // With all readings inside one millisecond there is no slope to be had yet: keep the nominal
    // rate until the readings span at least a few milliseconds.
    if (FVarMs * 4.0 < FWeight * 1.0)
        return;
    const double rate = FCovar / FVarMs;
    FRate =
        std::clamp(rate, FNominalRate * (1.0 - FMaxRateDeviation), FNominalRate * (1.0 + FMaxRateDeviation));
}

double TSampleClockMap::FrameAt(double ms) const
{
    const double t = ms - FOriginMs;
    return static_cast<double>(FOriginFrame) + FMeanFrame + FRate * (t - FMeanMs);
}

}  // namespace tk
