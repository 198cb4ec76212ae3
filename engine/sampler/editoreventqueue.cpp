/*
 * Appends editor events to a bounded ring.
 */
#include "engine/sampler/editoreventqueue.h"

bool EditorEventQueue::push(const EditorEvent& event)
{
    if (size.load(std::memory_order_acquire) >= kCapacity)
        return false;
    events[tail] = event;
    tail = (tail + 1) % kCapacity;
    // Raised last, so drain sees only finished records.
    size.fetch_add(1, std::memory_order_acq_rel);
    return true;
}
