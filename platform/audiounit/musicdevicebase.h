#pragma once
// The base of a music device (a software instrument): an Audio Unit that
// takes MIDI and note requests. Its dispatcher adds the MIDI, instrument and
// note requests to AUBase's; a start-note request with velocity 0 stops the
// note of that pitch, and both note requests answer kAudioUnitErr_Uninitialized
// while the unit is not initialised.

#include <cstdint>

#include "platform/audiounit/aubase.h"
#include "platform/audiounit/aumidibase.h"

// The key number of a note's pitch as a note instance id: the pitch truncated,
// negative pitches (and NaN) counted as 0, pitches past the id's range as its
// largest value.
NoteInstanceID noteInstanceFromPitch(float pitch);

class MusicDeviceBase : public AUBase, public AUMIDIBase
{
public:
    MusicDeviceBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups = 0,
                    uint32_t numParts = 0);
    ~MusicDeviceBase() override;

    // The instrument count property (kMusicDeviceProperty_InstrumentCount,
    // global scope, read-only), then AUBase's.
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& dataSize,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;

    // Base: noErr, nothing done.
    virtual OSStatus PrepareInstrument(MusicDeviceInstrumentID instrument);
    virtual OSStatus ReleaseInstrument(MusicDeviceInstrumentID instrument);
    // noteInstanceId may be null. Base: noErr, nothing done.
    virtual OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                               NoteInstanceID* noteInstanceId, uint32_t offsetSampleFrame,
                               const MusicDeviceNoteParams& params);
    virtual OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteInstanceId, uint32_t offsetSampleFrame);
    // Base: 0.
    virtual OSStatus GetInstrumentCount(uint32_t& count);

    // The music-device requests, then AUBase's.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parameters, MusicDeviceBase* device);
};
