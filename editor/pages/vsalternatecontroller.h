#pragma once
// VsAlternateController: the page ("alternate") on which the user builds the
// alternate step list of the current program: round-robin and key-switch
// steps, each with a name and a key. The list is the program's Alternate
// (VstSamplerPatch::getAlternate); the page adds, removes, moves, renames and
// re-keys steps, chooses the stepping mode, steps it as a note would
// ("test") and fills it from the program's key-switch zones
// ("addAutomatic").
//
// General values, tag and name: 0 "addAutomatic", 1 "add", 2 "remove"
// (command key: all steps), 3 "moveUp" and 4 "moveDown" (command key: to
// the top, to the bottom), the mode radios 5 "downMode" (mode 0), 6
// "upMode" (mode 1) and 7 "randomMode" (mode 2), 8 "minTime" (0..5000), the
// key values 9 "resetKey", 10 "stopKey", 11 "startKey" and 14 "modeKey", the
// flags 12 "enable", 13 "stop" and 15 "mode" (per-key stepping), and 16
// "test".
//
// The skin shows the steps in at most two "alternateSlots" views: scrolling
// columns of the template "alternate:slot", one per step. While a slot is
// built its values are asked for with "%d" in the name ("stepName%d"), which
// stands for the 1-based slot number; they are made on demand: "stepIndex"
// (the number as text), "stepSelect" (tag n + 999, true for the current
// step), "stepName" (n + 4999) and "stepKeyswitch" (n + 9999).
//
// The page follows the editor's update 1001 (program changed) and its idle
// pass (the "Idle" message, from the window that registers the page as an
// idle receiver), where the selection follows the steps that playing moves
// through. Steps are changed under the voice pool's edit gate, so a block
// never sees a half-changed list.
//
// Main thread only.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"

class Alternate;
class FMessage;
class FViewNode;
class UIDescription;
class UScrollView;
class UValue;
class UView;
class VstSampler;
class VstSamplerPatch;
class VstSamplerVoices;

class VsAlternateController : public VsEditorController
{
    CM_DECLARE_CLASS_COMMON(VsAlternateController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kAddAutomatic = 0,
        kAdd = 1,
        kRemove = 2,
        kMoveUp = 3,
        kMoveDown = 4,
        kDownMode = 5,
        kUpMode = 6,
        kRandomMode = 7,
        kMinTime = 8,
        kResetKey = 9,
        kStopKey = 10,
        kStartKey = 11,
        kEnable = 12,
        kStop = 13,
        kModeKey = 14,
        kPerKeyMode = 15,
        kTest = 16,
    };
    // Per-step tags: slot n (1-based) gets the offset + n.
    static constexpr int32_t kSelectTagOffset = 999;
    static constexpr int32_t kNameTagOffset = 4999;
    static constexpr int32_t kKeyswitchTagOffset = 9999;
    static constexpr int32_t kMaxSlotLists = 2;
    static constexpr int32_t kMaxMinTime = 5000;
    // The toolkit's command modifier bit.
    static constexpr int32_t kCommandModifier = 4;
    // Trigger condition type of a key switch (zone parameters 218..220).
    static constexpr int32_t kKeySwitchCondition = 122;
    static constexpr const char* kSlotListName = "alternateSlots";
    static constexpr const char* kSlotTemplate = "alternate:slot";
    static constexpr const char* kNothingToAddText =
        "Nothing to Add. Please check that you have folders with assigned 'KeySwitch' (MegaTrig).";

    // Registers with the editor (when given) for its update codes and makes
    // the general values.
    explicit VsAlternateController(VstSamplerEditor* editor = nullptr);
    ~VsAlternateController() override;
    VsAlternateController(const VsAlternateController&) = delete;
    VsAlternateController& operator=(const VsAlternateController&) = delete;
    // A page belongs to one editor and its views: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Update 1001 rebuilds; a slot list going away (2) is forgotten; value
    // edits act by tag.
    void update(CmObject* subject, int32_t message) override;
    // "Idle": the stop flag and the selection follow the alternate. 0.
    int32_t handleMessage(FMessage* message) override;

    // --- IController.
    // Outside a slot build: the general value of that name (null when none).
    // While slot n is built: the step value of the name with its "%d" read
    // as n, made when missing; null for another name.
    UValue* getValue(const char* name) override;
    IController* getSubController(const char*) override { return nullptr; }
    // "alternateSlots": a scrolling column of the steps over the element's
    // rectangle, at most kMaxSlotLists of them; null otherwise.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // Empties the columns and the step values, then builds one slot per step
    // into each column and scrolls to the current step.
    void rebuildSlots();
    // Enables the general values when there are steps ("addAutomatic" and
    // "add" always) and shows the alternate's settings and steps.
    void refreshValues(Alternate* alternate);
    // Appends a step for each new key-switch key of the zones in patch's
    // folders (depth first; the patch's own zones do not count); a key that
    // a step has already selects that step. True when any key-switch zone
    // was found.
    bool scanKeySwitchZones(VstSamplerPatch* patch, Alternate* alternate);

    int32_t getCurrentStep() const { return currentStep; }
    UScrollView* getSlotList(int32_t index) const;
    UValueContainer& getStepValues() { return stepValues; }

private:
    VstSamplerPatch* getCurrentPatch() const;
    Alternate* getAlternate(bool create) const;
    void valueEdited(UValue* value);
    void addStep();
    void addFromKeySwitchZones();
    void editList(int32_t tag, Alternate* alternate);
    void editSetting(int32_t tag, int32_t value, Alternate* alternate);
    void editStep(UValue* value, int32_t tag, Alternate* alternate);
    void scanFolder(VstSamplerPatch* folder, Alternate* alternate, bool& found);
    // Slot n's value named by pattern, made when missing.
    UValue* slotValue(const char* pattern, int32_t slot);
    void forgetSlotList(CmObject* subject);

    UValueContainer stepValues;
    UScrollView* slotLists[kMaxSlotLists] = {};
    int32_t buildingSlot = 0;
    int32_t currentStep = 0;
};
