#pragma once
// The values and records of the Audio Unit component model that our
// component registry, its dispatcher and the base classes share: statuses,
// scopes, property ids, stream formats, buffer lists, parameter descriptions,
// note parameters and the host's timing callbacks.
//
// Written from what the plug-in adaptor calls; the numbers a host or a saved
// state depends on (statuses, scopes, property ids, parameter flags) keep the
// platform's values, everything else is ours.

#include <cstdint>

#include "platform/text/cfstring.h"

using OSStatus = int32_t;

// Four-character codes are 32-bit words with the first character most
// significant: fourCharCode("auvw") == 0x61757677.
constexpr uint32_t fourCharCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
           uint32_t(uint8_t(code[3]));
}

// Statuses.
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kParamErr = -50;     // a null or malformed argument
inline constexpr OSStatus kMemFullErr = -108;  // allocation failed
inline constexpr OSStatus kInvalidComponentErr = -3000;
inline constexpr OSStatus kBadComponentInstanceErr = int32_t(0x80008001u);
inline constexpr OSStatus kBadComponentSelectorErr = int32_t(0x80008002u);
inline constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
inline constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
inline constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
inline constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
inline constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
inline constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
inline constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
inline constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
inline constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
inline constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
inline constexpr OSStatus kAudioUnitErr_Initialized = -10849;

using AudioUnitPropertyID = uint32_t;
using AudioUnitScope = uint32_t;
using AudioUnitElement = uint32_t;
using AudioUnitParameterID = uint32_t;
using MusicDeviceInstrumentID = uint32_t;
using MusicDeviceGroupID = uint32_t;
using NoteInstanceID = uint32_t;

inline constexpr AudioUnitScope kAudioUnitScope_Global = 0;
inline constexpr AudioUnitScope kAudioUnitScope_Input = 1;
inline constexpr AudioUnitScope kAudioUnitScope_Output = 2;
inline constexpr AudioUnitScope kAudioUnitScope_Group = 3;
inline constexpr AudioUnitScope kAudioUnitScope_Part = 5;

// Property ids the stand-in answers, with the value each carries.
// Pointer-valued properties carry a pointer of the platform's size
// (sizeof(void*)).
// AUStateDictionary*: get fills that dictionary, set restores from it.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfo = 0;
// AudioUnitParameterID[]: the ids of the scope's parameters.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterList = 3;
// AudioUnitParameterInfo; the element is the parameter id.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterInfo = 4;
// AUStreamFormat of an input or output bus.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;
// uint32_t: the scope's element count.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ElementCount = 11;
// AUChannelInfo[]: the channel-configuration table.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedNumChannels = 13;
// uint32_t: the most frames one render call may ask for.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_MaximumFramesPerSlice = 14;
// CFStringRef: a new string, released by the caller.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ElementName = 30;
// ComponentDescription[]: the unit's view components.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_GetUIComponentList = 42;
// HostCallbackInfo: the host's timing callbacks.
inline constexpr AudioUnitPropertyID kAudioUnitProperty_HostCallbacks = 47;
// uint32_t: a music device's instrument count.
inline constexpr AudioUnitPropertyID kMusicDeviceProperty_InstrumentCount = 1000;

// A component's identity. Zero fields of a description used for searching
// match anything.
struct ComponentDescription
{
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};

inline constexpr uint32_t kAudioUnitType_MusicDevice = fourCharCode("aumu");
inline constexpr uint32_t kAudioUnitCarbonViewComponentType = fourCharCode("auvw");

// One bus's format: 32-bit float samples, one channel per buffer
// (non-interleaved).
struct AUStreamFormat
{
    double sampleRate = 44100.0;
    uint32_t channelsPerFrame = 2;
};

// One entry of a unit's channel-configuration table; -1 means any count.
struct AUChannelInfo
{
    int16_t inChannels = 0;
    int16_t outChannels = 0;
};

// One channel of samples.
struct AudioBuffer
{
    uint32_t numberChannels = 1;
    uint32_t dataByteSize = 0;
    void* data = nullptr;
};

// The buffers of one bus: numberBuffers entries at buffers, held by whoever
// built the list.
struct AudioBufferList
{
    uint32_t numberBuffers = 0;
    AudioBuffer* buffers = nullptr;
};

// Where a render block lies on the host's timeline (the adaptor does not read
// it).
struct AudioTimeStamp
{
    double sampleTime = 0.0;
    uint32_t flags = 0;
};

// The description of one parameter.
struct AudioUnitParameterInfo
{
    char name[52] = {};
    CFStringRef cfNameString = nullptr;  // released by the caller when kAudioUnitParameterFlag_CFNameRelease is set
    uint32_t unit = 0;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    uint32_t flags = 0;
};

inline constexpr uint32_t kAudioUnitParameterUnit_Generic = 0;
inline constexpr uint32_t kAudioUnitParameterUnit_Indexed = 1;

inline constexpr uint32_t kAudioUnitParameterFlag_Global = 0x1;
inline constexpr uint32_t kAudioUnitParameterFlag_CFNameRelease = 0x10;
inline constexpr uint32_t kAudioUnitParameterFlag_HasCFNameString = 0x08000000;
inline constexpr uint32_t kAudioUnitParameterFlag_IsReadable = 0x40000000;
inline constexpr uint32_t kAudioUnitParameterFlag_IsWritable = 0x80000000;

// A note to start: pitch as a (possibly fractional) key number, velocity 0 to
// 127 (0 stops the note).
struct MusicDeviceNoteParams
{
    uint32_t argCount = 2;
    float pitch = 0.0f;
    float velocity = 0.0f;
};

// The host's timing callbacks. Each answers noErr when it filled its values;
// a null output pointer means the caller does not want that value.
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* hostUserData, double* currentBeat, double* currentTempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* hostUserData, uint32_t* deltaSampleOffsetToNextBeat,
                                                         float* timeSigNumerator, uint32_t* timeSigDenominator,
                                                         double* currentMeasureDownBeat);
using HostCallback_GetTransportState = OSStatus (*)(void* hostUserData, bool* isPlaying, bool* transportStateChanged,
                                                    double* currentSampleInTimeLine, bool* isCycling,
                                                    double* cycleStartBeat, double* cycleEndBeat);

struct HostCallbackInfo
{
    void* hostUserData = nullptr;
    HostCallback_GetBeatAndTempo beatAndTempoProc = nullptr;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc = nullptr;
    HostCallback_GetTransportState transportStateProc = nullptr;
};
