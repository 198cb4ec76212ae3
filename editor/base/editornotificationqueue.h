#pragma once
// EditorNotificationQueue: carries what the voices report on the thread that
// processes MIDI (notes, bend, wheel, pedals, all notes off) over to the
// editor's idle pass on the main thread. Pushing is wait-free: it allocates
// nothing, takes no lock and never waits for the reader. The ring holds
// kCapacity records; when the reader falls behind, the oldest unread record
// is overwritten and counted as dropped.
//
// One thread reads (pop). Pushes normally come from the one thread that
// processes MIDI; a push from another thread (all notes off when the main
// thread stops the voices) is safe too, as long as fewer than kCapacity
// pushes overlap it.

#include <cstdint>

#include "editor/base/editorrecordring.h"

struct EditorNotification
{
    enum Kind : uint8_t
    {
        kNone,
        kKeyPressed,   // channel, key, velocity
        kKeyReleased,  // channel, key, velocity
        kPitchBend,    // channel, value: 1 - bend / 16384
        kModWheel,     // channel, value 0..1
        kPedal,        // channel, key: pedal 0 sustain, 1 sostenuto, 2 soft; velocity: 1 down
        kAllNotesOff,
    };
    Kind kind = kNone;
    uint8_t channel = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    float value = 0.0f;

    bool operator==(const EditorNotification&) const = default;
};

class EditorNotificationQueue
{
public:
    static constexpr uint32_t kCapacity = 256;

    EditorNotificationQueue() = default;
    EditorNotificationQueue(const EditorNotificationQueue&) = delete;
    EditorNotificationQueue& operator=(const EditorNotificationQueue&) = delete;

    // Any thread; wait-free. Channel, key and velocity keep their low 8 bits.
    void push(const EditorNotification& record);
    // The reader's thread: the oldest record not read yet; false when there
    // is none (or the next one is still being written).
    bool pop(EditorNotification& record);
    // Records lost to overwriting, as the reader found them.
    uint64_t getDroppedCount() const { return ring.getDroppedCount(); }

private:
    EditorRecordRing<kCapacity> ring;
};
