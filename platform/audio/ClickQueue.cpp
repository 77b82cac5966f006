/*
 * Each slot is written before the release store of the tail, so a consumer that acquires the new
 * tail also sees the value.
 */
#include "platform/audio/ClickQueue.h"

namespace tk {

bool TClickQueue::Push(std::uint32_t dueTick)
{
    const std::size_t tail = FTail.load(std::memory_order_relaxed);
    // The indices run on past the buffer: tail 70 and head 6 mean 64 queued, which is full.
    if (tail - FHead.load(std::memory_order_acquire) >= Capacity)
        return false;
    FSlots[tail % Capacity] = dueTick;
    FTail.store(tail + 1, std::memory_order_release);
    return true;
}

bool TClickQueue::Pop(std::uint32_t& dueTick)
{
    const std::size_t head = FHead.load(std::memory_order_relaxed);
    if (head == FTail.load(std::memory_order_acquire))
        return false;
    dueTick = FSlots[head % Capacity];
    FHead.store(head + 1, std::memory_order_release);
    return true;
}

void TClickQueue::Clear()
{
    FHead.store(FTail.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace tk
