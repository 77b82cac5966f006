#include "audio/ClickMixer.h"

#include <algorithm>
#include <limits>

namespace tk {

TClickMixer::TClickMixer(std::span<const std::int16_t> click) : FClick(click.begin(), click.end()) {}

bool TClickMixer::Start(std::int64_t startFrame)
{
    if (FVoiceCount == MaxVoices || FClick.empty())
        return false;
    FVoices[FVoiceCount++] = startFrame;
    return true;
}

void TClickMixer::Mix(std::span<std::int16_t> out, std::int64_t firstFrame)
{
    const std::int64_t length = static_cast<std::int64_t>(FClick.size());
    // The voices are summed in 32 bits and the sum is saturated once, so that a loud click and a
    // late one cancelling each other out come out as their true sum.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t frame = firstFrame + static_cast<std::int64_t>(i);
        std::int32_t sum = 0;
        for (std::size_t v = 0; v < FVoiceCount; ++v) {
            const std::int64_t offset = frame - FVoices[v];
            if (offset >= 0 && offset < length)
                sum += FClick[static_cast<std::size_t>(offset)];
        }
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, std::numeric_limits<std::int16_t>::min(),
                                                                    std::numeric_limits<std::int16_t>::max()));
    }
    // Retire the clicks that have ended by the end of this buffer.
    const std::int64_t end = firstFrame + static_cast<std::int64_t>(out.size());
    std::size_t kept = 0;
    for (std::size_t v = 0; v < FVoiceCount; ++v) {
        if (FVoices[v] + length > end)
            FVoices[kept++] = FVoices[v];
    }
    FVoiceCount = kept;
}

}  // namespace tk
