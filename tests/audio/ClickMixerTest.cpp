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
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> out(buffer);
    for (std::size_t at = 0; at < frames; at += buffer) {
        mixer.Mix(out, static_cast<std::int64_t>(at));
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

TEST(ClickMixer, a_click_crossing_buffer_boundaries_comes_out_whole_and_is_then_retired)
{
    const std::vector<std::int16_t> click{1, 2, 3, 4, 5, 6, 7};
    TClickMixer mixer(click);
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
    mixer.Mix(out, 102);
    EXPECT_EQ(out, (std::vector<std::int16_t>{3, 4, 5, 0}));
}

TEST(ClickMixer, voices_beyond_the_fixed_number_are_refused)
{
    const std::vector<std::int16_t> click{1};
    TClickMixer mixer(click);
    for (std::size_t i = 0; i < TClickMixer::MaxVoices; ++i)
        EXPECT_TRUE(mixer.Start(1000));
    EXPECT_FALSE(mixer.Start(1000));
    TClickMixer silent{std::vector<std::int16_t>{}};
    EXPECT_FALSE(silent.Start(0));
}

TEST(ClickQueue, carries_every_request_in_order_between_two_threads)
{
    TClickQueue<std::uint32_t> queue;
    constexpr std::uint32_t Count = 200000;
    std::vector<std::uint32_t> received;
    received.reserve(Count);
    std::thread consumer([&] {
        std::uint32_t value = 0;
        while (received.size() < Count) {
            if (queue.Pop(value))
                received.push_back(value);
        }
    });
    for (std::uint32_t i = 0; i < Count;) {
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
    EXPECT_FALSE(queue.Push(99));
    std::uint32_t value = 0;
    EXPECT_TRUE(queue.Pop(value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(queue.Push(100));
    queue.Clear();
    EXPECT_FALSE(queue.Pop(value));
}

}  // namespace
