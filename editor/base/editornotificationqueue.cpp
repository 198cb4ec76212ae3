/*
 * Turns each notification into one 64-bit word and back, so that a record crosses the ring in a
 * single atomic store.
 */
#include "editor/base/editornotificationqueue.h"

#include <bit>

namespace
{

uint64_t pack(const EditorNotification& record)
{
    // The float travels as its bit pattern and returns exactly. Kind 1, channel 2, key 60 and
    // velocity 100 make the low half 0x643C0201.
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
    ring.push(pack(record));
}

bool EditorNotificationQueue::pop(EditorNotification& record)
{
    uint64_t bits = 0;
    if (!ring.pop(bits))
        return false;
    record = unpack(bits);
    return true;
}
