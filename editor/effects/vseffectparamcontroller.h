#pragma once
// VsEffectParamController: serves the parameters of one effect to the skin.
// For parameter i it registers "paramValue<i+1>" (or the parameter's own name
// when made with names; a VsEffectValue, tag 100 + i, whose default is the
// value at creation) and "paramName<i+1>" (the name, tag 0). An edit of a
// parameter value goes straight to the effect; an edit of the second one
// re-announces the third, so a control that shows its text redraws it.
//
// It attaches itself to the effect as its editor page (the effect reports
// applied presets, and the values follow) and owns a preset list controller
// over this effect type's presets (sub-controller "presets"). Storing or
// deleting a preset posts "presetChanged" to the owner, the effect slots
// page, which then refills the shared preset menus.
//
// The skin asks it for "paramContainer" (the template
// "effectParameterViewInner", wrapped in a vertical scroll view when taller
// than its place) and for "hasParam<n>" (the effect has at least n
// parameters).
//
// Without an effect it serves nothing. Class name "VsEffectParamController",
// a kind of "CmObject". Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "effects/base/ivseffecteditor.h"
#include "product/presets/presettarget.h"

class CPresetController;
class PresetTable;
class VsEffect;
class VsEffectRegistry;

class VsEffectParamController : public CmObject,
                                public CountedValueContainer,
                                public IVsEffectEditor,
                                public IPresetTarget
{
    CM_DECLARE_CLASS(VsEffectParamController, CmObject)
public:
    static constexpr int32_t kFirstParamTag = 100;
    static constexpr int32_t kMaxParams = 32;
    static constexpr int32_t kFullScale = 32767;

    // effect: referenced while the controller lives (may be null); owner:
    // the receiver of "presetChanged" (not owned, may be null). The presets
    // are the entries of the registry's preset category in table.
    VsEffectParamController(VsEffect* effect = nullptr, CmObject* owner = nullptr, bool useNames = false);
    VsEffectParamController(VsEffect* effect, CmObject* owner, bool useNames, PresetTable& table,
                            const VsEffectRegistry& registry);
    // The values, the effect (one more reference) and the owner; a preset
    // controller of its own over the same presets.
    VsEffectParamController(const VsEffectParamController& other);
    VsEffectParamController& operator=(const VsEffectParamController&) = delete;
    ~VsEffectParamController() override;

    VsEffect* getEffect() const { return effect.get(); }
    CPresetController* getPresetController() const { return presetController.get(); }

    // --- CmObject: edits of the parameter values.
    void update(CmObject* subject, int32_t message) override;

    // --- IController
    using CmObject::release;
    void retain() override { incrementRefCount(); }
    CmObject* getObject() override { return this; }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }
    UView* createView(FViewNode* node, UIDescription* description) override;
    bool checkCondition(const char* name) override;
    IController* getSubController(const char* name) override;

    // --- IVsEffectEditor: kPresetApplied re-reads every value.
    void onEffectChanged(VsEffect* changed, int32_t code) override;

    // --- IPresetTarget: apply, store, entry about to go.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

protected:
    void releaseController() override { decrementRefCount(); }

private:
    void attach(bool useNames);
    void makePresetController();
    void readValuesFromEffect();
    void setDefaultsFromEffect();
    int32_t parameterCount() const;

    CmRef<VsEffect> effect;
    CmObject* owner;
    CmRef<CPresetController> presetController;
    PresetTable& table;
    const VsEffectRegistry& registry;
};
