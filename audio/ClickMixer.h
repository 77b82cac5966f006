#pragma once
// Mixes copies of one click into an output buffer, each starting at its own frame of the device's
// sample clock. Clicks that overlap add up, and the sum saturates at the limits of 16-bit samples
// instead of wrapping around. The click's samples and a fixed number of voices are set up before
// the device starts; mixing allocates nothing.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tk {

class TClickMixer {
public:
    static constexpr std::size_t MaxVoices = 16;

    // Takes a copy of the click, 16-bit signed samples at the device's rate.
    explicit TClickMixer(std::span<const std::int16_t> click);

    // Starts a click at frame `startFrame`. Returns false, and drops it, when all voices are busy,
    // which takes more than MaxVoices clicks within the length of one click.
    bool Start(std::int64_t startFrame);

    // Fills `out`, whose first sample is frame `firstFrame`, with the sum of every click that
    // sounds during it, and retires the clicks that end inside it.
    void Mix(std::span<std::int16_t> out, std::int64_t firstFrame);

    // Silences every click at once.
    void Clear() { FVoiceCount = 0; }
    std::size_t GetActiveVoices() const { return FVoiceCount; }
    std::size_t GetClickLength() const { return FClick.size(); }

private:
    std::vector<std::int16_t> FClick;
    std::array<std::int64_t, MaxVoices> FVoices{};
    std::size_t FVoiceCount = 0;
};

}  // namespace tk
