#pragma once
// VsModulationController: the modulation matrix page ("modulation"). Each
// zone has twelve rows; a row takes a source, scales it by an amount source
// and adds the result to a destination. Twelve amount slots let rows feed
// each other: destinations 6..17 write slots 1..12, sources 22..33 read
// them. The page serves the rows of the zone selected for editing, writes
// every row edit into the current program's edited zones at once
// (VstSampler::setEditSampleParameter), shows the adjustments of one source
// through its adjust page (sub-controller "adjust") and stores and applies
// the whole matrix as presets of the pool's "Modulation" category
// (sub-controller "presets").
//
// Row values (n = 1..12, tag): "Index%d" (0, the number as text),
// "Source%d" (99 + n) and "Amount%d" (123 + n) over the source menu and
// "Destination%d" (147 + n) over the destination menu, all by command id;
// "Source Value%d" (159 + n) and "Amount Value%d" (171 + n), aliases of
// the amount slot's value when the (amount) source names one; the buttons
// "editSource%d" (111 + n) and "editAmount%d" (135 + n) show that source's
// adjustments. Page values: "adjustTitle" (184), "modWheelUsed" (219) and
// "pitchWheelUsed" (220). While a row is built from "modulation:slot" the
// first "%d" of an asked name stands for the row number.
//
// Views: "modulationSlots" (the twelve rows in a scroll view),
// "modulationAdjust" (the adjust area, refilled from "modulation:*View"
// templates for the shown source) and "modulationFullView".
//
// Applying a preset replaces the rows, the controller and source settings
// and the thirteen curves. With shift it adds to the zone instead: amount
// slots the zone uses are remapped to free ones, settings of sources the
// zone already uses stay, and the preset's rows go into the zone's empty
// rows. When that cannot be done without overwriting amount slots or
// dropping rows the user is asked first, and "Cancel" leaves the zone as it
// was.
//
// Main thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "product/presets/presettarget.h"

class CPresetController;
class FViewNode;
class UIDescription;
class UMenu;
class UScrollView;
class UValue;
class UView;
class VsModAdjustController;
class VsModulationPreset;
class VstSample;
class VstSampler;

class VsModulationController : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS_COMMON(VsModulationController, VsEditorController)
public:
    static constexpr int32_t kRowCount = 12;
    static constexpr int32_t kAmountSlotCount = 12;
    static constexpr int32_t kMaxSource = 34;
    static constexpr int32_t kMaxDestination = 21;
    static constexpr int32_t kFirstAmountSource = 22;
    static constexpr int32_t kFirstAmountDestination = 6;
    static constexpr int32_t kPitchDestination = 5;
    // Tag of row n (1..12) = offset + n.
    static constexpr int32_t kSourceTag = 99;
    static constexpr int32_t kEditSourceTag = 111;
    static constexpr int32_t kAmountTag = 123;
    static constexpr int32_t kEditAmountTag = 135;
    static constexpr int32_t kDestinationTag = 147;
    static constexpr int32_t kSourceValueTag = 159;
    static constexpr int32_t kAmountValueTag = 171;
    static constexpr int32_t kAdjustTitleTag = 184;
    static constexpr int32_t kModWheelUsedTag = 219;
    static constexpr int32_t kPitchWheelUsedTag = 220;
    // The pool's category of the page's presets.
    static constexpr int32_t kPresetCategory = 1;
    // The toolkit's shift modifier bit.
    static constexpr int32_t kShiftModifier = 1;
    static constexpr const char* kSlotOverflowText =
        "Not enough free Amount slots! Incremental load would overwrite some of your Amount Settings. Dou you want "
        "to continue?";

    explicit VsModulationController(VstSamplerEditor* editor = nullptr);
    ~VsModulationController() override;
    // The base copy, the two menus (shared), the views and the shown
    // adjust source (the copy watches the views too, and the editor); a
    // preset controller of its own and a copy of the adjust page.
    VsModulationController(const VsModulationController& other);
    VsModulationController& operator=(const VsModulationController&) = delete;
    CmObject* clone() const override { return new VsModulationController(*this); }
    UMenu* getSourceMenu() const { return sourceMenu.get(); }
    UMenu* getDestinationMenu() const { return destinationMenu.get(); }

    void update(CmObject* subject, int32_t message) override;

    // --- IController.
    UValue* getValue(const char* name) override;
    // "presets" and "adjust".
    IController* getSubController(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;

    // --- IPresetTarget: apply (shift: add to the zone) and store.
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // The rows, the adjust area and the wheel flags from the zone.
    void reloadRows();
    // Shows the adjustments of source in the adjust area (forced: even when
    // it shows that source already).
    void showAdjust(int32_t source, bool forced);

    int32_t getAdjustSource() const { return adjustSource; }
    VsModAdjustController* getAdjustController() const { return adjustController.get(); }
    CPresetController* getPresetController() const { return presetController.get(); }
    UScrollView* getSlotsView() const { return slotsView; }
    UView* getAdjustView() const { return adjustView; }

private:
    VstSample* getZone() const;
    void linkRow(int32_t row);
    void enableRow(int32_t row);
    void updateWheelFlags();
    // Some row with a destination other than 0 names source as its source
    // or amount source (any row when withDestination is off).
    bool usesSource(int32_t source, bool withDestination) const;
    UView* createAdjustView(int32_t source);
    UView* buildSlots();
    UValue* rowValue(int32_t tagOffset, int32_t row) const;
    void writeRow(int32_t row, int32_t source, float sourceValue, int32_t amountSource, float amountValue,
                  int32_t destination);
    bool storePreset(PresetEntry* entry);
    bool applyPreset(const VsModulationPreset& preset, bool incremental);
    // The slot map of an incremental load; false when the user cancels.
    bool mapAmountSlots(const VsModulationPreset& preset, int32_t map[kAmountSlotCount]);
    void applySettings(const VsModulationPreset& preset, bool incremental);
    void applyCurves(const VsModulationPreset& preset, bool incremental);
    void addPresetRows(const VsModulationPreset& preset, const int32_t map[kAmountSlotCount]);
    void forgetViews();

    CmRef<CPresetController> presetController;
    CmRef<VsModAdjustController> adjustController;
    CmRef<UMenu> sourceMenu;
    CmRef<UMenu> destinationMenu;
    UScrollView* slotsView = nullptr;
    UView* adjustView = nullptr;
    int32_t adjustSource = -1;
    int32_t buildingSlot = 0;
};
