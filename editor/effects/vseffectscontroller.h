#pragma once
// VsEffectsController: the page behind one of the editor's three effect
// racks, each of four slots: kind 0 "insertFx" (the current program's insert
// rack), kind 1 "programFx" (the program's program-effect rack with four send
// levels and the output of slot 1) and kind 2 "sendFx" (the instrument's
// global send rack, one output per slot).
//
// Per slot i (1..4) it serves "fxSelect<i>" (the slot whose parameters are
// shown, tags 100..103), "fxActive<i>" (104..107), "fxName<i>" (108..111),
// "fxMenu<i>" (the choice of effect and preset over the shared effect menu,
// 112..115; 30000 = "No Effect"), "fxPreset<i>" (alias of the slot's preset
// menu value, 116..119) and "fxSlot<i>Param<p>" (aliases of the slot's
// parameter values, 128..175); "fxOutput<i>" (120..123) on the send page and
// "fxOutput1" plus "sendLevel1..4" (124..127) on the program-effect page.
//
// The effect menu is shared by every effect page of the process: "No Effect",
// a separator, then one sub-menu per registered effect (a separator between
// groups) with one item per preset, id (preset ordinal << 16) | registry
// index, or "(Default)" with the registry index. The preset menus are shared
// per effect name.
//
// Edits reach the racks at once; installing and removing an effect go
// through VsEffectSlots::setSlot, which waits for the audio side to leave the
// rack. The page follows the editor's update 1001 (program changed).
//
// Class name "VsEffectsController", a kind of "VsEditorController"; the main
// editor makes the three pages by class name and attaches them under their
// names. Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"

class PresetTable;
class UMenu;
class UView;
class VsEffect;
class VsEffectParamController;
class VsEffectRegistry;
class VsEffectSlots;

class VsEffectsController : public VsEditorController
{
    CM_DECLARE_CLASS(VsEffectsController, VsEditorController)
public:
    enum Kind : int32_t
    {
        kInsertFx = 0,
        kProgramFx = 1,
        kSendFx = 2,
    };
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kParamsPerSlot = 12;
    static constexpr int32_t kNoEffectId = 30000;
    static constexpr int32_t kSelectTag = 100;
    static constexpr int32_t kActiveTag = 104;
    static constexpr int32_t kNameTag = 108;
    static constexpr int32_t kMenuTag = 112;
    static constexpr int32_t kPresetTag = 116;
    static constexpr int32_t kOutputTag = 120;
    static constexpr int32_t kSendLevelTag = 124;
    static constexpr int32_t kSlotParamTag = 128;

    // A page not yet attached: no editor, no rack (the class-name creation;
    // attachEditor completes it).
    VsEffectsController();
    // The effects come from registry and their presets from table (both not
    // owned; the process-wide ones by default).
    VsEffectsController(VstSamplerEditor* editor, int32_t kind);
    VsEffectsController(VstSamplerEditor* editor, int32_t kind, const VsEffectRegistry& registry, PresetTable& table);
    VsEffectsController(const VsEffectsController& other);
    VsEffectsController& operator=(const VsEffectsController&) = delete;
    ~VsEffectsController() override;

    // The kind follows the name: "insertFx", "programFx" or "sendFx".
    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;

    int32_t getKind() const { return kind; }
    VsEffectSlots* getRack() const { return rack; }
    VsEffectParamController* getParamController(int32_t slot) const;
    UView* getParamView() const { return paramView; }
    // The process-wide effect menu; null while no effect page lives.
    static UMenu* getEffectMenu();
    // The shared preset menu of the effect name (made on first request);
    // null while no effect page lives.
    static UMenu* getPresetMenu(const char* effectName);

    // For the quick-controls page.
    UValue* getSlotParamValue(int32_t slot, int32_t parameter) const;
    UValue* getSendLevelValue(int32_t index) const;
    UValue* getActiveValue(int32_t index) const;
    void refreshActiveStates();
    // Removes every slot's effect and resets the values of the send levels
    // and outputs (the engine side of those is the caller's).
    void clearAllSlots();

    // --- CmObject and IController
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    bool checkCondition(const char* name) override;
    IController* getSubController(const char* name) override;

private:
    void addSlotValues();
    void setUp();
    void rebuild();
    void showSlot(int32_t slot);
    int32_t shownSlot() const;
    void refreshSlot(int32_t slot);
    // The slot's twelve parameter aliases onto the controller's values
    // (none for null or beyond its parameter count).
    void pointParamAliases(int32_t slot, VsEffectParamController* params);
    void setActive(int32_t slot, bool on);
    void chooseEffect(int32_t slot, int32_t id);
    void routeProgramToEffects();
    void setSendLevel(int32_t index, float level);
    void announceEffectsChange();
    int32_t registryIndexOf(const VsEffect* effect) const;

    int32_t kind = kInsertFx;
    VsEffectSlots* rack = nullptr;
    CmRef<VsEffectParamController> paramControllers[kSlotCount];
    UView* paramView = nullptr;
    // The effect whose parameters the area shows; only compared, never
    // used (its controller holds it while it is shown).
    const VsEffect* shownEffect = nullptr;
    const VsEffectRegistry& registry;
    PresetTable& table;
    bool attached = false;
};
