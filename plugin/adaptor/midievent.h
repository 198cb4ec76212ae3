#pragma once
// The MIDI event record and the event list that the adaptor hands to the
// engine's processEvents, laid out as the VST 2 MIDI event.
// A list and its records live only for the call they are passed to.

#include <cstdint>

inline constexpr int32_t kMidiEventType = 1;

struct MidiEvent
{
    int32_t type = kMidiEventType;
    int32_t byteSize = 24;    // the record's size without type and byteSize
    int32_t deltaFrames = 0;  // sample offset inside the next render block
    int32_t flags = 0;
    int32_t noteLength = 0;
    int32_t noteOffset = 0;
    uint8_t midiData[4] = {};  // status (message type | channel), data 1, data 2, 0
    int8_t detune = 0;         // cents
    uint8_t noteOffVelocity = 0;
    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
};
static_assert(sizeof(MidiEvent) == 32, "MidiEvent is laid out as the VST 2 MIDI event");

// numEvents pointers at events. The pointer array lies outside the list (not
// inline as in VST 2), so a list of any length is a plain C++ object;
// readers index events[i] either way.
struct MidiEventList
{
    int32_t numEvents = 0;
    int32_t reserved = 0;
    MidiEvent** events = nullptr;
};
