/*
 * Turns typed host calls into component requests. Each function fills a record on its own stack,
 * pairs it with a selector through one of the send overloads, and returns the dispatcher's status
 * unchanged. No argument is checked here and no state is kept between calls, so validation and
 * call order are up to the receiving unit.
 */
#include "platform/audiounit/audiounitcalls.h"

namespace
{

// Arguments is deduced from the record, and its address is passed on without type information. The
// selector alone tells the receiver which record to cast to, so the two must always be paired
// correctly. The record lives in the caller's frame, so a receiver must not keep its address after
// returning.
template<typename Arguments>
OSStatus send(ComponentInstance unit, int16_t selector, Arguments& arguments)
{
    ComponentParameters request{selector, &arguments};
    return CallComponentDispatch(unit, &request);
}

// For selectors that carry no data; the receiver sees a null arguments pointer.
OSStatus send(ComponentInstance unit, int16_t selector)
{
    ComponentParameters request{selector, nullptr};
    return CallComponentDispatch(unit, &request);
}

}  // namespace

OSStatus CallComponentVersion(ComponentInstance unit)
{
    return send(unit, kComponentVersionSelect);
}

OSStatus AudioUnitInitialize(ComponentInstance unit)
{
    return send(unit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(ComponentInstance unit)
{
    return send(unit, kAudioUnitUninitializeSelect);
}

OSStatus AudioUnitGetPropertyInfo(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* dataSize, bool* writable)
{
    // The three property calls share one record, filled by position, so changing the field order
    // in AUPropertyArguments means changing all three. This call has no value to move, hence the
    // null data.
    AUPropertyArguments arguments{id, scope, element, nullptr, dataSize, 0, writable};
    return send(unit, kAudioUnitGetPropertyInfoSelect, arguments);
}

OSStatus AudioUnitGetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* data, uint32_t* dataSize)
{
    // The same dataSize pointer carries the size in both directions, so the caller has to set it
    // before each call.
    AUPropertyArguments arguments{id, scope, element, data, dataSize, 0, nullptr};
    return send(unit, kAudioUnitGetPropertySelect, arguments);
}

OSStatus AudioUnitSetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* data, uint32_t dataSize)
{
    // The shared record has a non-const data pointer because get writes through it. The cast is
    // only sound as long as the receiver of the set selector just reads the data.
    AUPropertyArguments arguments{id, scope, element, const_cast<void*>(data), nullptr, dataSize, nullptr};
    return send(unit, kAudioUnitSetPropertySelect, arguments);
}

OSStatus AudioUnitGetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, float* value)
{
    // Get passes a pointer for the result and leaves setValue and frameOffset at zero; set does
    // the reverse, with a null pointer and the value held in the record itself.
    AUParameterArguments arguments{id, scope, element, value, 0.0f, 0};
    return send(unit, kAudioUnitGetParameterSelect, arguments);
}

OSStatus AudioUnitSetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, float value, uint32_t frameOffset)
{
    AUParameterArguments arguments{id, scope, element, nullptr, value, frameOffset};
    return send(unit, kAudioUnitSetParameterSelect, arguments);
}

OSStatus AudioUnitReset(ComponentInstance unit, AudioUnitScope scope, AudioUnitElement element)
{
    AUResetArguments arguments{scope, element};
    return send(unit, kAudioUnitResetSelect, arguments);
}

OSStatus AudioUnitRender(ComponentInstance unit, uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t busNumber,
                         uint32_t frames, AudioBufferList* data)
{
    AURenderArguments arguments{flags, timeStamp, busNumber, frames, data};
    return send(unit, kAudioUnitRenderSelect, arguments);
}

OSStatus MusicDeviceMIDIEvent(ComponentInstance unit, uint32_t status, uint32_t data1, uint32_t data2,
                              uint32_t offsetSampleFrame)
{
    // The status word travels whole, with message kind and channel still combined;
    // AUMIDIBase::MIDIEvent is where they are split.
    MusicDeviceMIDIArguments arguments{status, data1, data2, offsetSampleFrame};
    return send(unit, kMusicDeviceMIDIEventSelect, arguments);
}

OSStatus MusicDevicePrepareInstrument(ComponentInstance unit, MusicDeviceInstrumentID instrument)
{
    MusicDeviceInstrumentArguments arguments{instrument};
    return send(unit, kMusicDevicePrepareInstrumentSelect, arguments);
}

OSStatus MusicDeviceReleaseInstrument(ComponentInstance unit, MusicDeviceInstrumentID instrument)
{
    MusicDeviceInstrumentArguments arguments{instrument};
    return send(unit, kMusicDeviceReleaseInstrumentSelect, arguments);
}

OSStatus MusicDeviceStartNote(ComponentInstance unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* noteInstanceId, uint32_t offsetSampleFrame,
                              const MusicDeviceNoteParams* params)
{
    // The noteInstanceId pointer is the way back for the new note's id, which MusicDeviceStopNote
    // takes by value.
    MusicDeviceStartNoteArguments arguments{instrument, group, noteInstanceId, offsetSampleFrame, params};
    return send(unit, kMusicDeviceStartNoteSelect, arguments);
}

OSStatus MusicDeviceStopNote(ComponentInstance unit, MusicDeviceGroupID group, NoteInstanceID noteInstanceId,
                             uint32_t offsetSampleFrame)
{
    MusicDeviceStopNoteArguments arguments{group, noteInstanceId, offsetSampleFrame};
    return send(unit, kMusicDeviceStopNoteSelect, arguments);
}
