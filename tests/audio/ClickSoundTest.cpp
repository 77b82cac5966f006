// Reading the click's WAVE file and converting its 8-bit samples to the device's rate.

#include "audio/ClickSound.h"
#include "audio/ClickEngine.h"
#include "audio/PcmConverter.h"
#include "toolkit/resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using tk::TClickSound;
using tk::TPcmConverter;

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A file laid out as the click's resource: 304 bytes, an 18-byte "fmt " chunk whose extension size
// field claims 40, a "fact" chunk, 245 samples and a pad byte. The samples are silence except for
// sample 10, which is full scale.
std::vector<std::uint8_t> ClickFile()
{
    std::vector<std::uint8_t> b(304, 0);
    std::memcpy(&b[0], "RIFF", 4);
    PutU32(b, 4, 296);
    std::memcpy(&b[8], "WAVE", 4);
    std::memcpy(&b[12], "fmt ", 4);
    PutU32(b, 16, 18);
    PutU16(b, 20, 1);
    PutU16(b, 22, 1);
    PutU32(b, 24, 22050);
    PutU32(b, 28, 22050);
    PutU16(b, 32, 1);
    PutU16(b, 34, 8);
    PutU16(b, 36, 40);
    std::memcpy(&b[38], "fact", 4);
    PutU32(b, 42, 4);
    PutU32(b, 46, 245);
    std::memcpy(&b[50], "data", 4);
    PutU32(b, 54, 245);
    for (std::size_t i = 0; i < 245; ++i)
        b[58 + i] = 128;
    b[58 + 10] = 255;
    return b;
}

TEST(ClickSound, reads_the_resource_layout_and_converts_it_to_48_kHz)
{
    TClickSound sound;
    ASSERT_TRUE(sound.Load(ClickFile(), 48000));
    const auto samples = sound.GetSamples();
    // 245 samples at 22050 Hz last 11.1 ms: 534 frames at 48 kHz, plus the filter's ringing.
    EXPECT_GE(samples.size(), 534u);
    EXPECT_LE(samples.size(), 534u + 48u);
    // The one loud sample lands at 10 x 48000 / 22050 = 21.8 frames; the converted pulse peaks
    // next to it and is silent far from it.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[peak]))
            peak = i;
    }
    EXPECT_TRUE(peak == 21 || peak == 22) << peak;
    EXPECT_GT(samples[peak], 10000);
    for (std::size_t i = 100; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], 0) << i;
}

TEST(ClickSound, the_programs_own_click_loads_and_starts_with_one_clear_edge)
{
    const auto file = tk::FindResource("KLIC5", "WAVE");
    ASSERT_TRUE(file.has_value());
    TClickSound sound;
    ASSERT_TRUE(sound.Load(*file, 48000));
    const auto samples = sound.GetSamples();
    EXPECT_GE(samples.size(), 534u);
    // The onset finder in tools/onsets looks for the first sample of 12000 or more: that must be
    // the jump to full scale near 0.2 ms, not the quiet lead-in before it.
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 12000)
        ++first;
    EXPECT_GE(first, 6u);
    EXPECT_LE(first, 14u);
}

TEST(ClickSound, refuses_damaged_or_foreign_files)
{
    struct TCase {
        const char* Name;
        void (*Damage)(std::vector<std::uint8_t>&);
    };
    const TCase cases[] = {
        {"not_riff", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"truncated_in_the_header", [](std::vector<std::uint8_t>& b) { b.resize(10); }},
        {"data_chunk_longer_than_the_file", [](std::vector<std::uint8_t>& b) { PutU32(b, 54, 100000); }},
        {"stereo", [](std::vector<std::uint8_t>& b) { PutU16(b, 22, 2); }},
        {"sixteen_bit", [](std::vector<std::uint8_t>& b) { PutU16(b, 34, 16); }},
        {"compressed", [](std::vector<std::uint8_t>& b) { PutU16(b, 20, 2); }},
        {"rate_zero", [](std::vector<std::uint8_t>& b) { PutU32(b, 24, 0); }},
        {"no_data_chunk", [](std::vector<std::uint8_t>& b) { std::memcpy(&b[50], "junk", 4); }},
        {"empty_data_chunk", [](std::vector<std::uint8_t>& b) { PutU32(b, 54, 0); }},
        {"fmt_chunk_too_small", [](std::vector<std::uint8_t>& b) { PutU32(b, 16, 12); }},
    };
    for (const TCase& c : cases) {
        std::vector<std::uint8_t> file = ClickFile();
        c.Damage(file);
        TClickSound sound;
        EXPECT_FALSE(sound.Load(file, 48000)) << c.Name;
        EXPECT_TRUE(sound.GetSamples().empty()) << c.Name;
    }
}

TEST(ClickSound, a_riff_size_beyond_the_file_reads_what_is_there)
{
    std::vector<std::uint8_t> file = ClickFile();
    PutU32(file, 4, 1000000);
    TClickSound sound;
    EXPECT_TRUE(sound.Load(file, 48000));
}

TEST(PcmConverter, keeps_a_tone_below_the_cutoff_at_its_level_and_frequency)
{
    // A 1 kHz tone at 22050 Hz, amplitude 100 steps around 128.
    std::vector<std::uint8_t> tone(2205);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::uint8_t>(
            std::lround(128.0 + 100.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 22050.0)));
    const std::vector<std::int16_t> out = TPcmConverter::ConvertUnsigned8(tone, 22050, 48000);
    ASSERT_GE(out.size(), 4800u);
    // Away from the edges every output sample is the tone at the output's own time.
    double worst = 0;
    for (std::size_t j = 200; j < 4600; ++j) {
        const double expected = 25600.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * j / 48000.0);
        worst = std::max(worst, std::fabs(out[j] - expected));
    }
    // Within about one 8-bit step (256), which is what the input's own rounding allows.
    EXPECT_LT(worst, 400.0);
}

TEST(PcmConverter, a_clipped_full_scale_square_saturates_instead_of_wrapping)
{
    std::vector<std::uint8_t> square(200);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 5) % 2 ? 0 : 255;
    const std::vector<std::int16_t> out = TPcmConverter::ConvertUnsigned8(square, 22050, 48000);
    // The overshoot of the filter would pass 32767; a wrapped sample would flip sign inside a
    // half period that is all one sign. Check the middle of each half period.
    for (std::size_t k = 2; k < 38; ++k) {
        const double centre = (k * 5.0 + 2.0) * 48000.0 / 22050.0;
        const std::int16_t v = out[static_cast<std::size_t>(std::lround(centre))];
        if (k % 2)
            EXPECT_LT(v, -20000) << k;
        else
            EXPECT_GT(v, 20000) << k;
    }
}

TEST(PcmConverter, nothing_in_gives_nothing_out)
{
    EXPECT_TRUE(TPcmConverter::ConvertUnsigned8({}, 22050, 48000).empty());
    const std::vector<std::uint8_t> one{200};
    EXPECT_TRUE(TPcmConverter::ConvertUnsigned8(one, 0, 48000).empty());
    EXPECT_TRUE(TPcmConverter::ConvertUnsigned8(one, 22050, 0).empty());
}

}  // namespace

// The accent as the backends read it: one that is missing or damaged loads nothing, and the
// engine then plays the plain click on the bars' first beats: never silence.
TEST(ClickSound, a_missing_or_damaged_accent_leaves_the_bars_first_beats_to_the_click)
{
    const auto klic = tk::FindResource("KLIC5", "WAVE");
    const auto accentFile = tk::FindResource("KLIC5A", "WAVE");
    ASSERT_TRUE(klic.has_value());
    ASSERT_TRUE(accentFile.has_value());
    TClickSound click;
    ASSERT_TRUE(click.Load(*klic, 48000));

    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> File;
        bool Accented;  // the bars' first beats sound otherwise than the rest
    };
    std::vector<std::uint8_t> truncated(accentFile->begin(), accentFile->begin() + 30);
    std::vector<std::uint8_t> sixteenBit(accentFile->begin(), accentFile->end());
    PutU16(sixteenBit, 34, 16);
    const TCase cases[] = {
        {"the_accent", std::vector<std::uint8_t>(accentFile->begin(), accentFile->end()), true},
        {"missing", {}, false},
        {"truncated", truncated, false},
        {"of_another_format", sixteenBit, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClickSound accent;
        EXPECT_EQ(accent.Load(c.File, 48000), c.Accented);
        tk::TClickEngine engine(click.GetSamples(), 0, accent.GetSamples());
        engine.DeviceStarted(0);
        engine.SetBeatsPerBar(2);
        engine.SetBeat(true, 1000, 500);
        // Four seconds of the device, the millisecond clock as its clock.
        std::vector<std::int16_t> out;
        std::vector<std::int16_t> buffer(480);
        for (std::uint32_t ms = 0; ms < 4000; ms += 10) {
            engine.Render(buffer, ms, 0.0);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        EXPECT_EQ(engine.GetClickCount(), 6u);
        // Each beat's first 500 samples, found where the sound leaves 50 ms of silence: a bar's
        // first beat is the same click as the others unless there is an accent.
        std::vector<std::size_t> onsets;
        std::size_t quiet = 2400;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] == 0) {
                ++quiet;
                continue;
            }
            if (quiet >= 2400)
                onsets.push_back(i);
            quiet = 0;
        }
        ASSERT_EQ(onsets.size(), 6u);
        const auto beatAt = [&](std::size_t k) {
            const auto at = out.begin() + static_cast<std::ptrdiff_t>(onsets[k]);
            return std::vector<std::int16_t>(at, at + 500);
        };
        const auto first = beatAt(0), second = beatAt(1), third = beatAt(2);
        EXPECT_EQ(first, third) << "bars of two";
        EXPECT_EQ(first != second, c.Accented);
        EXPECT_NE(
            std::count_if(second.begin(), second.end(), [](std::int16_t v) { return std::abs(v) > 12000; }),
            0);
    }
}
