#pragma once
// VstSamplerChannel: one MIDI channel of the sampler as the voice pool sees
// it, above all two 128 x 128 tables (key x velocity) of weighted zone
// lists: zoneLists for the zones a note plays, pedalZoneLists for the zones
// whose first play-if slot is "Pedal On" (pedal noise and resonance).
//
// A list is the cell's head node followed by heap nodes; free nodes (zone
// null) may trail a list. Weights start at 1.0; overlapping zones of one
// patch with a cross-fade range get complementary linear fades.
//
// Threads: the render thread reads the lists at note-on without a lock;
// setPatch, releaseLists and the other rebuilds run on the main thread only
// while the voice pool's edit gate is held, so no block reads a list while
// it changes.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class VstSample;
class VstSamplerPatch;
class VstSamplesPool;

struct ZoneListNode
{
    VstSample* zone = nullptr;
    ZoneListNode* next = nullptr;
    float weight = 1.0f;
};

class VstSamplerChannel : public VstPlugObject
{
public:
    static constexpr int32_t kCells = 128 * 128;

    VstSamplerChannel(int32_t channelIndex, int32_t midiChannel, VstSamplesPool* samplesPool);
    ~VstSamplerChannel() override;
    VstSamplerChannel(const VstSamplerChannel&) = delete;
    VstSamplerChannel& operator=(const VstSamplerChannel&) = delete;

    // Head of cell (key, velocity); both 0..127.
    ZoneListNode* getList(int32_t key, int32_t velocity) const { return zoneLists[key * 128 + velocity]; }
    ZoneListNode* getPedalList(int32_t key, int32_t velocity) const { return pedalZoneLists[key * 128 + velocity]; }

    // Rebuilds both tables for patch (null leaves them cleared).
    void setPatch(VstSamplerPatch* patch);
    VstSamplerPatch* getPatch() const { return patch; }
    // Empties every list down to its head and frees the heap nodes; nothing
    // when the lists are empty already.
    void releaseLists();
    void clearLists();
    void fillLists(VstSamplerPatch* patch);
    void trimLists();
    void applyCrossfades(VstSamplerPatch* patch);
    void crossfadePair(VstSample* a, VstSample* b);
    bool areListsEmpty() const { return listsEmpty; }

    // Zones triggered since the list was last cleared, at most
    // kMaxUsedZones (a fixed table: the render thread adds to it).
    static constexpr int32_t kMaxUsedZones = 8192;
    void addToUsedList(VstSample* zone);
    void clearUsedList();
    int32_t countUsedList() const;
    bool isInUsedList(const VstSample* zone) const;
    // Closes (and marks as unloaded on request) the sample file of every
    // zone of the program that is not in the used list, which it empties;
    // true. Main thread, the voice pool's edit gate held and no voice
    // playing a zone it closes.
    bool closeUnusedSamples();

    int16_t channelIndex;
    int16_t midiChannel;
    int16_t transpose = 0;
    int16_t keyLow = 0;
    int16_t keyHigh = 127;
    int16_t velocityLow = 0;
    int16_t velocityHigh = 127;
    bool disabled = false;

private:
    void enter(ZoneListNode** lists, int32_t cell, VstSample* zone);
    // Multiplies the weight of zone in cell by factor (every node of it).
    void scale(int32_t cell, VstSample* zone, float factor);
    static void freeChain(ZoneListNode* first);
    void closeUnusedSamplesOf(VstSamplerPatch* source);

    ZoneListNode* zoneLists[kCells];
    ZoneListNode* pedalZoneLists[kCells];
    ZoneListNode* headNodes;
    ZoneListNode* pedalHeadNodes;
    VstSamplerPatch* patch = nullptr;
    // The pool the channel was made for; its zones come through its program,
    // so no member reads it.
    [[maybe_unused]] VstSamplesPool* samplesPool;
    VstSample** usedZones;
    int32_t usedCount = 0;
    bool listsEmpty = true;
};
