#pragma once
// The mapping between the millisecond clock and an audio device's sample clock.
//
// The audio callback tells the map, once per buffer, which frame the device asked for and what the
// millisecond clock read at that moment. Single readings are coarse (whole milliseconds, and the
// callback itself wakes up late by varying amounts), so the map does not trust any one of them: it
// fits a straight line, frame = offset + rate x ms, through the recent readings, weighting older
// ones less. The fitted line moves slowly, so two clicks placed a few seconds apart see almost the
// same line and their spacing stays constant, while the rate follows a device clock that runs a few
// per cent (or a few parts per million) off the millisecond clock, so nothing drifts.

#include <cstdint>

namespace tk {

class TSampleClockMap {
public:
    // `nominalRate` is the device's rate in frames per millisecond as it claims it (48 for 48 kHz);
    // `memory` is how many readings the fit remembers (their weights fall by 1 / memory per
    // reading); `resyncFrames` is how far a reading may stray from the line. One callback that
    // wakes up late strays once and weighs as little as any other reading; `resyncReadings`
    // readings in a row that stray mean that the device's clock jumped (an underrun, a suspend, a
    // lost buffer), and the map starts over from the last of them.
    // The fitted rate stays within `maxRateDeviation` (a fraction) of the nominal one: a few
    // readings spread over little time could otherwise give any slope at all.
    TSampleClockMap(double nominalRate, double memory, double resyncFrames, std::uint32_t resyncReadings = 1,
                    double maxRateDeviation = 0.1);

    // Forgets every reading: the next one starts a new fit.
    void Reset();

    // Adds one reading: at millisecond `ms` the device asked for frame `frame`. Both grow
    // monotonically; `ms` is already unwrapped by the caller and may carry a fraction.
    void Update(double ms, std::int64_t frame);

    // The fractional frame that the device asks for at millisecond `ms`, after the fitted line.
    double FrameAt(double ms) const;

    // The fitted rate in frames per millisecond.
    double GetRate() const { return FRate; }
    // True once at least one reading has arrived.
    bool GetValid() const { return FCount > 0; }
    // True when the line rests on a few readings and the last reading kept to it: not while the
    // device's clock may just have jumped.
    bool GetSettled() const
    {
        return FCount >= SettledReadings && FLastMs - FOriginMs >= SettledSpanMs && FStrayCount == 0;
    }
    static constexpr std::uint64_t SettledReadings = 4;
    static constexpr double SettledSpanMs = 150;
    // How many times the map started over because a reading strayed too far.
    std::uint32_t GetResyncCount() const { return FResyncCount; }

private:
    void Seed(double ms, std::int64_t frame);

    double FNominalRate;
    double FMemory;
    double FResyncFrames;
    std::uint32_t FResyncReadings;
    double FMaxRateDeviation;
    std::uint32_t FStrayCount = 0;
    // The origin of the fit: the first reading after a reset. Keeping the sums relative to it
    // keeps them small, so double precision stays ample for a program that runs for days.
    double FOriginMs = 0;
    double FLastMs = 0;  // the last reading's time
    std::int64_t FOriginFrame = 0;
    std::uint64_t FCount = 0;
    double FWeight = 0;
    double FMeanMs = 0;
    double FMeanFrame = 0;
    double FVarMs = 0;
    double FCovar = 0;
    double FRate = 0;
    std::uint32_t FResyncCount = 0;
};

}  // namespace tk
