#pragma once
// VsQuickControlsEditor: the page behind the editor's quick-controls panel,
// registered as the sub-controller "quickControls". For each of the eight
// quick controls of the current program (i = 1..8, q = i - 1) it serves
//   "param<i>"     (100 + q) a proxy onto the quick value that moves the
//                  target (VsUserParamValue, VsCurveParamProxy or
//                  VsModControllerValue), onto nothing when unbound;
//   "paramType<i>" (108 + q) on: switch mode, off: continuous;
//   "select<i>"    (116 + q) the bound parameter, a menu value over the
//                  shared parameter menu (10000: "Not assigned");
//   "target<i>"    (124 + q) the display name;
//   "edit<i>"      (132 + q) opens the parameter edit dialog;
// and "bypassFX" (141, the insert effects of the program on or off),
// "setDefault" (142) and the sub-controller "presets" (whole quick-control
// sets, category "QuickControls").
//
// Quick-control target ids: 0..237 channel parameters, 238..256 zone
// parameters, 355..402 effect parameter p of insert slot s (355 + 12 s + p),
// 404..407 the send levels, 408..411 the effect switches, 413..416 the MIDI
// controller assignments of the first zone; -1 unbound. The effect targets
// are values of the editor's "programFx" page.
//
// Presets come from user-writable files: an entry whose object is not a
// quick-control set is refused and changes nothing.
//
// Class name "VsQuickControlsEditor"; made by class name and attached to
// the main editor, or made with its editor. Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/base/ivsquickcontrols.h"
#include "editor/base/vseditorcontroller.h"
#include "product/presets/presettarget.h"

class CPresetController;
class UMenu;
class UValueProxy;
class VsEffectsController;
class VsParamInformer;
class VsQuickMenuValue;
class VstSamplerPatch;

class VsQuickControlsEditor : public VsEditorController, public IPresetTarget, public IVsQuickControls
{
    CM_DECLARE_CLASS(VsQuickControlsEditor, VsEditorController)
public:
    static constexpr int32_t kCount = 8;
    static constexpr int32_t kParamTag = 100;
    static constexpr int32_t kTypeTag = 108;
    static constexpr int32_t kSelectTag = 116;
    static constexpr int32_t kNameTag = 124;
    static constexpr int32_t kEditTag = 132;
    static constexpr int32_t kBypassTag = 141;
    static constexpr int32_t kDefaultTag = 142;
    static constexpr int32_t kNotAssigned = 10000;

    // Not attached: the values, no editor (attachEditor completes it).
    VsQuickControlsEditor();
    explicit VsQuickControlsEditor(VstSamplerEditor* editor);
    // The values as the container copies them; not attached.
    VsQuickControlsEditor(const VsQuickControlsEditor& other);
    VsQuickControlsEditor& operator=(const VsQuickControlsEditor&) = delete;
    ~VsQuickControlsEditor() override;

    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;

    // --- CmObject and IController
    // The editor's codes 1000 and 1001, and the page's own values.
    void update(CmObject* subject, int32_t message) override;
    // "effectsChanged": the effect switches are read again.
    int32_t handleMessage(FMessage* message) override;
    // "presets": the preset list.
    IController* getSubController(const char* name) override;

    // --- IPresetTarget: apply and store whole quick-control sets.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // The effects page's value for an effect target (355..411), else null.
    UValue* getTargetValue(int32_t id) const override;
    // Every zone quick value of that zone parameter that is not being
    // edited announces a change and counts as changed.
    void zoneParameterChanged(int32_t id) override;
    // For a "select<i>" value: the effect items of its menu get the current
    // names of their parameters.
    void refreshMenuTitles(UValue* value);

    // The "param<i>" value of quick control q: its normalised value (0
    // without one), set, and whether its quick value reports a change.
    float getQuickNormalized(int32_t q) const;
    void setQuickNormalized(int32_t q, float value);
    bool hasQuickChanged(int32_t q) const;
    UValue* getQuickValue(int32_t q) const { return q >= 0 && q < kCount ? quickValues[q].get() : nullptr; }
    UValueProxy* getParamProxy(int32_t q) const { return q >= 0 && q < kCount ? paramProxies[q] : nullptr; }
    CPresetController* getPresetController() const { return presetController.get(); }

    // The name of a target id as the page shows it ("" when unknown).
    void getDisplayName(int32_t id, char* out, int32_t size) const;

    void rebuildRow(int32_t q);
    void rebuildAll();
    void refreshEffectSwitches(bool withEffectsPage);

private:
    void addValues();
    void setUp();
    VstSamplerPatch* getProgram() const;
    VsEffectsController* getEffectsPage() const;
    void select(int32_t q, int32_t id);
    void rename(int32_t q);
    void editParameter(int32_t q);
    void setMode(int32_t q, bool switchMode);
    void bypassEffects(bool on);
    void setDefaults();
    void releaseQuickValues();

    CmRef<CPresetController> presetController;
    VsEffectsController* effectsPage = nullptr;  // not owned
    CmRef<VsParamInformer> informer;
    CmRef<UValue> quickValues[kCount];
    UValueProxy* paramProxies[kCount] = {};  // held by the value container
    bool attached = false;
};
