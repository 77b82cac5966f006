#pragma once
// A fixed-size queue that carries the beat's changes from the GUI thread to the audio callback.
//
// Exactly one thread pushes (the GUI thread) and exactly one pops (the audio callback). Neither
// ever waits for the other and nothing is allocated after construction: when the queue is full the
// item is refused, which can only happen if the audio callback has not run for dozens of changes.

#include <array>
#include <atomic>
#include <cstddef>

namespace tk {

template <typename T, std::size_t N = 64>
class TClickQueue {
public:
    static constexpr std::size_t Capacity = N;

    // Producer side. Returns false, and drops the item, when the queue is full.
    bool Push(const T& item)
    {
        const std::size_t tail = FTail.load(std::memory_order_relaxed);
        // Acquire: the consumer's read of the slot that it freed happened before we overwrite it.
        if (tail - FHead.load(std::memory_order_acquire) >= Capacity)
            return false;
        FSlots[tail % Capacity] = item;
        // Release: the slot's contents are visible before the consumer sees the new tail.
        FTail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. Returns false when the queue is empty.
    bool Pop(T& item)
    {
        const std::size_t head = FHead.load(std::memory_order_relaxed);
        if (head == FTail.load(std::memory_order_acquire))
            return false;
        item = FSlots[head % Capacity];
        FHead.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side, or while the consumer is not running: drops everything that is queued.
    void Clear() { FHead.store(FTail.load(std::memory_order_acquire), std::memory_order_release); }

private:
    // One slot more than the capacity would be needed to tell full from empty with two indices;
    // counting the indices without wrapping them to the buffer avoids that.
    std::array<T, Capacity> FSlots{};
    alignas(64) std::atomic<std::size_t> FHead{0};  // next slot to pop; written by the consumer
    alignas(64) std::atomic<std::size_t> FTail{0};  // next slot to push; written by the producer
};

}  // namespace tk
