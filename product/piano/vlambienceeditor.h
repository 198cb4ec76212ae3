#pragma once
// VlAmbienceEditor: the piano editor's ambience page ("ambience"), through
// which the user sets the room reverb that the piano runs after the
// sampler. Its values (name, tag):
//   "roomX"      100  room position X (a pan value), kept in the piano
//   "roomY"      101  the reverb's "Surround Balance"
//   "lockX"      102, "lockY" 103  exclusive locks; a lock disables its axis
//   "ambienceOn" 104  the reverb on or off
//   "surroundOn" 105  the reverb's four-channel layout
//   "cleaning"   106  the cleaning view is showing
//   "Time"            the reverb's "Time", which also sets "Room Size" = t²
//   "Mix"        107  0..100 (default 50): the reverb's "Mix" at 0.6 x
// "Time" and "Mix" exist only with a reverb. Sub-controllers: "params", the
// reverb's parameters by name, and "presets", the "AmbiencePresets" list.
//
// The state and the presets are the nine floats of VlAmbiencePreset. After
// a restore the preset list shows the first preset equal to the restored
// settings, or "-".
//
// The view "cleaningView" appears for 2000 ms every 120000 ms at a random
// place inside its parent ("cleaning" on), driven by a 1000 ms timer.
//
// Class name "VlAmbienceEditor", a kind of "VsEditorController". A page
// belongs to its editor and is not cloned. Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "product/presets/presettarget.h"

class CPresetController;
class FAttributes;
class FMessage;
class UTimer;
class Vellor;
class VlAmbiencePreset;
class VsEffectParamController;

// TimeRoomSizeValue: a proxy of the reverb's "Time" that ties the room size
// to it: each of its setters sets "Time" first, then "Room Size" to the
// square of the new normalised time, announced so that the reverb takes it.
class TimeRoomSizeValue : public UValueProxy
{
    CM_DECLARE_CLASS_COMMON(TimeRoomSizeValue, UValueProxy)
public:
    // roomSize: the reverb's "Room Size" value (a reference is held; may
    // be null). The target is set afterwards with setTarget.
    explicit TimeRoomSizeValue(UValue* roomSize);
    TimeRoomSizeValue(const TimeRoomSizeValue& other);
    ~TimeRoomSizeValue() override;
    CmObject* clone() const override { return new TimeRoomSizeValue(*this); }

    void setValue(int32_t value) override;
    void setNormalized(float value) override;
    void setValueAndNotify(int32_t value) override;

    UValue* getRoomSize() const { return roomSize.get(); }

private:
    void followTime();

    CmRef<UValue> roomSize;
};

class VlAmbienceEditor : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS_COMMON(VlAmbienceEditor, VsEditorController)
public:
    enum Tag : int32_t
    {
        kRoomXTag = 100,
        kRoomYTag = 101,
        kLockXTag = 102,
        kLockYTag = 103,
        kAmbienceOnTag = 104,
        kSurroundOnTag = 105,
        kCleaningTag = 106,
        kMixTag = 107,
    };
    static constexpr const char* kPresetCategory = "AmbiencePresets";
    static constexpr const char* kCleaningViewName = "cleaningView";
    static constexpr uint32_t kTimerPeriodMs = 1000;
    static constexpr uint32_t kCleaningShowMs = 2000;
    static constexpr uint32_t kCleaningIntervalMs = 120000;
    // The page's full mix is this much of the reverb's.
    static constexpr float kMixScale = 0.6f;

    explicit VlAmbienceEditor(VstSamplerEditor* editor);
    ~VlAmbienceEditor() override;
    VlAmbienceEditor(const VlAmbienceEditor&) = delete;
    VlAmbienceEditor& operator=(const VlAmbienceEditor&) = delete;
    // A page of the same editor with controllers of its own (a parameter
    // controller over the reverb and a preset controller), the lock states,
    // "Mix" and the last cleaning time; no cleaning view and no timer until
    // its own view is made, so "cleaning" is off. Copying leaves the sound as
    // it is: the reverb keeps its "Efficiency/Cpu" and its editor.
    CmObject* clone() const override;

    void update(CmObject* subject, int32_t message) override;
    // The nine preset floats under their keys. True.
    bool writeToAttributes(FAttributes& attributes) override;
    // The nine floats (a missing key reads 0) applied, then the matching
    // preset selected. True.
    bool readFromAttributes(FAttributes& attributes) override;
    // "Timer" while a cleaning view exists: the cleaning step, 1.
    int32_t handleMessage(FMessage* message) override;
    // Keeps the first "cleaningView" and starts the timer.
    UView* viewCreated(UView* view, FViewNode* node) override;
    IController* getSubController(const char* name) override;
    // 0 apply, 1 store; anything else false.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // The normalised value of the reverb's parameter of that name (0 when
    // missing), and setting it with announcement.
    float getEffectParameter(const char* name) const;
    void setEffectParameter(const char* name, float value);
    void capturePreset(VlAmbiencePreset& preset);
    void applyPreset(const VlAmbiencePreset& preset);
    // The cleaning view's show and hide, at now (milliseconds).
    void cleaningStep(uint32_t now);

    CPresetController* getPresetController() const { return presetController.get(); }
    VsEffectParamController* getParamController() const { return params.get(); }
    UView* getCleaningView() const { return cleaningView; }
    UTimer* getTimer() const { return timer; }

private:
    // adjustEfficiency: give the reverb's "Efficiency/Cpu" the page's
    // starting value (a new page does; a copy leaves the reverb as it is).
    VlAmbienceEditor(VstSamplerEditor* editor, bool adjustEfficiency);

    Vellor* getPiano() const;
    void forgetCleaningView();
    void selectMatchingPreset(const VlAmbiencePreset& preset);

    CmRef<CPresetController> presetController;
    CmRef<VsEffectParamController> params;
    UView* cleaningView = nullptr;
    UTimer* timer = nullptr;
    uint32_t lastCleaningTime = 0;
};
