#include "editor/base/editornotificationqueue.h"

#include <bit>

namespace
{

uint64_t pack(const EditorNotification& record)
{
    return uint64_t(record.kind) | uint64_t(record.channel) << 8 | uint64_t(record.key) << 16 |
           uint64_t(record.velocity) << 24 | uint64_t(std::bit_cast<uint32_t>(record.value)) << 32;
}

EditorNotification unpack(uint64_t bits)
{
    EditorNotification record;
    record.kind = EditorNotification::Kind(bits & 0xFF);
    record.channel = uint8_t(bits >> 8);
    record.key = uint8_t(bits >> 16);
    record.velocity = uint8_t(bits >> 24);
    record.value = std::bit_cast<float>(uint32_t(bits >> 32));
    return record;
}

}  // namespace

void EditorNotificationQueue::push(const EditorNotification& record)
{
    const uint64_t position = head.fetch_add(1, std::memory_order_acq_rel);
    Slot& slot = slots[position % kCapacity];
    // Sequentially consistent, so that a reader that sees these bits also
    // sees the odd stamp stored before them (a sequence lock without fences,
    // which ThreadSanitizer cannot follow).
    slot.stamp.store(2 * position + 1, std::memory_order_seq_cst);
    slot.bits.store(pack(record), std::memory_order_seq_cst);
    slot.stamp.store(2 * position + 2, std::memory_order_seq_cst);
}

bool EditorNotificationQueue::pop(EditorNotification& record)
{
    for (;;)
    {
        const uint64_t claimed = head.load(std::memory_order_acquire);
        if (tail >= claimed)
            return false;
        // Records more than a ring behind the writers are gone.
        if (claimed - tail > kCapacity)
        {
            dropped += claimed - kCapacity - tail;
            tail = claimed - kCapacity;
        }
        Slot& slot = slots[tail % kCapacity];
        const uint64_t complete = 2 * tail + 2;
        const uint64_t before = slot.stamp.load(std::memory_order_acquire);
        // The writer of this record has not finished: read it next time.
        if (before < complete)
            return false;
        uint64_t bits = 0;
        bool intact = before == complete;
        if (intact)
        {
            bits = slot.bits.load(std::memory_order_seq_cst);
            intact = slot.stamp.load(std::memory_order_seq_cst) == before;
        }
        ++tail;
        if (!intact)
        {
            // A later record took the slot meanwhile.
            ++dropped;
            continue;
        }
        record = unpack(bits);
        return true;
    }
}
