// Mixing clicks into device buffers, and the queue that carries requests between the threads.

#include "audio/ClickMixer.h"
#include "audio/ClickQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

using tk::TClickMixer;
using tk::TClickQueue;

// Mixes `frames` frames in buffers of `buffer` frames and returns them joined.
std::vector<std::int16_t> MixAll(TClickMixer& mixer, std::size_t frames, std::size_t buffer)
{
    // The result is rounded up to whole buffers, so 10 frames in buffers of 3 come back as 12
    // samples. Expected vectors need that padding.
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> out(buffer);
    for (std::size_t at = 0; at < frames; at += buffer) {
        // `out` still holds the previous buffer here, so the expected silences hold only if Mix
        // overwrites every sample. `at` is the position of the buffer's first frame.
        mixer.Mix(out, static_cast<std::int64_t>(at));
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

TEST(ClickMixer, a_click_crossing_buffer_boundaries_comes_out_whole_and_is_then_retired)
{
    const std::vector<std::int16_t> click{1, 2, 3, 4, 5, 6, 7};
    TClickMixer mixer(click);
    // The click covers frames 6 to 12. With buffers of 4 it is cut into two, four and one samples,
    // so the voice has to survive two buffer boundaries.
    ASSERT_TRUE(mixer.Start(6));
    const std::vector<std::int16_t> all = MixAll(mixer, 20, 4);
    const std::vector<std::int16_t> expected{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(mixer.GetActiveVoices(), 0u);
}

TEST(ClickMixer, overlapping_clicks_add_and_saturate_only_the_final_sum)
{
    const std::vector<std::int16_t> click{30000, 30000, -30000, -30000};
    TClickMixer mixer(click);
    // The first voice covers frames 0 to 3 and the other two cover 2 to 5. Frames 4 and 5
    // therefore sum to -60000, which clips to -32768.
    mixer.Start(0);
    mixer.Start(2);
    mixer.Start(2);
    std::vector<std::int16_t> out(6);
    mixer.Mix(out, 0);
    // Frames 2 and 3: -30000 + 30000 + 30000 is 30000, which a sum saturated voice by voice
    // (30000 + 30000 -> 32767, then - 30000) would miss.
    const std::vector<std::int16_t> expected{30000, 30000, 30000, 30000, -32768, -32768};
    EXPECT_EQ(out, expected);
}

TEST(ClickMixer, a_click_that_started_before_the_buffer_plays_its_remainder)
{
    const std::vector<std::int16_t> click{1, 2, 3, 4, 5};
    TClickMixer mixer(click);
    mixer.Start(100);
    std::vector<std::int16_t> out(4);
    // The buffer begins two frames after the click did, so playback enters at the third sample.
    // Frame 105 is past the click's end and stays 0.
    mixer.Mix(out, 102);
    EXPECT_EQ(out, (std::vector<std::int16_t>{3, 4, 5, 0}));
}

TEST(ClickMixer, voices_beyond_the_fixed_number_are_refused)
{
    const std::vector<std::int16_t> click{1};
    TClickMixer mixer(click);
    // Nothing is mixed between the calls, so no voice retires and each one keeps its slot.
    for (std::size_t i = 0; i < TClickMixer::MaxVoices; ++i)
        EXPECT_TRUE(mixer.Start(1000));
    EXPECT_FALSE(mixer.Start(1000));
    // A click without samples has nothing to play, so Start refuses it even with all voices free.
    TClickMixer silent{std::vector<std::int16_t>{}};
    EXPECT_FALSE(silent.Start(0));
}

// The volume scales the sum of the voices before it saturates, truncating towards zero; at full
// volume the samples are the clicks' own, bit for bit.
TEST(ClickMixer, the_volume_scales_the_mixed_sum_and_clips_nothing_the_clicks_do_not)
{
    // At 50%, 20001 gives 10000 and -1 gives 0, which shows the truncation. Two voices of 30000
    // give 60000, halved to 30000; clipping before scaling would give 16383.
    const std::vector<std::int16_t> click{30000, -30000, 20001, -1, 1, 32767, -32768, 3};
    struct TCase {
        std::uint32_t Volume;
        std::vector<std::int16_t> One;  // one voice
        std::vector<std::int16_t> Two;  // two voices on the same frames
    };
    const TCase cases[] = {
        {100, click, {32767, -32768, 32767, -2, 2, 32767, -32768, 6}},
        {50, {15000, -15000, 10000, 0, 0, 16383, -16384, 1}, {30000, -30000, 20001, -1, 1, 32767, -32768, 3}},
        {0, std::vector<std::int16_t>(8, 0), std::vector<std::int16_t>(8, 0)},
        {250, click, {32767, -32768, 32767, -2, 2, 32767, -32768, 6}},  // more counts as 100
    };
    for (const TCase& c : cases) {
        for (int voices : {1, 2}) {
            // A new mixer for each run keeps voices of the previous one out of the sum.
            TClickMixer mixer(click);
            for (int v = 0; v < voices; ++v)
                ASSERT_TRUE(mixer.Start(0));
            std::vector<std::int16_t> out(click.size());
            mixer.Mix(out, 0, c.Volume);
            EXPECT_EQ(out, voices == 1 ? c.One : c.Two) << c.Volume << "% with " << voices << " voices";
        }
    }
}

TEST(ClickMixer, accents_play_their_own_samples_and_without_one_the_click)
{
    const std::vector<std::int16_t> click{1, 2, 3};
    const std::vector<std::int16_t> accent{10, 20, 30, 40};
    TClickMixer mixer(click, accent);
    EXPECT_TRUE(mixer.GetHasAccent());
    // The accent is one sample longer than the click, so its last sample, 40, is heard only if the
    // voice runs to its own sound's length.
    ASSERT_TRUE(mixer.Start(0, true));
    ASSERT_TRUE(mixer.Start(5));
    EXPECT_EQ(MixAll(mixer, 10, 3), (std::vector<std::int16_t>{10, 20, 30, 40, 0, 1, 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(mixer.GetActiveVoices(), 0u);

    TClickMixer plain(click, {});
    EXPECT_FALSE(plain.GetHasAccent());
    // The accent flag is still set here, but with an empty accent the voice plays the click from
    // frame 1.
    ASSERT_TRUE(plain.Start(1, true));
    EXPECT_EQ(MixAll(plain, 6, 6), (std::vector<std::int16_t>{0, 1, 2, 3, 0, 0}));
}

TEST(ClickQueue, carries_every_request_in_order_between_two_threads)
{
    TClickQueue<std::uint32_t> queue;
    constexpr std::uint32_t Count = 200000;
    std::vector<std::uint32_t> received;
    received.reserve(Count);
    // Only this thread touches `received` until the join. Pop returns false on an empty queue, so
    // the loop spins until a value arrives.
    std::thread consumer([&] {
        std::uint32_t value = 0;
        while (received.size() < Count) {
            if (queue.Pop(value))
                received.push_back(value);
        }
    });
    for (std::uint32_t i = 0; i < Count;) {
        // A full queue refuses the value, and `i` advances only on success, so the same number is
        // tried again and none is skipped.
        if (queue.Push(i))
            ++i;
    }
    consumer.join();
    ASSERT_EQ(received.size(), Count);
    for (std::uint32_t i = 0; i < Count; ++i)
        ASSERT_EQ(received[i], i);
}

TEST(ClickQueue, holds_its_capacity_refuses_more_and_clears)
{
    TClickQueue<std::uint32_t> queue;
    for (std::uint32_t i = 0; i < TClickQueue<std::uint32_t>::Capacity; ++i)
        EXPECT_TRUE(queue.Push(i));
    // The refused value must not displace the oldest entry: the next Pop still yields 0, and that
    // frees the one slot 100 then takes.
    EXPECT_FALSE(queue.Push(99));
    std::uint32_t value = 0;
    EXPECT_TRUE(queue.Pop(value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(queue.Push(100));
    queue.Clear();
    EXPECT_FALSE(queue.Pop(value));
}

}  // namespace
