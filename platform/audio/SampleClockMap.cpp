#include "platform/audio/SampleClockMap.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

// The fitted rate may stray this far from the nominal one. A few readings spread over less than a
// millisecond could otherwise produce any slope at all; a real device is never this far off.
constexpr double MaxRateDeviation = 0.1;

}  // namespace

TSampleClockMap::TSampleClockMap(double nominalRate, double memory, double resyncFrames)
    : FNominalRate(nominalRate), FMemory(std::max(memory, 2.0)), FResyncFrames(resyncFrames),
      FRate(nominalRate)
{
}

void TSampleClockMap::Reset()
{
    FCount = 0;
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
    if (FCount == 0) {
        Seed(ms, frame);
        return;
    }
    if (std::fabs(static_cast<double>(frame) - FrameAt(ms)) > FResyncFrames) {
        ++FResyncCount;
        Seed(ms, frame);
        return;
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
    FRate = std::clamp(rate, FNominalRate * (1.0 - MaxRateDeviation), FNominalRate * (1.0 + MaxRateDeviation));
}

double TSampleClockMap::FrameAt(double ms) const
{
    const double t = ms - FOriginMs;
    return static_cast<double>(FOriginFrame) + FMeanFrame + FRate * (t - FMeanMs);
}

}  // namespace tk
