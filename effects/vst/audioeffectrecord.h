#pragma once
// AudioEffectRecord: the effect record of the VST 2 standard, through which a
// host drives an effect by numeric request codes, and the host callback through
// which the effect asks its host. The entry, object and user fields take the
// pointer width; every other field keeps its 32-bit form.

#include <cstdint>

struct AudioEffectRecord;

// (record, code, index, value, pointer, float) -> answer. Every host request
// passes the effect's own record.
using AudioEffectHostCallback = intptr_t (*)(AudioEffectRecord* record, int32_t code, int32_t index, intptr_t value,
                                             void* pointer, float floatValue);

struct AudioEffectRecord
{
    using DispatchEntry = intptr_t (*)(AudioEffectRecord* record, int32_t code, int32_t index, intptr_t value,
                                       void* pointer, float floatValue);
    using ProcessEntry = void (*)(AudioEffectRecord* record, float** inputs, float** outputs, int32_t frames);
    using ProcessDoubleEntry = void (*)(AudioEffectRecord* record, double** inputs, double** outputs, int32_t frames);
    using SetParameterEntry = void (*)(AudioEffectRecord* record, int32_t index, float value);
    using GetParameterEntry = float (*)(AudioEffectRecord* record, int32_t index);

    static constexpr int32_t kMagic = 0x56737450;            // 'VstP'
    static constexpr int32_t kDefaultUniqueId = 0x4E6F4566;  // 'NoEf'

    // Flag bits, each set and cleared by one setter of the effect.
    static constexpr int32_t kFlagHasEditor = 0x1;
    static constexpr int32_t kFlagHasClipIndicator = 0x2;
    static constexpr int32_t kFlagHasMeter = 0x4;
    static constexpr int32_t kFlagMonoCapable = 0x8;
    static constexpr int32_t kFlagReplaceCapable = 0x10;
    static constexpr int32_t kFlagStateIsBlock = 0x20;
    static constexpr int32_t kFlagInstrument = 0x100;
    static constexpr int32_t kFlagSilentWhenStopped = 0x200;
    static constexpr int32_t kFlagAsyncProcessing = 0x400;
    static constexpr int32_t kFlagExternalBuffer = 0x800;
    static constexpr int32_t kFlagDoubleCapable = 0x1000;

    int32_t magic;
    DispatchEntry dispatchEntry;
    ProcessEntry processAccumulateEntry;
    SetParameterEntry setParameterEntry;
    GetParameterEntry getParameterEntry;
    int32_t programCount;
    int32_t parameterCount;
    int32_t inputCount;
    int32_t outputCount;
    int32_t flags;
    int32_t reserved[2];
    int32_t initialDelay;  // frames
    int32_t realtimeQualities;
    int32_t offlineQualities;
    float ioRatio;  // input frames per output frame
    void* object;   // the AudioEffect that embeds the record
    void* user;
    int32_t uniqueId;
    int32_t version;
    ProcessEntry processReplaceEntry;
    ProcessDoubleEntry processReplaceDoubleEntry;
    char future[56];
};
