/*
 * Routes a music device's requests to its methods and supplies defaults that accept notes and
 * instruments without doing anything. The dispatcher checks the argument record, turns a note
 * start with zero velocity into a stop, and hands selectors it does not handle to AUBase. The
 * instrument count is a read-only property answered through GetInstrumentCount; other properties
 * go to AUBase.
 */
#include "platform/audiounit/musicdevicebase.h"

#include <cstring>

// Drops the fraction of a pitch to get a note key: 60.7 gives 60. The range is checked first
// because converting a float outside the target type's range is undefined; 4294967296 is 2 to the
// 32nd, one past the largest 32-bit value.
NoteInstanceID noteInstanceFromPitch(float pitch)
{
    if (!(pitch > 0.0f))  // negative, zero and NaN
        return 0;
    if (pitch >= 4294967296.0f)
        return UINT32_MAX;
    return NoteInstanceID(pitch);
}

MusicDeviceBase::MusicDeviceBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs,
                                 uint32_t numGroups, uint32_t numParts)
    : AUBase(instance, numInputs, numOutputs, numGroups, numParts)
{
}

MusicDeviceBase::~MusicDeviceBase() = default;

OSStatus MusicDeviceBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                          uint32_t& dataSize, bool& writable)
{
    if (id == kMusicDeviceProperty_InstrumentCount)
    {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        dataSize = sizeof(uint32_t);
        writable = false;
        return noErr;
    }
    return AUBase::GetPropertyInfo(id, scope, element, dataSize, writable);
}

OSStatus MusicDeviceBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                      void* data)
{
    if (id == kMusicDeviceProperty_InstrumentCount)
    {
        uint32_t count = 0;
        const OSStatus status = GetInstrumentCount(count);
        // memcpy puts no alignment demand on data, which must have room for the four bytes
        // GetPropertyInfo reports.
        std::memcpy(data, &count, sizeof(count));
        return status;
    }
    return AUBase::GetProperty(id, scope, element, data);
}

OSStatus MusicDeviceBase::PrepareInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

OSStatus MusicDeviceBase::ReleaseInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

// Leaves the id's destination unwritten, so an override that starts notes has to fill it in
// itself.
OSStatus MusicDeviceBase::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, uint32_t,
                                    const MusicDeviceNoteParams&)
{
    return noErr;
}

OSStatus MusicDeviceBase::StopNote(MusicDeviceGroupID, NoteInstanceID, uint32_t)
{
    return noErr;
}

OSStatus MusicDeviceBase::GetInstrumentCount(uint32_t& count)
{
    count = 0;
    return noErr;
}

OSStatus MusicDeviceBase::ComponentEntryDispatch(ComponentParameters* parameters, MusicDeviceBase* device)
{
    if (!parameters || !device)
        return kParamErr;
    switch (parameters->what)
    {
        case kMusicDeviceMIDIEventSelect:
        {
            auto* arguments = static_cast<MusicDeviceMIDIArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            return device->MIDIEvent(arguments->status, arguments->data1, arguments->data2,
                                     arguments->offsetSampleFrame);
        }
        // Both requests carry the same argument record, so they share the check and differ only in
        // the method called.
        case kMusicDevicePrepareInstrumentSelect:
        case kMusicDeviceReleaseInstrumentSelect:
        {
            auto* arguments = static_cast<MusicDeviceInstrumentArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            return parameters->what == kMusicDevicePrepareInstrumentSelect
                       ? device->PrepareInstrument(arguments->instrument)
                       : device->ReleaseInstrument(arguments->instrument);
        }
        case kMusicDeviceStartNoteSelect:
        {
            auto* arguments = static_cast<MusicDeviceStartNoteArguments*>(parameters->arguments);
            if (!arguments || !arguments->params)
                return kParamErr;
            // Checked after the arguments, so a missing record gives kParamErr even on an
            // uninitialized unit.
            if (!device->IsInitialized())
                return kAudioUnitErr_Uninitialized;
            const MusicDeviceNoteParams& note = *arguments->params;
            // Velocity 0 means note off, as in MIDI. A stop needs a key, which is derived from the
            // pitch: pitch 60 with velocity 0 stops key 60. A StartNote override that hands out
            // other ids must still expect this key in StopNote.
            if (note.velocity == 0.0f)
            {
                const NoteInstanceID key = noteInstanceFromPitch(note.pitch);
                // The id's destination is optional; the note is stopped either way.
                if (arguments->noteInstanceId)
                    *arguments->noteInstanceId = key;
                return device->StopNote(arguments->group, key, arguments->offsetSampleFrame);
            }
            return device->StartNote(arguments->instrument, arguments->group, arguments->noteInstanceId,
                                     arguments->offsetSampleFrame, note);
        }
        case kMusicDeviceStopNoteSelect:
        {
            auto* arguments = static_cast<MusicDeviceStopNoteArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            if (!device->IsInitialized())
                return kAudioUnitErr_Uninitialized;
            return device->StopNote(arguments->group, arguments->noteInstanceId, arguments->offsetSampleFrame);
        }
        default:
            return AUBase::ComponentEntryDispatch(parameters, device);
    }
}
