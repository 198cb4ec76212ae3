#pragma once
// VsMidiControllerPreset: the controller map as a preset object: one
// element "Controller" per assigned controller, in controller order, with
// "cc" (three digits) and "param" (the target in decimal).

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VsMidiControllerPreset : public CPresetObject
{
public:
    static constexpr int32_t kControllerCount = 128;

    // All targets -1.
    VsMidiControllerPreset();
    static VsMidiControllerPreset* create();

    void clearTargets();
    int32_t getTarget(int32_t controller) const;
    // -1 outside 0..127; any target is stored.
    void setTarget(int32_t controller, int32_t target);

    const char* getTypeName() const override { return "VsMidiControllerPreset"; }
    bool restore(IPresetRestoreCallback* reader) override { return readElement(reader); }
    bool store(IPresetStoreCallback* writer) override { return writeElements(writer); }

    // The first element of a preset clears every target. "Controller" takes
    // "cc" clamped to 0..127 and "param" clamped to 0..65535 (a missing one
    // counts as 0); a param that names no target leaves the controller
    // unassigned. True.
    bool readElement(IPresetRestoreCallback* reader);
    bool writeElements(IPresetStoreCallback* writer);

private:
    int32_t targets[kControllerCount];
};
