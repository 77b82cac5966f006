#pragma once
// Mixes copies of the click, and of the accented click of a bar's first beat, into an output
// buffer, each starting at its own frame of the device's sample clock. Clicks that overlap add
// up; the sum is scaled by the volume and saturates at the limits of 16-bit samples instead of
// wrapping around. The clicks' samples and a fixed number of voices are set up before the device
// starts; mixing allocates nothing.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tk {

class TClickMixer {
public:
    static constexpr std::size_t MaxVoices = 16;
    // The volume is a whole percentage; at FullVolume the samples are the clicks' own, bit for bit.
    static constexpr std::uint32_t FullVolume = 100;

    // Takes copies of the click and of the accent, 16-bit signed samples at the device's rate. An
    // empty accent (it could not be read) makes the accented beats play the plain click.
    explicit TClickMixer(std::span<const std::int16_t> click, std::span<const std::int16_t> accent = {});

    // Starts a click (the accent when `accent`) at frame `startFrame`. Returns false, and drops
    // it, when all voices are busy, which takes more than MaxVoices clicks within the length of
    // one click.
    bool Start(std::int64_t startFrame, bool accent = false);

    // Fills `out`, whose first sample is frame `firstFrame`, with the sum of every click that
    // sounds during it at `volume` per cent (0 to 100; more counts as 100), and retires the
    // clicks that end inside it.
    void Mix(std::span<std::int16_t> out, std::int64_t firstFrame, std::uint32_t volume = FullVolume);

    // Silences every click at once.
    void Clear() { FVoiceCount = 0; }
    std::size_t GetActiveVoices() const { return FVoiceCount; }
    std::size_t GetClickLength() const { return FClick.size(); }
    // Whether the accented beats have a sound of their own.
    bool GetHasAccent() const { return !FAccent.empty(); }

private:
    const std::vector<std::int16_t>& SoundOf(bool accent) const { return accent ? FAccent : FClick; }

    struct TVoice {
        std::int64_t Start = 0;
        bool Accent = false;  // plays the accent, which then has samples
    };

    std::vector<std::int16_t> FClick;
    std::vector<std::int16_t> FAccent;
    std::array<TVoice, MaxVoices> FVoices{};
    std::size_t FVoiceCount = 0;
};

}  // namespace tk
