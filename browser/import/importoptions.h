#pragma once
// ImportOptions: where and how an import places what it brings in: the
// target program, the key mapping of the new zones and the merge and copy
// choices. The editor makes one with these defaults; a drag keeps one and
// shows describe() as its tool tip.

#include <cstdint>

#include "base/object/cmobject.h"
#include "engine/zones/keyvelocityrangestore.h"

class FString;
class IVstSampler;
class VstSamplerPatch;

class ImportOptions : public CmObject
{
    CM_DECLARE_CLASS(ImportOptions, CmObject)
public:
    // Mapping modes; other values map nothing.
    enum MappingMode : int32_t
    {
        kNoMapping = -1,
        kMapChromatic = 0,
        kMapOnWhiteKeys = 3,
        kMapOnBlackKeys = 4,
        kMapOverlapping = 5,
        kMapVelocity = 6,
    };

    // Keys 36 to 36, velocities 0 to 127, no target, no mapping.
    explicit ImportOptions(IVstSampler* sampler = nullptr);
    ImportOptions(const ImportOptions& other) = default;
    ImportOptions& operator=(const ImportOptions&) = default;
    ~ImportOptions() override = default;

    // The target program when set; otherwise the sampler's current program
    // when it accepts zones, else the first program below it that does, else
    // the current program (null without a sampler that has a current
    // program, and when that program is full).
    VstSamplerPatch* getTargetProgram() const;
    // The drag tool tip: "Key: <note> (<key>)\n<mode name>", then
    // ", <n> keys per sample" when keys per sample is 2 or more.
    void describe(FString& text) const;
    // "Map chromatic" and the other mode names; "" for other modes.
    static const char* getModeName(int32_t mode);
    // Keys per sample as mode 0 uses it: at least 1.
    int32_t getKeyWidth() const { return keysPerSample < 1 ? 1 : int32_t(keysPerSample > 128 ? 128 : keysPerSample); }

    VstSamplerPatch* target = nullptr;
    int32_t mappingMode = kNoMapping;
    uint32_t keysPerSample = 1;
    bool keepRootKeys = true;
    bool merge = true;
    bool copyZones = true;
    bool dropped = false;
    bool insertAtTarget = false;
    KeyVelocityRangeStore range;
    IVstSampler* sampler = nullptr;
};
