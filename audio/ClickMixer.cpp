#include "audio/ClickMixer.h"

#include <algorithm>
#include <limits>

namespace tk {

TClickMixer::TClickMixer(std::span<const std::int16_t> click, std::span<const std::int16_t> accent)
    : FClick(click.begin(), click.end()), FAccent(accent.begin(), accent.end())
{
}

bool TClickMixer::Start(std::int64_t startFrame, bool accent)
{
    accent = accent && !FAccent.empty();
    if (FVoiceCount == MaxVoices || SoundOf(accent).empty())
        return false;
    FVoices[FVoiceCount++] = TVoice{startFrame, accent};
    return true;
}

void TClickMixer::Mix(std::span<std::int16_t> out, std::int64_t firstFrame, std::uint32_t volume)
{
    volume = std::min(volume, FullVolume);
    // The voices are summed in 32 bits, scaled, and the result saturated once, so that a loud
    // click and a late one cancelling each other out come out as their true sum. The volume only
    // ever lowers the sum (truncating towards zero), so it clips nothing the clicks do not; at
    // full volume the sum is left as it is.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t frame = firstFrame + static_cast<std::int64_t>(i);
        std::int32_t sum = 0;
        for (std::size_t v = 0; v < FVoiceCount; ++v) {
            const std::vector<std::int16_t>& sound = SoundOf(FVoices[v].Accent);
            const std::int64_t offset = frame - FVoices[v].Start;
            if (offset >= 0 && offset < static_cast<std::int64_t>(sound.size()))
                sum += sound[static_cast<std::size_t>(offset)];
        }
        if (volume != FullVolume)
            sum = sum * static_cast<std::int32_t>(volume) / static_cast<std::int32_t>(FullVolume);
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
            sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
    // Retire the clicks that have ended by the end of this buffer.
    const std::int64_t end = firstFrame + static_cast<std::int64_t>(out.size());
    std::size_t kept = 0;
    for (std::size_t v = 0; v < FVoiceCount; ++v) {
        if (FVoices[v].Start + static_cast<std::int64_t>(SoundOf(FVoices[v].Accent).size()) > end)
            FVoices[kept++] = FVoices[v];
    }
    FVoiceCount = kept;
}

}  // namespace tk
