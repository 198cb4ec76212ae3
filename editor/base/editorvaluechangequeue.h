#pragma once
// EditorValueChangeQueue: carries the engine's value reports to the editor's
// idle pass on the main thread. A MIDI controller mapped to a zone
// parameter reports on the thread that processes MIDI, host automation on
// the host's parameter thread; the editor must not touch its values and
// views there. Each report is one (kind, tag, value) record.
//
// push: any thread, wait-free (no allocation, no lock; see
// EditorRecordRing). take: the reader's thread; it hands over what is
// queued, oldest first, with each kind and tag once: a tag reported several
// times keeps only its last value, at the place of its last report, so the
// order in which different tags last changed stays.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "editor/base/editorrecordring.h"

struct EditorValueChange
{
    enum Kind : uint8_t
    {
        kNone,
        kParameter,     // tag: the engine parameter (host index); value 0..1
        kQuickControl,  // tag: the quick-control target; value 0..1
    };
    Kind kind = kNone;
    // Kept in 24 bits, with its sign.
    int32_t tag = 0;
    float value = 0.0f;

    bool operator==(const EditorValueChange&) const = default;
};

class EditorValueChangeQueue
{
public:
    // A controller sweep sends at most one report per MIDI event; the idle
    // pass takes them several times a second.
    static constexpr uint32_t kCapacity = 1024;

    EditorValueChangeQueue() = default;
    EditorValueChangeQueue(const EditorValueChangeQueue&) = delete;
    EditorValueChangeQueue& operator=(const EditorValueChangeQueue&) = delete;

    // Any thread; wait-free.
    void push(const EditorValueChange& change);
    // The reader's thread: replaces changes with at most kCapacity queued
    // records, coalesced as above. False when none were queued.
    bool take(std::vector<EditorValueChange>& changes);
    // Records lost to overwriting, as the reader found them; a reader that
    // sees the count grow no longer knows every tag that changed.
    uint64_t getDroppedCount() const { return ring.getDroppedCount(); }

private:
    EditorRecordRing<kCapacity> ring;
    // The reader's: the kinds and tags met in take, kept for their buckets.
    std::unordered_set<uint32_t> seen;
};
