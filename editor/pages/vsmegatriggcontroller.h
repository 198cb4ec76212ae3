#pragma once
// VsMegatriggController: the full editor's megatrigger page ("megatrigg").
// It shows the trigger rules of the zone being edited: three conditions
// (a controller or key test with a minimum and a maximum), four play-if
// rules, three operators between the rules and one of five bracketings, and
// writes every edit back at once through the sampler's edit-zone setter
// (which holds the engine's edit gate). "megaFormula" shows the rule as
// text. The rules are stored and applied as presets of the preset table's
// "Megatrigg" row through the "presets" sub-controller.
//
// Values (tag, name): 0..2 "condition1".."condition3" (source code: 0..120
// a MIDI controller, 121 key range, 122 key switch, 123 second strike), 3..5
// "minCond1".."minCond3", 6..8 "maxCond1".."maxCond3" (key values: note
// names for the key sources, numbers otherwise), 9 "playif1" (play-if code
// minus 1), 10..12 "playif2".."playif4" (0 off, 1 note on, 2 note off, 3
// pedal on, 4 pedal off, 5..7 condition 1..3), 13..15 "bool1".."bool3" (0
// "AND", 1 "OR", 2 "AND NOT"), 16 "megaFormula", 17 "logic" (bracketing
// form + 124). The menu values hold their items' ids.
//
// Zone parameters: sources 218..220, minima 212..214, maxima 215..217,
// play-ifs 221..224, operators 225, 226, 230, bracketing 255, each the
// integer over its range as a normalised value.
//
// Class name "VsMegatriggController", a kind of "VsEditorController". Main
// thread only.

#include <cstdint>
#include <string>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "engine/zones/zoneparametertable.h"
#include "product/presets/presettarget.h"

class CPresetController;
class FMessage;
class VsKeyValue;
class VsMegatriggPreset;

class VsMegatriggController : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS_COMMON(VsMegatriggController, VsEditorController)
public:
    enum Tag : int32_t
    {
        kFirstCondition = 0,
        kFirstMinimum = 3,
        kFirstMaximum = 6,
        kFirstPlayIf = 9,
        kFirstBool = 13,
        kFormula = 16,
        kLogic = 17,
    };
    static constexpr int32_t kConditionCount = 3;
    static constexpr int32_t kPlayIfCount = 4;
    static constexpr int32_t kBoolCount = 3;
    // Condition sources past the MIDI controllers.
    static constexpr int32_t kLastControllerSource = 120;
    static constexpr int32_t kKeyRangeSource = 121;
    static constexpr int32_t kKeySwitchSource = 122;
    static constexpr int32_t kSecondStrikeSource = 123;
    static constexpr int32_t kFirstLogicId = 124;
    static constexpr int32_t kLastLogicId = 128;
    // The preset table's row of these presets, and the id the list hands
    // back with each action.
    static constexpr int32_t kPresetRow = 3;
    static constexpr int32_t kPresetCategoryId = 0;
    // The toolkit's option modifier bit: the other bound follows a drag.
    static constexpr int32_t kOptionModifier = 2;

    // Zone parameter ids.
    static constexpr int32_t kFirstMinimumParameter = zoneparam::kFirstTriggerLow;
    static constexpr int32_t kFirstMaximumParameter = zoneparam::kFirstTriggerHigh;
    static constexpr int32_t kFirstSourceParameter = zoneparam::kFirstTriggerController;
    static constexpr int32_t kFirstPlayIfParameter = zoneparam::kFirstTriggerCondition;
    static constexpr int32_t kBoolParameters[kBoolCount] = {zoneparam::kTriggerBoolA, zoneparam::kTriggerBoolB,
                                                            zoneparam::kTriggerBoolC};
    static constexpr int32_t kLogicParameter = zoneparam::kTriggerLogic;

    // Registers with the editor (when given), makes the preset controller,
    // the menus and the values; the first update 1000 fills them.
    explicit VsMegatriggController(VstSamplerEditor* editor = nullptr);
    ~VsMegatriggController() override;
    // The base copy; the copy watches the same editor and has a preset
    // controller of its own (the controller stores into its target).
    VsMegatriggController(const VsMegatriggController& other);
    VsMegatriggController& operator=(const VsMegatriggController&) = delete;
    CmObject* clone() const override { return new VsMegatriggController(*this); }

    // 1000 reloads and clears the preset selection; value edits by tag.
    void update(CmObject* subject, int32_t message) override;
    // "BeginEdit" and "EndEdit" (with a "Value") bracket the plug-in's
    // parameter 0: 1 with or without it; else the base's answer.
    int32_t handleMessage(FMessage* message) override;
    // "presets": the preset list controller.
    IController* getSubController(const char* name) override;

    // --- IPresetTarget: apply (0) writes the preset into the zone and
    // reloads, store (1) gives the entry a new preset of the zone. False
    // without an edited zone.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // Every value from the edited zone (zeros without one), without running
    // update.
    void reload();
    // "megaFormula" from the play-if, operator and logic values.
    void updateFormula();

    // The readable rule of bracketing form (0..4) with the operand texts
    // a..d, the operator texts ops and which of b, c, d take part. Empty
    // for a form outside 0..4.
    static std::string formatFormula(int32_t form, const std::string operands[4], const std::string ops[3],
                                     const bool present[3]);

    CPresetController* getPresetController() const { return presetController.get(); }

private:
    float readZone(int32_t id) const;
    int32_t readZone(int32_t id, int32_t maximum) const;
    void writeZone(int32_t id, float value) const;
    void writeZone(int32_t id, int32_t value, int32_t maximum) const { writeZone(id, normalized(value, maximum)); }
    static float normalized(int32_t value, int32_t maximum);
    VsKeyValue* keyValue(int32_t tag) const;
    // Note names for the key sources, numbers otherwise; both bounds redraw.
    void showBoundsOf(int32_t condition, int32_t source);
    void valueEdited(UValue* value);
    void boundEdited(int32_t tag, int32_t value);
    void keySwitchRefresh() const;
    void buildValues();
    void applyPreset(const VsMegatriggPreset& preset) const;
    void storePreset(VsMegatriggPreset& preset) const;

    CmRef<CPresetController> presetController;
};
