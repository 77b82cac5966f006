#pragma once
// A fixed-size queue that carries click requests from the GUI thread to the audio callback.
//
// Exactly one thread pushes (the GUI thread) and exactly one pops (the audio callback). Neither
// ever waits for the other and nothing is allocated after construction: when the queue is full the
// request is refused, which can only happen if the audio callback has not run for dozens of beats.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tk {

class TClickQueue {
public:
    static constexpr std::size_t Capacity = 64;

    // Producer side. Returns false, and drops the request, when the queue is full.
    bool Push(std::uint32_t dueTick);
    // Consumer side. Returns false when the queue is empty.
    bool Pop(std::uint32_t& dueTick);
    // Consumer side: drops everything that is queued.
    void Clear();

private:
    // One slot more than the capacity would be needed to tell full from empty with two indices;
    // counting the indices without wrapping them to the buffer avoids that.
    std::array<std::uint32_t, Capacity> FSlots{};
    alignas(64) std::atomic<std::size_t> FHead{0};  // next slot to pop; written by the consumer
    alignas(64) std::atomic<std::size_t> FTail{0};  // next slot to push; written by the producer
};

}  // namespace tk
