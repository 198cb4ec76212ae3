/*
 * Carries trigger settings between the edited zone, which holds them as normalised floats, and
 * menu and key values, which hold integers. A change of selected zone runs reload, which fills the
 * values from the zone and then rebuilds the formula text. An edit travels the other way: update
 * passes the value to valueEdited, which picks the zone parameter by tag range, writes it and
 * starts whatever refresh that parameter needs. Presets bypass the values: applying one writes the
 * zone first and then calls reload, and storing one reads the zone directly. The zone is thus the
 * reference, and the values are a view of it.
 */
#include "editor/pages/vsmegatriggcontroller.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/values/vskeyvalue.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "product/presets/vsmegatriggpreset.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/texts/ustringvalue.h"
#include "plugin/util/numericroutines.h"
#include "product/midicontrollers/midicontrollernames.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

// The factory makes a page with no editor, so nothing is registered and the getters and setters
// for the zone have to cope with a null sampler.
CM_DEFINE_CLASS_RECORD(
    VsMegatriggController, VsEditorController, []() -> CmObject* { return new VsMegatriggController; }, 0)

namespace
{

// Top of each parameter's integer range, with 0 as the bottom. Reading and writing a parameter
// must use the same maximum, or the integer does not survive the round trip: play-if code 5 is
// stored as 5/7 and comes back as 5 only when scaled by 7 again.
constexpr int32_t kMegatriggMaxSource = 123;
constexpr int32_t kMegatriggMaxKey = 127;
constexpr int32_t kMegatriggMaxPlayIf = 7;
constexpr int32_t kMegatriggMaxBool = 2;
constexpr int32_t kMegatriggMaxLogic = 4;

// The rule as text for each bracketing form (columns) and each set of
// present operands B, C, D (rows: 111, 110, 101, 100, 011, 010, 001, 000).
// A..D stand for the operand texts, 1..3 for the operator texts.
constexpr const char* kMegatriggFormulaPatterns[8][5] = {
    {"((A 1 B) 2 C) 3 D", "(A 1 (B 2 C)) 3 D", "A 1 ((B 2 C) 3 D)", "A 1 (B 2 (C 3 D))", "(A 1 B) 2 (C 3 D)"},
    {"(A 1 B) 2 C", "A 1 (B 2 C)", "A 1 (B 2 C)", "A 1 (B 2 C)", "(A 1 B) 2 C"},
    {"(A 1 B) 3 D", "(A 1 B) 3 D", "A 1 (B 3 D)", "A 1 (B 2 D)", "(A 1 B) 2 D"},
    {"(A 1 B)", "A 1 B", "A 1 B", "A 1 B", "(A 1 B)"},
    {"(A 2 C) 3 D", "(A 1 C) 3 D", "A 1 (C 3 D)", "A 1 (C 3 D)", "A 2 (C 3 D)"},
    {"A 2 C", "A 1 C", "A 1 C", "A 1 C", "A 2 C"},
    {"A 3 D", "(A) 3 D", "A 1 D", "A 1 D", "A 2 D"},
    {"A", "A", "A", "A", "A"},
};

// The first rule has no off entry, so its item ids 0..2 stand for the zone codes 1..3.
constexpr const char* kMegatriggFirstPlayIfItems[] = {"Note On", "Note Off", "Pedal On"};
// The order is the zone's code order: numbered from 1, "Note On" is 1 and "Condition 3" is 7,
// which equals kMegatriggMaxPlayIf.
constexpr const char* kMegatriggPlayIfItems[] = {"Note On",     "Note Off",    "Pedal On",   "Pedal Off",
                                                 "Condition 1", "Condition 2", "Condition 3"};
constexpr const char* kMegatriggBoolItems[] = {"AND", "OR", "AND NOT"};
// One item for each column of the formula patterns, in the same order. Reordering one table
// without the other makes the menu and the formula text disagree.
constexpr const char* kMegatriggLogicItems[] = {"((A %  B) %  C) % D", " (A % (B  %  C))% D", "  A %((B  %  C) % D)",
                                                "  A % (B  % (C  % D))", " (A %  B) % (C  % D)"};
constexpr const char* kMegatriggConditionNames[] = {"condition1", "condition2", "condition3"};
constexpr const char* kMegatriggMinimumNames[] = {"minCond1", "minCond2", "minCond3"};
constexpr const char* kMegatriggMaximumNames[] = {"maxCond1", "maxCond2", "maxCond3"};
constexpr const char* kMegatriggPlayIfNames[] = {"playif1", "playif2", "playif3", "playif4"};
constexpr const char* kMegatriggBoolNames[] = {"bool1", "bool2", "bool3"};

// Items numbered from first, in order.
template<size_t N>
void addMegatriggItems(UMenu& menu, const char* const (&titles)[N], int32_t first)
{
    // The template takes N from the array itself, so adding a title adds an item; the matching
    // maximum above must then grow too.
    for (size_t i = 0; i < N; ++i)
        menu.addCommandItem(titles[i], first + int32_t(i));
}

// The menu of condition sources: the three key sources, then every
// controller with its name and, when the controller map drives a target
// with it, that target's name.
CmRef<UMenu> makeMegatriggConditionMenu(VstSampler* sampler)
{
    // The item ids are the source codes stored in the zone, so the position of an item in the menu
    // has no effect on what is written.
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("condition"));
    menu->addCommandItem("Keyboard Range", VsMegatriggController::kKeyRangeSource);
    menu->addCommandItem("Key Switch", VsMegatriggController::kKeySwitchSource);
    menu->addCommandItem("Second Strike", VsMegatriggController::kSecondStrikeSource);
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    VsMidiControllerReceiver receiver(sampler);
    for (int32_t cc = 0; cc <= VsMegatriggController::kLastControllerSource; ++cc)
    {
        std::string title = formatMidiController(cc);
        // Without a map each controller counts as undriven and keeps its plain name. The target
        // names are read just once, while the page is being built, so a later change in the map
        // does not alter these titles.
        const int32_t target = map ? map->getTarget(cc) : IMidiControllerReceiver::kNoTarget;
        if (target != IMidiControllerReceiver::kNoTarget)
            if (const char* name = receiver.getTargetName(target))
                title += std::string(" (") + name + ")";
        menu->addCommandItem(title.c_str(), cc);
    }
    return menu;
}

UMenuValue* makeMegatriggMenuValue(UMenu* menu)
{
    auto* value = new UMenuValue(menu, true);
    value->updateRange();
    return value;
}

}  // namespace

VsMegatriggController::VsMegatriggController(VstSamplerEditor* editor) : VsEditorController(editor)
{
    // Registering is what brings the selected-zone update to this page; the destructor undoes it.
    if (editor)
        editor->addDependent(this);
    presetController = CmRef<CPresetController>::adopt(
        new CPresetController(PresetTable::instance(), kPresetRow, this, kPresetCategoryId));
    buildValues();
}

VsMegatriggController::VsMegatriggController(const VsMegatriggController& other) : VsEditorController(other)
{
    // The editor is taken from the copied base. There is no call to buildValues here, since the
    // values come with the base copy and building them again would add each tag twice.
    if (VstSamplerEditor* editor = getEditor())
        editor->addDependent(this);
    presetController = CmRef<CPresetController>::adopt(
        new CPresetController(PresetTable::instance(), kPresetRow, this, kPresetCategoryId));
}

VsMegatriggController::~VsMegatriggController()
{
    // The preset controller was given this page as its target, so it is let go first, while the
    // page is still complete.
    presetController = nullptr;
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    removeAll();
}

void VsMegatriggController::buildValues()
{
    // Values of the same kind share one menu. The local references end with this function, so
    // afterwards the menus live on only through the values that use them.
    CmRef<UMenu> conditions = makeMegatriggConditionMenu(getSampler());
    CmRef<UMenu> firstPlayIf = CmRef<UMenu>::adopt(new UMenu("playif1"));
    addMegatriggItems(*firstPlayIf, kMegatriggFirstPlayIfItems, 0);
    CmRef<UMenu> playIf = CmRef<UMenu>::adopt(new UMenu("playif"));
    // Id 0 is the zone's code for a rule that is off, which is why the real rules start at 1
    // below.
    playIf->addCommandItem(" -- OFF -- ", 0);
    playIf->addCommandItem("~-~", 0);
    addMegatriggItems(*playIf, kMegatriggPlayIfItems, 1);
    CmRef<UMenu> bools = CmRef<UMenu>::adopt(new UMenu("bool"));
    addMegatriggItems(*bools, kMegatriggBoolItems, 0);
    CmRef<UMenu> logic = CmRef<UMenu>::adopt(new UMenu("logic"));
    addMegatriggItems(*logic, kMegatriggLogicItems, kFirstLogicId);

    for (int32_t k = 0; k < kConditionCount; ++k)
        addValue(makeMegatriggMenuValue(conditions.get()), this, kFirstCondition + k, kMegatriggConditionNames[k]);
    addValue(makeMegatriggMenuValue(firstPlayIf.get()), this, kFirstPlayIf, kMegatriggPlayIfNames[0]);
    for (int32_t k = 1; k < kPlayIfCount; ++k)
        addValue(makeMegatriggMenuValue(playIf.get()), this, kFirstPlayIf + k, kMegatriggPlayIfNames[k]);
    for (int32_t k = 0; k < kBoolCount; ++k)
        addValue(makeMegatriggMenuValue(bools.get()), this, kFirstBool + k, kMegatriggBoolNames[k]);
    addValue(new UStringValue, this, kFormula, "megaFormula");
    for (int32_t k = 0; k < kConditionCount; ++k)
        addValue(new VsKeyValue(0), this, kFirstMinimum + k, kMegatriggMinimumNames[k]);
    for (int32_t k = 0; k < kConditionCount; ++k)
        addValue(new VsKeyValue(kMegatriggMaxKey), this, kFirstMaximum + k, kMegatriggMaximumNames[k]);
    addValue(makeMegatriggMenuValue(logic.get()), this, kLogic, "logic");
}

// ----- zone access --------------------------------------------------------------------------

float VsMegatriggController::normalized(int32_t value, int32_t maximum)
{
    return rangeToNormalized(value, 0, maximum);
}

float VsMegatriggController::readZone(int32_t id) const
{
    // A missing sampler reads as 0, so callers get code 0 for every parameter instead of having to
    // test for it.
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getEditSampleParameter(id) : 0.0f;
}

int32_t VsMegatriggController::readZone(int32_t id, int32_t maximum) const
{
    return normalizedToRange(readZone(id), 0, maximum);
}

void VsMegatriggController::writeZone(int32_t id, float value) const
{
    if (VstSampler* sampler = getSampler())
        sampler->setEditSampleParameter(id, value, false);
}

VsKeyValue* VsMegatriggController::keyValue(int32_t tag) const
{
    return cmCast<VsKeyValue>(findValueByTag(tag));
}

void VsMegatriggController::showBoundsOf(int32_t condition, int32_t source)
{
    // Second strike counts as a number source along with the controllers; only the two key sources
    // show note names.
    const int32_t number = source == kKeyRangeSource || source == kKeySwitchSource ? 0 : 1;
    for (int32_t tag : {kFirstMinimum + condition, kFirstMaximum + condition})
        if (VsKeyValue* bound = keyValue(tag))
        {
            bound->showNumber = number;
            // The stored bound is unchanged, but its text is not, so the notice is sent by hand.
            bound->changed(UValue::kChanged);
        }
}

void VsMegatriggController::keySwitchRefresh() const
{
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    if (IVsEditor* editor = sampler->getEditorInterface())
        editor->update(IVsEditor::kKeyMarksChanged);
    if (VstSamplerVoices* voices = sampler->getVoices())
    {
        // The guard stays in force to the end of this block, so the key switch keys are recomputed
        // while zone edits are gated.
        ZoneEditGuard gate(*voices);
        voices->updateKeySwitchKeys(sampler->getCurrentPatch());
    }
}

// ----- reload and formula -------------------------------------------------------------------

void VsMegatriggController::reload()
{
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        // The source is kept in a local because showBoundsOf needs it after both bounds are set;
        // its notices then go out with the new zone's numbers instead of a mix of old and new.
        const int32_t source = readZone(kFirstSourceParameter + k, kMegatriggMaxSource);
        setValueByTag(kFirstCondition + k, source);
        setValueByTag(kFirstMinimum + k, readZone(kFirstMinimumParameter + k, kMegatriggMaxKey));
        setValueByTag(kFirstMaximum + k, readZone(kFirstMaximumParameter + k, kMegatriggMaxKey));
        showBoundsOf(k, source);
    }
    // Shifts the zone code to the menu's ids, the reverse of the + 1 in valueEdited: code 3,
    // "Pedal On", becomes item 2.
    setValueByTag(kFirstPlayIf, readZone(kFirstPlayIfParameter, kMegatriggMaxPlayIf) - 1);
    for (int32_t k = 1; k < kPlayIfCount; ++k)
        setValueByTag(kFirstPlayIf + k, readZone(kFirstPlayIfParameter + k, kMegatriggMaxPlayIf));
    for (int32_t k = 0; k < kBoolCount; ++k)
        setValueByTag(kFirstBool + k, readZone(kBoolParameters[k], kMegatriggMaxBool));
    setValueByTag(kLogic, readZone(kLogicParameter, kMegatriggMaxLogic) + kFirstLogicId);
    // Has to come last, because the text is put together from the play-if, operator and logic
    // values set above.
    updateFormula();
}

std::string VsMegatriggController::formatFormula(int32_t form, const std::string operands[4], const std::string ops[3],
                                                 const bool present[3])
{
    if (form < 0 || form > kMegatriggMaxLogic)
        return {};
    // Each absent operand adds its bit, B 4, C 2 and D 1. With B and D present and C off the row
    // is 0 + 2 + 0 = 2, and form 0 gives "(A 1 B) 3 D", for example "(Note On AND Condition 1) OR
    // Pedal On".
    const int32_t row = (present[0] ? 0 : 4) + (present[1] ? 0 : 2) + (present[2] ? 0 : 1);
    std::string text;
    // Only the pattern is scanned, never the text already inserted, so the capitals and digits in
    // an operand such as "Condition 1" are not taken for placeholders.
    for (const char* c = kMegatriggFormulaPatterns[row][form]; *c; ++c)
    {
        if (*c >= 'A' && *c <= 'D')
            text += operands[*c - 'A'];
        else if (*c >= '1' && *c <= '3')
            text += ops[*c - '1'];
        else
            text += *c;
    }
    return text;
}

void VsMegatriggController::updateFormula()
{
    std::string operands[kPlayIfCount];
    std::string ops[kBoolCount];
    bool present[kPlayIfCount - 1];
    FString text;
    for (int32_t k = 0; k < kPlayIfCount; ++k)
    {
        getTextByTag(kFirstPlayIf + k, text);
        operands[k] = text.text() ? text.text() : "";
        // The first operand has no flag, as its menu has no off item; for the others, value 0
        // means off.
        if (k > 0)
            present[k - 1] = getValueByTag(kFirstPlayIf + k) != 0;
    }
    for (int32_t k = 0; k < kBoolCount; ++k)
    {
        getTextByTag(kFirstBool + k, text);
        ops[k] = text.text() ? text.text() : "";
    }
    // The logic value holds a menu id, so 126 becomes form 2. An id outside the five forms gives
    // an empty text.
    const std::string formula = formatFormula(getValueByTag(kLogic) - kFirstLogicId, operands, ops, present);
    if (auto* shown = cmCast<UStringValue>(findValueByTag(kFormula)))
        shown->setString(formula.c_str());
}

// ----- changes ------------------------------------------------------------------------------

void VsMegatriggController::update(CmObject* subject, int32_t message)
{
    // Tested before the subject is looked at, so this code reloads the page whoever sends it.
    if (message == IVsEditor::kSelectedZoneChanged)
    {
        reload();
        // The preset picked earlier says nothing about the newly selected zone. Applying a preset
        // calls reload directly and so does not pass through here and lose its selection.
        if (presetController)
            presetController->selectPreset(-1);
        return;
    }
    // The message code is not checked for values: each notice from a value of this page counts as
    // an edit, and notices from other subjects are dropped.
    auto* value = cmCast<UValue>(subject);
    if (value && indexOf(value) >= 0)
        valueEdited(value);
}

void VsMegatriggController::valueEdited(UValue* value)
{
    // The formula's tag matches none of the branches, so showing a new formula can't lead to a
    // zone write.
    const int32_t tag = value->getTag();
    const int32_t v = value->getValue();
    if (tag >= kFirstCondition && tag < kFirstCondition + kConditionCount)
    {
        // The tag serves as the condition's index here only because kFirstCondition is 0.
        writeZone(kFirstSourceParameter + tag, v, kMegatriggMaxSource);
        showBoundsOf(tag - kFirstCondition, v);
        // Done for each new source, not just for key switch, because the old source may have been
        // the key switch and its keys must then be dropped.
        keySwitchRefresh();
    }
    else if (tag >= kFirstMinimum && tag < kFirstMaximum + kConditionCount)
        boundEdited(tag, v);
    else if (tag == kFirstPlayIf)
    {
        writeZone(kFirstPlayIfParameter, v + 1, kMegatriggMaxPlayIf);
        updateFormula();
        VstSampler* sampler = getSampler();
        if (v + 1 <= 5 && sampler && sampler->getVoices())
            sampler->getVoices()->patchChanged(sampler->getCurrentPatch());
    }
    else if (tag > kFirstPlayIf && tag < kFirstPlayIf + kPlayIfCount)
    {
        // Tag 11, the third rule, lands on the third play-if parameter: 221 + 11 - 9 = 223.
        writeZone(kFirstPlayIfParameter + tag - kFirstPlayIf, v, kMegatriggMaxPlayIf);
        updateFormula();
        keySwitchRefresh();
    }
    else if (tag >= kFirstBool && tag < kFirstBool + kBoolCount)
    {
        // The operator parameters are not consecutive, so the index goes through a table: tag 15
        // is index 2, parameter 230.
        writeZone(kBoolParameters[tag - kFirstBool], v, kMegatriggMaxBool);
        updateFormula();
    }
    else if (tag == kLogic)
    {
        writeZone(kLogicParameter, v - kFirstLogicId, kMegatriggMaxLogic);
        updateFormula();
    }
}

// Keeps a minimum at or below its maximum before writing to the zone. If the minimum is dragged to
// 80 while the maximum is 60, the minimum falls back to 60; with the option modifier held, the
// maximum is raised to 80 instead.
void VsMegatriggController::boundEdited(int32_t tag, int32_t value)
{
    const bool minimum = tag < kFirstMaximum;
    const int32_t condition = minimum ? tag - kFirstMinimum : tag - kFirstMaximum;
    const int32_t otherTag = minimum ? kFirstMaximum + condition : kFirstMinimum + condition;
    const int32_t other = getValueByTag(otherTag);
    if (minimum ? value > other : value < other)
    {
        UController* controller = UController::get();
        const bool option = controller && (controller->getKeyModifiers() & kOptionModifier) != 0;
        // The other bound is set with a notice so that it goes through its own edit and reaches
        // the zone; by then the two are equal, so that edit does not push back.
        if (option)
            setValueAndNotifyByTag(otherTag, value);
        else
            setValueByTag(tag, other);
    }
    const int32_t id = (minimum ? kFirstMinimumParameter : kFirstMaximumParameter) + condition;
    // Read again from the value, since the step above may have replaced the number passed in.
    const float x = normalized(getValueByTag(tag), kMegatriggMaxKey);
    // Ends notices that bring nothing new, such as a redraw from showBoundsOf or further dragging
    // against the other bound, before they cause a write or a key switch refresh.
    if (x == readZone(id))
        return;
    writeZone(id, x);
    // The bounds of a key switch condition define its keys; for other sources the keys stay as
    // they are.
    if (getValueByTag(kFirstCondition + condition) == kKeySwitchSource)
        keySwitchRefresh();
}

// ----- messages and sub-controllers -------------------------------------------------------------

int32_t VsMegatriggController::handleMessage(FMessage* message)
{
    if (message && (message->isName("BeginEdit") || message->isName("EndEdit")))
    {
        VstSampler* sampler = getSampler();
        if (sampler && message->getObject("Value"))
        {
            if (message->isName("BeginEdit"))
                sampler->beginEdit(0);
            else
                sampler->endEdit(0);
        }
        return 1;
    }
    return VsEditorController::handleMessage(message);
}

IController* VsMegatriggController::getSubController(const char* name)
{
    // The page keeps ownership; the caller gets a plain pointer.
    if (presetController && CmObject::isSameName(name, "presets"))
        return presetController.get();
    return nullptr;
}

// ----- presets ------------------------------------------------------------------------------

bool VsMegatriggController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    VstSampler* sampler = getSampler();
    if (!sampler || !sampler->getSelectedSample())
        return false;
    if (action == kApply)
    {
        // An entry that is null, empty or of another kind leaves the zone untouched, yet the
        // action still counts as handled.
        auto* preset = entry ? dynamic_cast<VsMegatriggPreset*>(entry->getObject()) : nullptr;
        if (preset)
        {
            applyPreset(*preset);
            // applyPreset writes only to the zone, so the values on show are stale until this
            // call.
            reload();
        }
    }
    else if (action == kStore && entry)
    {
        auto* preset = new VsMegatriggPreset;
        storePreset(*preset);
        setPresetTargetObject(entry, preset);
    }
    return true;
}

// Turns the preset's integer codes into normalised values with the same maxima that storePreset
// reads with; the two must be changed together.
void VsMegatriggController::applyPreset(const VsMegatriggPreset& preset) const
{
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        const VsMegatriggPreset::Condition& condition = preset.conditions[k];
        writeZone(kFirstSourceParameter + k, condition.kind, kMegatriggMaxSource);
        // The zone keeps a minimum at most its maximum: the maximum opens
        // first, so a preset minimum above the old maximum holds.
        writeZone(kFirstMaximumParameter + k, 1.0f);
        writeZone(kFirstMinimumParameter + k, condition.low, kMegatriggMaxKey);
        writeZone(kFirstMaximumParameter + k, condition.high, kMegatriggMaxKey);
    }
    for (int32_t k = 0; k < kPlayIfCount; ++k)
        writeZone(kFirstPlayIfParameter + k, preset.playIf[k], kMegatriggMaxPlayIf);
    for (int32_t k = 0; k < kBoolCount; ++k)
        writeZone(kBoolParameters[k], preset.links[k], kMegatriggMaxBool);
    writeZone(kLogicParameter, preset.logic, kMegatriggMaxLogic);
}

// Takes the zone's own codes, not the menu ids: the first play-if is stored without the minus 1
// and the logic as 0..4 instead of 124..128. Presets therefore do not depend on how the menus are
// numbered.
void VsMegatriggController::storePreset(VsMegatriggPreset& preset) const
{
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        VsMegatriggPreset::Condition& condition = preset.conditions[k];
        condition.kind = readZone(kFirstSourceParameter + k, kMegatriggMaxSource);
        condition.low = readZone(kFirstMinimumParameter + k, kMegatriggMaxKey);
        condition.high = readZone(kFirstMaximumParameter + k, kMegatriggMaxKey);
    }
    for (int32_t k = 0; k < kPlayIfCount; ++k)
        preset.playIf[k] = readZone(kFirstPlayIfParameter + k, kMegatriggMaxPlayIf);
    for (int32_t k = 0; k < kBoolCount; ++k)
        preset.links[k] = readZone(kBoolParameters[k], kMegatriggMaxBool);
    preset.logic = readZone(kLogicParameter, kMegatriggMaxLogic);
}
