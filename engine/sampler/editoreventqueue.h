#pragma once
// EditorEventQueue: the notes, controllers, pitch bends and wheel moves the
// editor plays (its keyboard and trackball, quick controls bound to MIDI
// controllers),
// handed from the main
// thread to the next audio block. One producer (the main thread) and one
// consumer (the audio thread): the producer writes a record and then raises
// the count with release order; the consumer reads the count with acquire
// order, plays the records and gives the slots back by lowering the count by
// the number it took, so a record queued while a block plays waits for the
// next block instead of being lost. 128 records at most; further ones are
// dropped until the audio thread empties the queue.

#include <atomic>
#include <cstdint>

struct EditorEvent
{
    enum Kind : int16_t
    {
        kNoteOn = 0,
        kNoteOff = 1,
        kController = 2,
        kPitchBend = 3,
        kModWheel = 4,
    };
    int16_t kind = kNoteOn;
    int16_t channel = 0;
    int16_t data1 = 0;  // key or controller number, 0..127; the bend's low 7 bits
    int16_t data2 = 0;  // velocity 1..127, controller or wheel value 0..127; the bend's high 7 bits
};
static_assert(sizeof(EditorEvent) == 8, "an editor event is four 16-bit words");

class EditorEventQueue
{
public:
    static constexpr int32_t kCapacity = 128;

    // Main thread. False (nothing queued) when kCapacity records wait.
    bool push(const EditorEvent& event);
    // Audio thread: calls play(event) for every waiting record in queue
    // order, then frees their slots.
    template<typename Play>
    void drain(Play&& play)
    {
        const int32_t count = size.load(std::memory_order_acquire);
        if (count == 0)
            return;
        const uint32_t first = head;
        for (int32_t i = 0; i < count; ++i)
            play(events[(first + uint32_t(i)) % kCapacity]);
        head = (first + uint32_t(count)) % kCapacity;
        size.fetch_sub(count, std::memory_order_acq_rel);
    }
    // Audio thread (or with the audio thread stopped): drops every record.
    void clear()
    {
        drain([](const EditorEvent&) {});
    }
    int32_t count() const { return size.load(std::memory_order_acquire); }

private:
    EditorEvent events[kCapacity];
    // Next record the consumer reads; only the consumer changes it.
    uint32_t head = 0;
    // Next record the producer writes; only the producer changes it.
    uint32_t tail = 0;
    std::atomic<int32_t> size{0};
};
