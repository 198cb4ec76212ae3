#pragma once
// The host's side of the Audio Unit calls: each builds one request with its
// selector and argument record and hands it to the instance's entry
// (CallComponentDispatch). The base classes' dispatchers (AUBase,
// MusicDeviceBase) read the same records.
//
// None of these calls takes a lock or allocates on its own; what a request
// costs is the unit's.

#include <cstdint>

#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"

inline constexpr int16_t kAudioUnitInitializeSelect = 1;
inline constexpr int16_t kAudioUnitUninitializeSelect = 2;
inline constexpr int16_t kAudioUnitGetPropertyInfoSelect = 3;
inline constexpr int16_t kAudioUnitGetPropertySelect = 4;
inline constexpr int16_t kAudioUnitSetPropertySelect = 5;
inline constexpr int16_t kAudioUnitGetParameterSelect = 6;
inline constexpr int16_t kAudioUnitSetParameterSelect = 7;
inline constexpr int16_t kAudioUnitResetSelect = 8;
inline constexpr int16_t kAudioUnitRenderSelect = 9;
inline constexpr int16_t kMusicDeviceMIDIEventSelect = 101;
inline constexpr int16_t kMusicDevicePrepareInstrumentSelect = 102;
inline constexpr int16_t kMusicDeviceReleaseInstrumentSelect = 103;
inline constexpr int16_t kMusicDeviceStartNoteSelect = 104;
inline constexpr int16_t kMusicDeviceStopNoteSelect = 105;

// Argument records, one per kind of request.
struct AUPropertyArguments
{
    AudioUnitPropertyID id = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
    void* data = nullptr;          // get: filled; set: read
    uint32_t* dataSize = nullptr;  // info and get: receives the size; get: in, the room at data
    uint32_t setSize = 0;          // set: the size of the data
    bool* writable = nullptr;      // info: receives whether the property can be set
};

struct AUParameterArguments
{
    AudioUnitParameterID id = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
    float* value = nullptr;  // get
    float setValue = 0.0f;   // set
    uint32_t frameOffset = 0;
};

struct AUResetArguments
{
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
};

struct AURenderArguments
{
    uint32_t* flags = nullptr;
    const AudioTimeStamp* timeStamp = nullptr;
    uint32_t busNumber = 0;
    uint32_t frames = 0;
    AudioBufferList* data = nullptr;
};

struct MusicDeviceMIDIArguments
{
    uint32_t status = 0;
    uint32_t data1 = 0;
    uint32_t data2 = 0;
    uint32_t offsetSampleFrame = 0;
};

struct MusicDeviceInstrumentArguments
{
    MusicDeviceInstrumentID instrument = 0;
};

struct MusicDeviceStartNoteArguments
{
    MusicDeviceInstrumentID instrument = 0;
    MusicDeviceGroupID group = 0;
    NoteInstanceID* noteInstanceId = nullptr;
    uint32_t offsetSampleFrame = 0;
    const MusicDeviceNoteParams* params = nullptr;
};

struct MusicDeviceStopNoteArguments
{
    MusicDeviceGroupID group = 0;
    NoteInstanceID noteInstanceId = 0;
    uint32_t offsetSampleFrame = 0;
};

// The component's version word (the unit's ComponentBase::Version).
OSStatus CallComponentVersion(ComponentInstance unit);

OSStatus AudioUnitInitialize(ComponentInstance unit);
OSStatus AudioUnitUninitialize(ComponentInstance unit);

// The size of a property's value and whether it can be set (either output
// may be null).
OSStatus AudioUnitGetPropertyInfo(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* dataSize, bool* writable);
// Fills data with the property's value; *dataSize is the room at data on the
// way in (kParamErr when it is smaller than the value) and the value's size on
// the way out.
OSStatus AudioUnitGetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* data, uint32_t* dataSize);
OSStatus AudioUnitSetProperty(ComponentInstance unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* data, uint32_t dataSize);

OSStatus AudioUnitGetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, float* value);
OSStatus AudioUnitSetParameter(ComponentInstance unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, float value, uint32_t frameOffset);

OSStatus AudioUnitReset(ComponentInstance unit, AudioUnitScope scope, AudioUnitElement element);

// Renders frames into the buffers of output bus busNumber: data must hold one
// buffer per channel of the bus; a buffer with a null data pointer gets the
// unit's own buffer, which stays valid until the next render.
OSStatus AudioUnitRender(ComponentInstance unit, uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t busNumber,
                         uint32_t frames, AudioBufferList* data);

OSStatus MusicDeviceMIDIEvent(ComponentInstance unit, uint32_t status, uint32_t data1, uint32_t data2,
                              uint32_t offsetSampleFrame);
OSStatus MusicDevicePrepareInstrument(ComponentInstance unit, MusicDeviceInstrumentID instrument);
OSStatus MusicDeviceReleaseInstrument(ComponentInstance unit, MusicDeviceInstrumentID instrument);
// A velocity of 0 stops the note of that pitch instead.
OSStatus MusicDeviceStartNote(ComponentInstance unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* noteInstanceId, uint32_t offsetSampleFrame,
                              const MusicDeviceNoteParams* params);
OSStatus MusicDeviceStopNote(ComponentInstance unit, MusicDeviceGroupID group, NoteInstanceID noteInstanceId,
                             uint32_t offsetSampleFrame);
