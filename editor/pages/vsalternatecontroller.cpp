/*
 * Keeps three things in step: the program's Alternate, the general and per-step values, and the
 * slot columns built on those values. A value edit reaches valueEdited through update and changes
 * the Alternate while a ZoneEditGuard is held; where steps are involved, currentStep is then taken
 * back from the Alternate. Edits that change the number or order of steps also rebuild the slots
 * and refresh the values. buildingSlot steers getValue: 0 means the general values, n the values
 * of slot n. The Idle pass goes the other way and copies the stop flag and the current step from
 * the Alternate to the values.
 */
#include "editor/pages/vsalternatecontroller.h"

#include <algorithm>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/values/vskeyvalue.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/alerts/ualert.h"
#include "gui/containers/urowcolumn.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "plugin/util/numericroutines.h"

CM_DEFINE_CLASS_RECORD(
    VsAlternateController, VsEditorController, []() -> CmObject* { return new VsAlternateController; }, 0)

namespace
{

// The last tags of the per-step ranges that the page answers.
constexpr int32_t kLastSelectTag = 4998;
// Name edits are answered for slots 1 to 999, since 5998 - 4999 = 999.
constexpr int32_t kLastNameTag = 5998;
constexpr int32_t kLastKeyswitchTag = 14998;

// Zone parameters of the three trigger conditions: type (0..123) and low
// value (a key, 0..127).
constexpr uint32_t kConditionTypeParameter = zoneparam::kFirstTriggerController;
// Both parameters start a run: condition k is read at each of them plus k.
constexpr uint32_t kConditionValueParameter = zoneparam::kFirstTriggerLow;
constexpr int32_t kMaxConditionType = 123;

// The first folder below patch marked selected, depth first.
VstSamplerPatch* firstSelectedAlternateFolder(const VstSamplerPatch* patch)
{
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
    {
        VstSamplerPatch* child = patch->getChild(i);
        if (!child)
            continue;
        // A folder is tested before its children, so a selected folder wins over one inside it,
        // while a selection deep in the first child wins over a selected second child.
        if (child->isFolderSelected())
            return child;
        if (VstSamplerPatch* found = firstSelectedAlternateFolder(child))
            return found;
    }
    return nullptr;
}

// The key of the zone's first key-switch condition; false without one.
bool alternateKeySwitchKey(const VstSample* zone, int32_t& key)
{
    if (!zone)
        return false;
    // The conditions are read in order and the first key switch wins. key is written only on that
    // path, so it keeps the caller's value when the result is false.
    for (uint32_t k = 0; k < uint32_t(VstSampleParameters::kConditionCount); ++k)
    {
        const int32_t type = normalizedToRange(zone->getParameter(kConditionTypeParameter + k), 0, kMaxConditionType);
        if (type != VsAlternateController::kKeySwitchCondition)
            continue;
        key = normalizedToRange(zone->getParameter(kConditionValueParameter + k), 0, 127);
        return true;
    }
    return false;
}

int32_t alternatePageModifiers()
{
    UController* controller = UController::get();
    return controller ? controller->getKeyModifiers() : 0;
}

}  // namespace

// The page listens to each general value, so an edit comes back to update as UValue::kChanged and
// is told apart by its tag.
VsAlternateController::VsAlternateController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    if (editor)
        editor->addDependent(this);
    addBoolValue(this, kAddAutomatic, "addAutomatic");
    addBoolValue(this, kAdd, "add");
    addBoolValue(this, kRemove, "remove");
    addBoolValue(this, kMoveUp, "moveUp");
    addBoolValue(this, kMoveDown, "moveDown");
    addBoolValue(this, kRandomMode, "randomMode");
    addBoolValue(this, kUpMode, "upMode");
    addBoolValue(this, kDownMode, "downMode");
    addIntValue(0, kMaxMinTime, this, kMinTime, "minTime");
    addValue(new VsKeyValue(0), this, kResetKey, "resetKey");
    addValue(new VsKeyValue(0), this, kStopKey, "stopKey");
    addValue(new VsKeyValue(0), this, kStartKey, "startKey");
    addValue(new VsKeyValue(0), this, kModeKey, "modeKey");
    addBoolValue(this, kStop, "stop");
    addBoolValue(this, kEnable, "enable");
    addBoolValue(this, kPerKeyMode, "mode");
    addBoolValue(this, kTest, "test");
}

VsAlternateController::~VsAlternateController()
{
    // The lists are borrowed: a list that outlives the page must not notify it, so the
    // registration is taken back but nothing is deleted.
    for (UScrollView*& list : slotLists)
    {
        if (list)
            list->removeDependent(this);
        list = nullptr;
    }
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    // The step values have this page as their listener, so they go while it is still whole.
    stepValues.removeAll();
}

UScrollView* VsAlternateController::getSlotList(int32_t index) const
{
    return index >= 0 && index < kMaxSlotLists ? slotLists[index] : nullptr;
}

VstSamplerPatch* VsAlternateController::getCurrentPatch() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getCurrentPatch() : nullptr;
}

// Null without a current program. The creating path holds the gate only until it returns, so
// callers open their own for the edits that follow.
Alternate* VsAlternateController::getAlternate(bool create) const
{
    VstSamplerPatch* patch = getCurrentPatch();
    if (!patch)
        return nullptr;
    if (!create)
        return patch->getAlternate(false);
    // A new alternate appears where the block's note dispatch looks for it.
    ZoneEditGuard gate(getVoices());
    return patch->getAlternate(true);
}

// ----- values ---------------------------------------------------------------------------

UValue* VsAlternateController::getValue(const char* name)
{
    if (!name)
        return nullptr;
    if (buildingSlot == 0)
        return VsEditorController::getValue(name);
    const std::string number = std::to_string(buildingSlot);
    std::string slotName(name);
    const size_t at = slotName.find("%d");
    // In slot 12, "stepName%d" becomes "stepName12".
    if (at != std::string::npos)
        slotName.replace(at, 2, number);
    // Both slot lists ask for the same names, so the second column gets the value made for the
    // first and the two agree.
    if (UValue* existing = cmCast<UValue>(stepValues.findValue(slotName.c_str())))
        return existing;
    const char* text = slotName.c_str();
    if (slotName.find("stepIndex") != std::string::npos)
    {
        // The number is for display: it has no listener and tag 0, so no edit comes back from it
        // and the tag range tested in handleMessage passes it by.
        UValue* index = stepValues.addStringValue(nullptr, 0, text);
        if (UStringValue* indexText = cmCast<UStringValue>(index))
            indexText->setString(number.c_str());
        return index;
    }
    // Slot 3 gets tag 3 + 999 = 1002, which editStep turns back into step 1002 - 999 - 1 = 2.
    if (slotName.find("stepSelect") != std::string::npos)
        return stepValues.addBoolValue(this, buildingSlot + kSelectTagOffset, text);
    if (slotName.find("stepName") != std::string::npos)
        return stepValues.addStringValue(this, buildingSlot + kNameTagOffset, text);
    if (slotName.find("stepKeyswitch") != std::string::npos)
        return stepValues.addValue(new VsKeyValue(0), this, buildingSlot + kKeyswitchTagOffset, text);
    return nullptr;
}

// Borrows getValue's slot mode for one lookup and puts the previous buildingSlot back, so that
// after a lookup outside a build the general names are reachable again.
UValue* VsAlternateController::slotValue(const char* pattern, int32_t slot)
{
    const int32_t building = buildingSlot;
    buildingSlot = slot;
    UValue* value = getValue(pattern);
    buildingSlot = building;
    return value;
}

void VsAlternateController::refreshValues(Alternate* alternate)
{
    // Without steps everything is disabled first, then the two add commands are enabled again, as
    // they are the way to a first step. The order of these calls matters.
    enableAll(alternate && alternate->getStepCount() > 0);
    enableValueByTag(kAddAutomatic, true);
    enableValueByTag(kAdd, true);
    if (!alternate)
        return;
    const int32_t mode = alternate->getMode();
    setValueByTag(kUpMode, mode == Alternate::kBackward ? 1 : 0);
    setValueByTag(kDownMode, mode == Alternate::kForward ? 1 : 0);
    setValueByTag(kRandomMode, mode == Alternate::kRandom ? 1 : 0);
    setValueByTag(kMinTime, alternate->minTime);
    setValueByTag(kResetKey, alternate->resetKey);
    setValueByTag(kStopKey, alternate->stopKey);
    setValueByTag(kStartKey, alternate->startKey);
    setValueByTag(kModeKey, alternate->modeKey);
    setValueByTag(kEnable, alternate->enabled ? 1 : 0);
    setValueByTag(kStop, alternate->stopped ? 1 : 0);
    setValueByTag(kPerKeyMode, alternate->isPerKey() ? 1 : 0);
    int32_t index = 0;
    for (const AlternateStep* step = alternate->getStep(0); step; step = step->next, ++index)
    {
        if (UStringValue* name = cmCast<UStringValue>(slotValue("stepName%d", index + 1)))
            name->setString(step->name ? step->name : "");
        if (UValue* key = slotValue("stepKeyswitch%d", index + 1))
            key->setValue(step->keySwitch);
        if (UValue* select = slotValue("stepSelect%d", index + 1))
            select->setValue(index == currentStep ? 1 : 0);
    }
}

// ----- slot lists -----------------------------------------------------------------------

UView* VsAlternateController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node || !CmObject::isSameName(kSlotListName, node->getName()))
        return nullptr;
    // A null entry is a free place; once both are taken, a further element gets no view from this
    // page.
    UScrollView** slot = std::find(std::begin(slotLists), std::end(slotLists), nullptr);
    if (slot == std::end(slotLists))
        return nullptr;
    const URect rect = node->getRect();
    URowColumn* column = new URowColumn(FTypes::Rect(rect.right - rect.left, rect.bottom - rect.top), 0);
    UScrollView* list = new UScrollView(rect, UScrollView::kAutoVerticalBar, column, 0);
    list->setClientBackground(UBrush::UBrushNamed(UColor::kBlack));
    // Needed for kDestroyed, on which forgetSlotList clears the entry; without it slotLists would
    // keep pointing at a dead view.
    list->addDependent(this);
    *slot = list;
    // Fills every column, not just the new one, because rebuildSlots also discards the step values
    // that an existing column was built on.
    rebuildSlots();
    refreshValues(getAlternate(false));
    return list;
}

void VsAlternateController::rebuildSlots()
{
    for (UScrollView* list : slotLists)
        if (list && list->getTargetView())
            list->getTargetView()->removeAll();
    stepValues.removeAll();

    Alternate* alternate = getAlternate(false);
    UIWizard* wizard = UIWizard::getInstance();
    UView* lastBuilt = nullptr;
    const int32_t count = alternate ? alternate->getStepCount() : 0;
    for (int32_t n = 1; n <= count; ++n)
    {
        // Building the template calls back into getValue on this page, which reads buildingSlot to
        // pick the slot's values.
        buildingSlot = n;
        for (UScrollView* list : slotLists)
        {
            UView* column = list ? list->getTargetView() : nullptr;
            if (!column)
                continue;
            if (UView* built = wizard->createViewByName(kSlotTemplate, this, nullptr))
            {
                column->addChild(built);
                lastBuilt = built;
            }
        }
    }
    // Back to 0, or getValue would go on treating general names as step names.
    buildingSlot = 0;

    // The columns fit their slots before the lists scroll, so that the
    // position of the current step is within the new range.
    for (UScrollView* list : slotLists)
    {
        if (!list || !list->getTargetView())
            continue;
        list->getTargetView()->sizeToFit(0, 0);
        list->updateRanges();
        // The slots come from one template, so the height of the last one stands for all: step 3
        // at a height of 20 scrolls to 60. A negative currentStep counts as 0.
        if (lastBuilt)
            list->setVerticalPosition(std::max(0, currentStep) * lastBuilt->getHeight());
    }
}

void VsAlternateController::forgetSlotList(CmObject* subject)
{
    bool forgotten = false;
    for (UScrollView*& list : slotLists)
    {
        if (!list || static_cast<CmObject*>(list) != subject)
            continue;
        list->removeDependent(this);
        list = nullptr;
        forgotten = true;
    }
    // The values stay while one list is left, as its slots still use them.
    if (forgotten && !slotLists[0] && !slotLists[1])
        stepValues.removeAll();
}

// ----- notifications --------------------------------------------------------------------

void VsAlternateController::update(CmObject* subject, int32_t message)
{
    if (message == IVsEditor::kCurrentProgramChanged)
    {
        rebuildSlots();
        refreshValues(getAlternate(false));
        return;
    }
    if (message == UView::kDestroyed)
    {
        forgetSlotList(subject);
        return;
    }
    if (message == UValue::kChanged)
        if (UValue* value = cmCast<UValue>(subject))
            valueEdited(value);
}

int32_t VsAlternateController::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle") || (!slotLists[0] && !slotLists[1]))
        return 0;
    Alternate* alternate = getAlternate(false);
    if (!alternate)
        return 0;
    // Plain reads of what the note dispatch moves; a stale step shows for
    // one idle pass at most.
    setValueByTag(kStop, alternate->stopped ? 1 : 0);
    currentStep = alternate->getCurrentStep();
    // Sets the select flags in place instead of rebuilding the slots; the step names and keys are
    // left as they are.
    for (int32_t i = 0; i < stepValues.getCount(); ++i)
    {
        UValue* value = stepValues.getValueAt(i);
        const int32_t tag = value ? value->getTag() : 0;
        if (tag > kSelectTagOffset && tag <= kLastSelectTag)
            value->setValue(tag - kSelectTagOffset - 1 == currentStep ? 1 : 0);
    }
    return 0;
}

void VsAlternateController::valueEdited(UValue* value)
{
    const int32_t tag = value->getTag();
    const int32_t pressed = value->getValue();
    Alternate* alternate = getAlternate(false);
    switch (tag)
    {
        case kAddAutomatic:
            // The buttons act on the press; a value of 0 does nothing.
            if (pressed > 0)
                addFromKeySwitchZones();
            return;
        case kAdd:
            if (pressed > 0)
                addStep();
            return;
        case kRemove:
        case kMoveUp:
        case kMoveDown:
            if (alternate && pressed > 0)
                editList(tag, alternate);
            return;
        case kDownMode:
        case kUpMode:
        case kRandomMode:
            if (alternate && pressed > 0)
            {
                {
                    ZoneEditGuard gate(getVoices());
                    // Tags 5, 6 and 7 give modes 0, 1 and 2, so these tags must stay consecutive
                    // and in the order of the modes.
                    alternate->setMode(tag - kDownMode);
                }
                refreshValues(alternate);
            }
            // A click on the lit radio brings its value to 0; this turns it on again, so a mode is
            // left only by choosing another.
            value->setValue(1);
            return;
        case kTest:
            if (alternate && pressed > 0)
            {
                {
                    ZoneEditGuard gate(getVoices());
                    alternate->advance(0);
                }
                // The select flags are not touched here; the next Idle pass moves them to the new
                // step.
                currentStep = alternate->getCurrentStep();
                value->setValue(0);
            }
            return;
        default:
            break;
    }
    // The mode radios and "test" have returned above, so this range holds just the tags 8 to 15
    // that editSetting knows, kModeKey at 14 included.
    if (tag >= kMinTime && tag <= kPerKeyMode)
    {
        if (alternate)
            editSetting(tag, pressed, alternate);
        return;
    }
    editStep(value, tag, alternate);
}

// ----- edits ----------------------------------------------------------------------------

void VsAlternateController::addStep()
{
    VstSamplerPatch* patch = getCurrentPatch();
    Alternate* alternate = getAlternate(true);
    if (!patch || !alternate)
        return;
    const int32_t count = alternate->getStepCount();
    const AlternateStep* last = alternate->getStep(count - 1);
    // Proposes the key above the last step's, or 0 for a first step: after a step on 24 comes 25.
    // A selected folder whose first zone has a key switch replaces the proposal with that key.
    int32_t key = last ? last->keySwitch + 1 : 0;
    std::string name;
    if (const VstSamplerPatch* folder = firstSelectedAlternateFolder(patch))
    {
        name = folder->getNameText();
        int32_t switchKey = 0;
        if (alternateKeySwitchKey(folder->getSample(0), switchKey))
            key = switchKey;
    }
    else
        name = "Default_" + std::to_string(count + 1);
    {
        ZoneEditGuard gate(getVoices());
        alternate->addStep(name.c_str(), int16_t(key));
    }
    // Taken back before the rebuild, because rebuildSlots scrolls to currentStep and refreshValues
    // marks it.
    currentStep = alternate->getCurrentStep();
    rebuildSlots();
    refreshValues(alternate);
}

void VsAlternateController::addFromKeySwitchZones()
{
    VstSamplerPatch* patch = getCurrentPatch();
    Alternate* alternate = getAlternate(true);
    if (!patch || !alternate)
        return;
    // False means that no key-switch zone exists at all; zones whose keys already have steps count
    // as found and raise no alert.
    if (!scanKeySwitchZones(patch, alternate))
    {
        UAlert::showNoteAlert(kNothingToAddText);
        return;
    }
    currentStep = alternate->getCurrentStep();
    // Goes through the value's notification so that valueEdited stores the flag in the alternate;
    // refreshValues below reads it back from there.
    setValueAndNotifyByTag(kEnable, 1);
    rebuildSlots();
    refreshValues(alternate);
}

// Holds the gate across the whole scan; scanFolder and its recursion rely on that and do not take
// it themselves.
bool VsAlternateController::scanKeySwitchZones(VstSamplerPatch* patch, Alternate* alternate)
{
    if (!patch || !alternate)
        return false;
    ZoneEditGuard gate(getVoices());
    bool found = false;
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        if (VstSamplerPatch* folder = patch->getChild(i))
            scanFolder(folder, alternate, found);
    return found;
}

void VsAlternateController::scanFolder(VstSamplerPatch* folder, Alternate* alternate, bool& found)
{
    // Kept per call, so each folder, nested ones included, names its own first new step.
    bool folderNamed = false;
    for (int32_t k = 0; k < folder->getSampleCount(); ++k)
    {
        const VstSample* zone = folder->getSample(k);
        int32_t key = 0;
        if (!alternateKeySwitchKey(zone, key))
            continue;
        found = true;
        if (alternate->selectStepByKey(key))
            continue;
        // With new keys 24 and 26 in a folder "Soft", the first step is named "Soft" and the
        // second after its own zone.
        alternate->addStep(folderNamed ? zone->name() : folder->getNameText(), int16_t(key));
        folderNamed = true;
    }
    for (int32_t i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i))
            scanFolder(child, alternate, found);
}

void VsAlternateController::editList(int32_t tag, Alternate* alternate)
{
    const bool command = (alternatePageModifiers() & kCommandModifier) != 0;
    const int32_t last = alternate->getStepCount() - 1;
    // With 4 steps last is 3, so moving step 3 down or step 0 up ends here, before the gate is
    // taken and without a rebuild.
    if ((tag == kMoveUp && currentStep <= 0) || (tag == kMoveDown && currentStep >= last))
        return;
    {
        ZoneEditGuard gate(getVoices());
        if (tag == kRemove && command)
            alternate->removeAllSteps();
        else if (tag == kRemove)
            alternate->removeStep(currentStep, true);
        else if (tag == kMoveUp)
            alternate->moveStep(currentStep, command ? 0 : currentStep - 1);
        else
            alternate->moveStep(currentStep, command ? last : currentStep + 1);
    }
    currentStep = alternate->getCurrentStep();
    rebuildSlots();
    refreshValues(alternate);
}

void VsAlternateController::editSetting(int32_t tag, int32_t value, Alternate* alternate)
{
    ZoneEditGuard gate(getVoices());
    switch (tag)
    {
        case kMinTime:
            alternate->minTime = value;
            break;
        case kResetKey:
            alternate->resetKey = int16_t(value);
            break;
        case kStopKey:
            alternate->stopKey = int16_t(value);
            break;
        case kStartKey:
            alternate->startKey = int16_t(value);
            break;
        case kModeKey:
            alternate->modeKey = int16_t(value);
            break;
        case kEnable:
            alternate->enabled = value != 0;
            break;
        case kStop:
            alternate->stopped = value != 0;
            break;
        case kPerKeyMode:
            alternate->setPerKey(value != 0);
            break;
        default:
            break;
    }
}

void VsAlternateController::editStep(UValue* value, int32_t tag, Alternate* alternate)
{
    int32_t step = -1;
    if (tag > kSelectTagOffset && tag <= kLastSelectTag)
    {
        // Switching a select flag off names no step, so refreshValues below turns the current
        // step's flag on again.
        if (value->getValue() >= 1)
            step = tag - kSelectTagOffset - 1;
    }
    else if (tag > kNameTagOffset && tag <= kLastNameTag)
    {
        step = tag - kNameTagOffset - 1;
        if (AlternateStep* named = alternate ? alternate->getStep(step) : nullptr)
        {
            // The text is copied out of the value before the gate is taken, so the gate covers
            // just the renaming.
            FString text;
            value->toString(text);
            ZoneEditGuard gate(getVoices());
            named->setName(text.text() ? text.text() : "");
        }
    }
    else if (tag > kKeyswitchTagOffset && tag <= kLastKeyswitchTag)
    {
        step = tag - kKeyswitchTagOffset - 1;
        if (AlternateStep* keyed = alternate ? alternate->getStep(step) : nullptr)
        {
            ZoneEditGuard gate(getVoices());
            keyed->keySwitch = int16_t(value->getValue());
        }
    }
    else
        return;
    // Editing a name or key makes that step current as well, just as its select flag does.
    if (alternate && step >= 0)
    {
        {
            ZoneEditGuard gate(getVoices());
            alternate->selectStep(step);
        }
        currentStep = alternate->getCurrentStep();
    }
    refreshValues(alternate);
}
