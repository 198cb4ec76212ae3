/*
 * Splits a MIDI status into message kind and channel for HandleMidiEvent, whose base version
 * ignores the event and reports success.
 */
#include "platform/audiounit/aumidibase.h"

AUMIDIBase::~AUMIDIBase() = default;

OSStatus AUMIDIBase::MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offsetSampleFrame)
{
    // Status 0x93 becomes kind 0x90 and channel 3.
    return HandleMidiEvent(uint8_t(status & 0xF0), uint8_t(status & 0x0F), uint8_t(data1), uint8_t(data2),
                           offsetSampleFrame);
}

OSStatus AUMIDIBase::HandleMidiEvent(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t)
{
    return noErr;
}
