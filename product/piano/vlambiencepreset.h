#pragma once
// VlAmbiencePreset: the ambience page's settings as a preset of the
// category "AmbiencePresets": nine floats, by index
//   0 "ambienceOn"  1 when the reverb is on, else 0
//   1 "amount"      the page's mix, normalised
//   2 "time"        the decay time, normalised
//   3 "predelay"    the reverb's "Pre-delay", normalised
//   4 "surroundOn"  1 in four-channel mode, else 0
//   5 "listenPos"   the reverb's "Surround Distance", normalised
//   6 "quality"     the reverb's "Efficiency/Cpu", normalised
//   7 "panX"        the room X position, normalised
//   8 "panY"        the room Y position, normalised
// all 0 at construction. Stored as nine "Param" elements with "name" (the
// key) and "value" ("%f"); reading takes every element whose name is a key
// and whose value reads as a finite float, and ignores the rest.
//
// It is made by its class name "VlAmbiencePreset" (the piano's preset
// table asks the class registry for it).

#include <cstdint>

#include "base/object/cmobject.h"
#include "engine/presets/cpresetobject.h"

class VlAmbiencePreset : public CmObject, public CPresetObject
{
    CM_DECLARE_CLASS(VlAmbiencePreset, CmObject)
public:
    static constexpr int32_t kValueCount = 9;
    enum Index : int32_t
    {
        kAmbienceOn = 0,
        kAmount,
        kTime,
        kPredelay,
        kSurroundOn,
        kListenPosition,
        kQuality,
        kPanX,
        kPanY,
    };
    static constexpr const char* kKeys[kValueCount] = {"ambienceOn", "amount",  "time", "predelay", "surroundOn",
                                                       "listenPos",  "quality", "panX", "panY"};
    static constexpr const char* kElementName = "Param";

    VlAmbiencePreset() = default;
    VlAmbiencePreset(const VlAmbiencePreset& other) = default;

    // --- CPresetObject
    const char* getTypeName() const override { return "VlAmbiencePreset"; }
    // One "Param" element; true when it set one of the nine values.
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

    // The index of key, or -1.
    static int32_t indexOfKey(const char* key);
    bool equals(const VlAmbiencePreset& other) const;

    float values[kValueCount] = {};
};
