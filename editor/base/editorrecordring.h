#pragma once
// EditorRecordRing: the wait-free ring under the editor's report queues. It
// carries 64-bit records from any number of writer threads (the thread that
// processes MIDI, the host's parameter thread) to one reader (the editor's
// idle pass on the main thread). Pushing allocates nothing, takes no lock
// and never waits for the reader. The ring holds Capacity records; when the
// reader falls behind, the oldest unread record is overwritten and counted
// as dropped.
//
// A push overlapped by Capacity or more other pushes may be lost; the
// reader then counts it as dropped.

#include <array>
#include <atomic>
#include <cstdint>

template<uint32_t Capacity>
class EditorRecordRing
{
public:
    static constexpr uint32_t kCapacity = Capacity;

    EditorRecordRing() = default;
    EditorRecordRing(const EditorRecordRing&) = delete;
    EditorRecordRing& operator=(const EditorRecordRing&) = delete;

    // Any thread; wait-free.
    void push(uint64_t record)
    {
        const uint64_t position = head.fetch_add(1, std::memory_order_acq_rel);
        Slot& slot = slots[position % kCapacity];
        // Sequentially consistent, so that a reader that sees these bits
        // also sees the odd stamp stored before them (a sequence lock
        // without fences, which ThreadSanitizer cannot follow).
        slot.stamp.store(2 * position + 1, std::memory_order_seq_cst);
        slot.bits.store(record, std::memory_order_seq_cst);
        slot.stamp.store(2 * position + 2, std::memory_order_seq_cst);
    }

    // The reader's thread: the oldest record not read yet; false when there
    // is none (or the next one is still being written).
    bool pop(uint64_t& record)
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
            record = bits;
            return true;
        }
    }

    // Records lost to overwriting, as the reader found them.
    uint64_t getDroppedCount() const { return dropped; }

private:
    struct Slot
    {
        // 2 p + 1 while record p is written into the slot, 2 p + 2 once it
        // is complete; 0 before the first record.
        std::atomic<uint64_t> stamp{0};
        std::atomic<uint64_t> bits{0};
    };
    static_assert(std::atomic<uint64_t>::is_always_lock_free);

    std::array<Slot, kCapacity> slots;
    // Records ever claimed by writers.
    std::atomic<uint64_t> head{0};
    // The reader's: the next record to read, and the count lost.
    uint64_t tail = 0;
    uint64_t dropped = 0;
};
