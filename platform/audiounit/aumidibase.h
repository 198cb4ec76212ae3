#pragma once
// The MIDI side of a music device: the host's MIDI request arrives with the
// whole status byte; MIDIEvent splits it into the message type (high four
// bits) and the channel (low four bits) and calls the hook HandleMidiEvent,
// which a unit overrides.

#include <cstdint>

#include "platform/audiounit/audiounittypes.h"

class AUMIDIBase
{
public:
    AUMIDIBase() = default;
    virtual ~AUMIDIBase();
    AUMIDIBase(const AUMIDIBase&) = delete;
    AUMIDIBase& operator=(const AUMIDIBase&) = delete;

    // Data bytes and the status are cut to their low eight bits.
    OSStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame);

    // The hook. Base: noErr, nothing done.
    virtual OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                                     uint32_t offsetSampleFrame);
};
