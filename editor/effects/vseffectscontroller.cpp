/*
 * Edits the slots of one effect rack, which kind selects from the current program or the sampler.
 * Each slot's values are registered once and stay; rebuild finds the rack, and refreshSlot points
 * the slot's alias values at the effect now in it. Edits arrive in update, are sorted by tag range
 * and change the rack, then the sampler's in-use flags. All pages share one counted set of menus,
 * which must exist before the slot values are made. The rack is not owned, so a program change
 * looks it up again.
 */
#include "editor/effects/vseffectscontroller.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/effects/vseffectparamcontroller.h"
#include "editor/effects/vsmenuvalue.h"
#include "editor/main/vexoraeditor.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectpresetiterator.h"
#include "effects/base/vseffectregistry.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/util/numericroutines.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS(VsEffectsController, VsEditorController)

namespace
{

constexpr const char* kNoEffectTitle = "No Effect";
constexpr const char* kDefaultPresetTitle = "(Default)";

// The menus every effect page of the process shares: made by the first page,
// freed with the last.
struct EffectMenuSet
{
    CmRef<UMenu> effectMenu;
    // One menu per effect name, made on first request; the menu's title is the effect name and
    // serves as the search key.
    std::vector<CmRef<UMenu>> presetMenus;
    // Comes from the page that created the set; refills use it whichever page asks.
    const VsEffectRegistry* registry = nullptr;
};

EffectMenuSet* effectMenuSet = nullptr;
// Pages alive, copies included; the set exists exactly while this is above 0.
int32_t effectMenuUsers = 0;

// Builds one submenu per effect with its presets as items. A command id carries both choices, the
// preset's ordinal in the upper 16 bits and the registry index in the lower: preset 2 of effect 5
// is (2 << 16) | 5 = 131077. chooseEffect takes it apart again, so both must agree on the packing.
void fillEffectMenu()
{
    UMenu* menu = effectMenuSet->effectMenu.get();
    const VsEffectRegistry& registry = *effectMenuSet->registry;
    menu->removeAllItems();
    menu->addCommandItem(kNoEffectTitle, VsEffectsController::kNoEffectId);
    menu->addCommandItem("~-~", 0);
    for (int32_t index = 0; index < registry.getCount(); ++index)
    {
        // A separator goes in wherever the group differs from the entry before, so effects of one
        // group need to be neighbours in the registry.
        if (index > 0 && registry.getGroup(index) != registry.getGroup(index - 1))
            menu->addCommandItem("~-~", 0);
        CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(registry.getName(index)));
        VsEffectPresetIterator presets(registry.getName(index), registry);
        int32_t ordinal = 0;
        while (const IVsPresetEntry* entry = presets.next())
            sub->addCommandItem(entry->getDisplayName(), (ordinal++ << 16) | index);
        // The bare index means ordinal 0. An effect without presets can still be chosen this way,
        // and chooseEffect applies a preset only if it finds one.
        if (ordinal == 0)
            sub->addCommandItem(kDefaultPresetTitle, index);
        // Detached only when the menu accepted it; otherwise the reference frees the submenu at
        // the end of the turn.
        if (menu->appendItem(sub.get()))
            (void)sub.detach();  // the menu holds it now
    }
    // Announced once, after the whole refill, so nobody redraws a half-built menu on its account.
    menu->changed(1);
}

// All items carry id 0, so an item is known by its position alone. update takes the chosen value
// as a position in the same iteration, which means the order here must stay that of
// VsEffectPresetIterator.
void fillPresetMenu(UMenu* menu)
{
    const char* name = menu->getTitle();
    menu->removeAllItems();
    VsEffectPresetIterator presets(name, *effectMenuSet->registry);
    int32_t count = 0;
    while (const IVsPresetEntry* entry = presets.next())
    {
        menu->addCommandItem(entry->getDisplayName(), 0);
        ++count;
    }
    if (count == 0)
        menu->addCommandItem(kDefaultPresetTitle, 0);
    menu->changed(1);
}

// Only the first user builds the set. The registry and the empty menu must be in place before
// fillEffectMenu, which reads both; the registry is kept by address and has to outlive the set.
void acquireEffectMenus(const VsEffectRegistry& registry)
{
    if (effectMenuUsers++ > 0)
        return;
    effectMenuSet = new EffectMenuSet;
    effectMenuSet->registry = &registry;
    effectMenuSet->effectMenu = CmRef<UMenu>::adopt(new UMenu);
    fillEffectMenu();
}

void releaseEffectMenus()
{
    // The first test keeps an unmatched release from driving the count below 0; the second leaves
    // the set alone until the last user goes.
    if (effectMenuUsers <= 0 || --effectMenuUsers > 0)
        return;
    delete effectMenuSet;
    effectMenuSet = nullptr;
}

}  // namespace

// ----- construction ----------------------------------------------------------------------

VsEffectsController::VsEffectsController()
    : VsEditorController(nullptr), registry(VsEffectRegistry::instance()), table(PresetTable::instance())
{
    // The menus come first because addSlotValues reads the shared effect menu. There is no editor
    // yet, so setUp waits for attachEditor.
    acquireEffectMenus(registry);
    addSlotValues();
}

VsEffectsController::VsEffectsController(VstSamplerEditor* editor, int32_t kind)
    : VsEffectsController(editor, kind, VsEffectRegistry::instance(), PresetTable::instance())
{
}

VsEffectsController::VsEffectsController(VstSamplerEditor* editor, int32_t kind, const VsEffectRegistry& registry,
                                         PresetTable& table)
    : VsEditorController(editor), kind(kind), registry(registry), table(table)
{
    acquireEffectMenus(registry);
    addSlotValues();
    // Last, since it ends in rebuild, which writes into the slot values made just before.
    setUp();
}

// The copy counts as one more user of the shared menus, because its destructor gives a use back
// like any other.
VsEffectsController::VsEffectsController(const VsEffectsController& other)
    : VsEditorController(other), kind(other.kind), registry(other.registry), table(other.table)
{
    // A copy serves the same values but edits no rack of its own.
    acquireEffectMenus(registry);
}

// Takes things down from the outside in: the editor stops notifying, the parameter views go before
// the controllers they were built on, and the aliases let go before those controllers are
// released.
VsEffectsController::~VsEffectsController()
{
    if (attached && getEditor())
        getEditor()->removeDependent(this);
    if (paramView)
    {
        paramView->removeAll();
        paramView->removeDependent(this);
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        pointParamAliases(slot, nullptr);
        paramControllers[slot] = nullptr;
    }
    // The parameter controllers post "presetChanged" to this object; a message still waiting would
    // otherwise be delivered to a destroyed one.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    releaseEffectMenus();
}

// Only the first attachment counts. The name decides the kind, with every name other than
// "programFx" and "sendFx" meaning kInsertFx, and it must be decided before setUp, which registers
// different values per kind.
void VsEffectsController::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    if (attached)
        return;
    VsEditorController::attachEditor(newEditor, name);
    if (CmObject::isSameName("programFx", name))
        kind = kProgramFx;
    else if (CmObject::isSameName("sendFx", name))
        kind = kSendFx;
    else
        kind = kInsertFx;
    setUp();
}

// Names count slots and parameters from 1, tags from 0: "fxSlot3Param2" gets kSlotParamTag +
// kParamsPerSlot * 2 + 1. getSlotParamValue and pointParamAliases use the same formula.
void VsEffectsController::addSlotValues()
{
    char name[32];
    for (int32_t i = 1; i <= kSlotCount; ++i)
    {
        std::snprintf(name, sizeof name, "fxSelect%d", i);
        addBoolValue(this, kSelectTag + i - 1, name);
        std::snprintf(name, sizeof name, "fxActive%d", i);
        addBoolValue(this, kActiveTag + i - 1, name);
        std::snprintf(name, sizeof name, "fxName%d", i);
        addStringValue(this, kNameTag + i - 1, name);
        std::snprintf(name, sizeof name, "fxMenu%d", i);
        // Each slot has a value of its own over the one shared menu, so a refill reaches all of
        // them.
        addValue(new UMenuValue(effectMenuSet->effectMenu.get(), true), this, kMenuTag + i - 1, name);
        setValueByTag(kMenuTag + i - 1, kNoEffectId);
        std::snprintf(name, sizeof name, "fxPreset%d", i);
        // Starts without a target. The skin binds to the alias, which stays, while refreshSlot
        // changes what lies behind it with each new effect.
        addAliasValue(nullptr, kPresetTag + i - 1, name);
        for (int32_t p = 1; p <= kParamsPerSlot; ++p)
        {
            std::snprintf(name, sizeof name, "fxSlot%dParam%d", i, p);
            addAliasValue(nullptr, kSlotParamTag + kParamsPerSlot * (i - 1) + p - 1, name);
        }
    }
}

void VsEffectsController::setUp()
{
    VstSamplerEditor* editor = getEditor();
    if (!editor || attached)
        return;
    // Set before anything else so that a second call returns early and no value is registered
    // twice; the destructor also uses it to know whether to remove the dependency.
    attached = true;
    editor->addDependent(this);
    if (kind == kSendFx || kind == kProgramFx)
    {
        CmRef<UMenu> outputs = CmRef<UMenu>::adopt(new UMenu);
        // Any other editor type leaves the output menu empty.
        if (auto* main = dynamic_cast<VexoraEditor*>(editor))
            main->buildOutputMenu(outputs.get(), kind == kSendFx ? 3 : 2, 0, nullptr);
        char name[32];
        // A kProgramFx page has "fxOutput1" only. refreshSlot, checkCondition and clearAllSlots
        // keep to the same split.
        const int32_t count = kind == kSendFx ? kSlotCount : 1;
        for (int32_t i = 1; i <= count; ++i)
        {
            std::snprintf(name, sizeof name, "fxOutput%d", i);
            addValue(new UMenuValue(outputs.get(), true), this, kOutputTag + i - 1, name);
            setValueByTag(kOutputTag + i - 1, VsEffectSlots::kNoOutput);
        }
    }
    if (kind == kProgramFx)
    {
        char name[32];
        for (int32_t i = 1; i <= VsEffectSlots::kMaxSends; ++i)
        {
            std::snprintf(name, sizeof name, "sendLevel%d", i);
            addValue(new UIntDefValue(0, 100, 0), this, kSendLevelTag + i - 1, name);
        }
    }
    // Comes after the outputs and send levels are registered, because it fills them from the rack.
    rebuild();
}

// ----- the engine side -------------------------------------------------------------------

void VsEffectsController::rebuild()
{
    // Each link may be missing: without a sampler, patch or program the rack ends up null and
    // every slot shows "No Effect".
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program =
        sampler && sampler->getCurrentPatch() ? sampler->getCurrentPatch()->getProgram() : nullptr;
    VsEffectSlots* found = nullptr;
    if (kind == kProgramFx)
        found = program ? program->getInsertEffectSlots(true, false) : nullptr;
    else if (kind == kInsertFx)
        found = program ? program->getSendEffectSlots(true) : nullptr;
    else
        found = sampler ? sampler->getGlobalRack() : nullptr;
    // Done while rack still names the old one: it clears the parameter view before refreshSlot
    // releases the controllers that view was built on.
    showSlot(-1);
    rack = found;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        refreshSlot(slot);
    // The first filled slot becomes the shown one; with none filled, nothing is selected.
    for (int32_t slot = 0; rack && slot < rack->getSlotCount(); ++slot)
        if (rack->getSlot(slot))
        {
            showSlot(slot);
            break;
        }
    if (kind == kProgramFx)
        for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
        {
            // Sends the rack does not have read as 0, so levels of the previous program do not
            // linger.
            const float level = rack && i < rack->getSendCount() ? rack->getSendLevel(i) : 0.0f;
            if (UValue* value = findValueByTag(kSendLevelTag + i))
                value->setNormalized(level);
        }
}

VsEffectParamController* VsEffectsController::getParamController(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? paramControllers[slot].get() : nullptr;
}

// Shows a slot's parameters and sets the select values to match. The view is rebuilt only when the
// effect differs from the shown one, and -1 or an empty slot just clears it.
void VsEffectsController::showSlot(int32_t slot)
{
    VsEffect* effect = rack && slot >= 0 && slot < kSlotCount ? rack->getSlot(slot) : nullptr;
    if (paramView && effect != shownEffect)
    {
        paramView->removeAll();
        shownEffect = nullptr;
        if (effect && paramControllers[slot])
        {
            if (UView* built = UIWizard::getInstance()->createViewByName("effectParameterView",
                                                                         paramControllers[slot].get(), nullptr))
                paramView->addChild(built);
            shownEffect = effect;
        }
    }
    // Before a parameter view exists, a filled slot is selected directly. Otherwise shownSlot
    // decides, which falls back to the first filled slot: with slots 0 and 2 filled, asking for
    // empty slot 1 selects 0.
    const int32_t selected = !paramView && effect ? slot : shownSlot();
    for (int32_t j = 0; j < kSlotCount; ++j)
        setValueByTag(kSelectTag + j, j == selected ? 1 : 0);
}

int32_t VsEffectsController::shownSlot() const
{
    if (!rack)
        return -1;
    // Stays within both the rack's slots and those this page has values for.
    const int32_t count = std::min(rack->getSlotCount(), kSlotCount);
    for (int32_t slot = 0; slot < count; ++slot)
    {
        const VsEffect* effect = rack->getSlot(slot);
        // The condition groups as (paramView && shownEffect): with an effect on show, its slot is
        // sought; otherwise any filled slot will do.
        if (paramView && shownEffect ? effect == shownEffect : effect != nullptr)
            return slot;
    }
    return -1;
}

// Brings all values of one slot in line with what the rack holds there. It must run after each
// change of the slot's effect, since the old parameter controller keeps a reference to the old
// effect until it is replaced here.
void VsEffectsController::refreshSlot(int32_t slot)
{
    VsEffect* effect = rack ? rack->getSlot(slot) : nullptr;
    // The effect menu is left out on purpose of use: it has to stay enabled so that an empty slot
    // can be filled.
    for (int32_t tag : {kSelectTag, kActiveTag, kNameTag})
        enableValueByTag(tag + slot, effect != nullptr);

    // The aliases let go of the old controller's values before it goes.
    pointParamAliases(slot, nullptr);
    paramControllers[slot] = nullptr;

    auto* presetAlias = cmCast<UAliasValue>(findValueByTag(kPresetTag + slot));
    if (effect)
    {
        setValueByTag(kActiveTag + slot, effect->isActive() ? 1 : 0);
        setStringByTag(kNameTag + slot, effect->getName());
        if (presetAlias)
        {
            CmRef<VsMenuValue> presets =
                CmRef<VsMenuValue>::adopt(new VsMenuValue(getPresetMenu(effect->getName()), false));
            presets->updateRange();
            // Edits then reach update under the slot's preset tag, although the registered value
            // is the alias and this one sits behind it.
            presets->setController(this, kPresetTag + slot, false);
            presetAlias->setTarget(presets.get());
        }
        // This page is passed as the owner, so stored or removed presets are reported to
        // handleMessage.
        paramControllers[slot] =
            CmRef<VsEffectParamController>::adopt(new VsEffectParamController(effect, this, false, table, registry));
    }
    else
    {
        setValueByTag(kActiveTag + slot, 0);
        setStringByTag(kNameTag + slot, kNoEffectTitle);
        if (presetAlias)
            presetAlias->setTarget(nullptr);
        setValueByTag(kMenuTag + slot, kNoEffectId);
    }
    if (kind == kSendFx || (kind == kProgramFx && slot == 0))
        setValueByTag(kOutputTag + slot,
                      rack && slot < rack->getSlotCount() ? rack->getOutputAssignment(slot) : VsEffectSlots::kNoOutput);
    // Only now do the new controller's values exist for the aliases to point at.
    pointParamAliases(slot, paramControllers[slot].get());
}

// Null params clears the targets. An effect with fewer than kParamsPerSlot parameters leaves the
// remaining aliases without a target, as no value is found for their tags.
void VsEffectsController::pointParamAliases(int32_t slot, VsEffectParamController* params)
{
    for (int32_t p = 0; p < kParamsPerSlot; ++p)
        if (auto* alias = cmCast<UAliasValue>(findValueByTag(kSlotParamTag + kParamsPerSlot * slot + p)))
            alias->setTarget(params ? params->findValueByTag(VsEffectParamController::kFirstParamTag + p) : nullptr);
}

// ----- edits -----------------------------------------------------------------------------

void VsEffectsController::update(CmObject* subject, int32_t message)
{
    // Checked before the subject is looked at, and before the rack test below, because a page
    // without a rack must also follow a program change.
    if (message == IVsEditor::kCurrentProgramChanged)
    {
        rebuild();
        return;
    }
    // The view can be destroyed from outside; forgetting it here keeps showSlot and the destructor
    // from touching it afterwards.
    if (paramView && subject == static_cast<CmObject*>(paramView) && message == UView::kDestroyed)
    {
        paramView->removeDependent(this);
        paramView = nullptr;
        shownEffect = nullptr;
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // setActive, chooseEffect and setSendLevel use the rack without a check of their own and rely
    // on this one.
    if (!value || !rack)
        return;
    const int32_t tag = value->getTag();
    if (tag >= kSelectTag && tag < kSelectTag + kSlotCount)
    {
        // Works like a radio button: switching a slot on moves the selection, and switching the
        // selected one off is undone by setting it to 1 again.
        if (value->getValue() != 0)
            showSlot(tag - kSelectTag);
        else
            value->setValue(1);
    }
    else if (tag >= kActiveTag && tag < kActiveTag + kSlotCount)
        setActive(tag - kActiveTag, value->getValue() != 0);
    else if (tag >= kMenuTag && tag < kMenuTag + kSlotCount)
        chooseEffect(tag - kMenuTag, value->getValue());
    else if (tag >= kPresetTag && tag < kPresetTag + kSlotCount)
    {
        if (VsEffect* effect = rack->getSlot(tag - kPresetTag))
        {
            VsEffectPresetIterator presets(effect->getName(), registry);
            // The value is the position in the preset menu, which was filled in this iterator's
            // order.
            if (const VsEffectPreset* preset = presets.presetAt(value->getValue()))
                effect->applyPreset(*preset);
        }
    }
    else if (tag >= kOutputTag && tag < kOutputTag + kSlotCount)
    {
        if (tag - kOutputTag < rack->getSlotCount())
            rack->setOutputAssignment(tag - kOutputTag, value->getValue());
    }
    else if (tag >= kSendLevelTag && tag < kSendLevelTag + VsEffectSlots::kMaxSends)
        setSendLevel(tag - kSendLevelTag, value->getNormalized());
}

void VsEffectsController::setActive(int32_t slot, bool on)
{
    VsEffect* effect = rack->getSlot(slot);
    if (!effect)
        return;
    effect->setActive(on);
    // Follows the effect's own switch, so the rack's summary is worked out from the new state.
    rack->updateAnyActive();
    announceEffectsChange();
    // Switching an effect on also brings it into view, unless its slot is selected already.
    if (on && getValueByTag(kSelectTag + slot) == 0)
        showSlot(slot);
}

int32_t VsEffectsController::registryIndexOf(const VsEffect* effect) const
{
    // A null effect ends the loop at once and gives -1, as does a name the registry does not know.
    for (int32_t index = 0; effect && index < registry.getCount(); ++index)
        if (std::strcmp(registry.getName(index), effect->getName()) == 0)
            return index;
    return -1;
}

// Puts the effect and preset packed in id into a slot, or empties it for kNoEffectId. That id is
// tested before the unpacking, since it names no registry entry. For 131077 the lower half gives
// effect 5 and the upper half preset 2.
void VsEffectsController::chooseEffect(int32_t slot, int32_t id)
{
    // The view must go while its effect and controller are still in place.
    if (slot == shownSlot())
        showSlot(-1);
    VstSampler* sampler = getSampler();
    if (id == kNoEffectId)
    {
        rack->setSlot(slot, nullptr);
        refreshSlot(slot);
        announceEffectsChange();
        // Emptying a slot does not prove that nothing else is in use, so the sampler works its
        // state out anew, whereas filling one sets the flags directly. A kSendFx page drives the
        // insert-effect flag and the other kinds the send-effect state, here and below.
        if (sampler && kind == kSendFx)
            sampler->updateInsertEffectFlag();
        else if (sampler)
            sampler->updateSendEffectState();
        return;
    }
    VsEffect* effect = registry.createEffect(id & 0xffff);
    if (!effect)
    {
        // The menu names what the slot really holds.
        const int32_t held = registryIndexOf(rack->getSlot(slot));
        setValueByTag(kMenuTag + slot, held >= 0 ? held : kNoEffectId);
        // Fills the view again if it was cleared above.
        showSlot(shownSlot());
        return;
    }
    VsEffectPresetIterator presets(effect->getName(), registry);
    // Applied before refreshSlot, so the new parameter controller takes the preset's settings as
    // its defaults.
    if (const VsEffectPreset* preset = presets.presetAt(id >> 16))
        effect->applyPreset(*preset);
    rack->setSlot(slot, effect);
    refreshSlot(slot);
    setValueByTag(kActiveTag + slot, 1);
    setActive(slot, true);
    // setActive shows nothing when the slot's select value is already on, as after replacing the
    // shown effect; this call builds the view in that case, and is otherwise without effect.
    showSlot(slot);

    if (kind == kProgramFx && slot == 0)
        routeProgramToEffects();
    announceEffectsChange();
    if (!sampler)
        return;
    if (kind == kSendFx)
        sampler->setInsertEffectsInUse(true);
    else
    {
        sampler->setSendEffectsInUse(true);
        if (kind == kInsertFx)
            sampler->setSendEffectsFlag(true);
    }
}

void VsEffectsController::routeProgramToEffects()
{
    int32_t automatic = 1;
    // Routing counts as on when there is no pool or the setting cannot be read; a stored value of
    // 0 or less turns it off.
    if (FDefaultPool* pool = FDefaultPool::get();
        pool && !pool->getInt("General", "Route automatically to Prog-FX", &automatic))
        automatic = 1;
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program =
        sampler && sampler->getCurrentPatch() ? sampler->getCurrentPatch()->getProgram() : nullptr;
    if (automatic <= 0 || !program)
        return;
    // Adds up channels, not buses: 2 mono, 3 stereo and 1 surround bus give 2 + 6 + 6 = 14. The
    // normalized value depends on this total, so it is computed at each call.
    const int32_t outputs = sampler->getOutputCount(VstSampler::kMonoBuses) +
                            2 * sampler->getOutputCount(VstSampler::kStereoBuses) +
                            6 * sampler->getOutputCount(VstSampler::kSurroundBuses);
    program->setSampleParameterRecursive(zoneparam::kOutput, rangeToNormalized(0, 0, outputs + 9), false);
    // The zones' output has changed underneath the editor, which has to read the selected zone
    // again.
    getEditor()->update(IVsEditor::kSelectedZoneChanged);
}

void VsEffectsController::setSendLevel(int32_t index, float level)
{
    if (index < rack->getSendCount())
        rack->setSendLevel(index, level);
    rack->updateSendsInUse();
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    // A level above 0 settles that the effects are in use; at 0 another send or slot may still
    // need them, so the sampler has to check.
    if (level > 0.0f)
        sampler->setInsertEffectsInUse(true);
    else
        sampler->updateInsertEffectFlag();
}

void VsEffectsController::announceEffectsChange()
{
    // Only kProgramFx pages report to the quick controls page, and only if the editor has one.
    if (kind != kProgramFx || !getEditor())
        return;
    IController* quick = getEditor()->getSubController("quickControls");
    if (!quick)
        return;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("effectsChanged"));
    quick->handleMessage(message.get());
}

// ----- menus and messages ----------------------------------------------------------------

UMenu* VsEffectsController::getEffectMenu()
{
    return effectMenuSet ? effectMenuSet->effectMenu.get() : nullptr;
}

UMenu* VsEffectsController::getPresetMenu(const char* effectName)
{
    if (!effectMenuSet || !effectName)
        return nullptr;
    // A menu found here is returned as it is; refilling is left to handleMessage.
    for (const CmRef<UMenu>& menu : effectMenuSet->presetMenus)
        if (std::strcmp(menu->getTitle(), effectName) == 0)
            return menu.get();
    CmRef<UMenu> made = CmRef<UMenu>::adopt(new UMenu(effectName));
    fillPresetMenu(made.get());
    // The set keeps its own reference, so the plain pointer returned stays valid after made goes,
    // until the last page frees the set.
    effectMenuSet->presetMenus.push_back(made);
    return made.get();
}

int32_t VsEffectsController::handleMessage(FMessage* message)
{
    if (!message || !message->isName("presetChanged"))
        return 0;
    // A slot of 0 or more also proves that the rack is not null, as shownSlot gives -1 without
    // one.
    const int32_t slot = paramView && shownEffect ? shownSlot() : -1;
    if (VsEffect* effect = slot >= 0 ? rack->getSlot(slot) : nullptr)
    {
        // Both menus are refilled in place, because slot values of every page refer to these same
        // objects. The ordinals inside the command ids move when a preset comes or goes, hence the
        // complete refill.
        fillEffectMenu();
        fillPresetMenu(getPresetMenu(effect->getName()));
    }
    return 1;
}

UView* VsEffectsController::createView(FViewNode* node, UIDescription* /*description*/)
{
    // There is one parameter view at a time; a further request gets null until the first is
    // destroyed.
    if (!node || paramView || !CmObject::isSameName("paramView", node->getName()))
        return nullptr;
    paramView = new UView(node->getRect());
    paramView->addDependent(this);
    // The select values already record a choice made before the view existed; it is taken up here,
    // and showSlot then builds the contents.
    int32_t selected = -1;
    for (int32_t slot = 0; slot < kSlotCount && selected < 0; ++slot)
        if (getValueByTag(kSelectTag + slot) != 0)
            selected = slot;
    showSlot(selected);
    return paramView;
}

bool VsEffectsController::checkCondition(const char* name)
{
    if (!name)
        return false;
    if (std::strncmp(name, "hasOutput", 9) == 0)
    {
        if (kind == kSendFx)
            return true;
        int32_t number = 0;
        // For kProgramFx "hasOutput1" holds and "hasOutput2" does not, matching the single output
        // value registered in setUp.
        return kind == kProgramFx && std::sscanf(name + 9, "%d", &number) == 1 && number == 1;
    }
    if (CmObject::isSameName("isSendFx", name))
        return kind == kSendFx;
    if (CmObject::isSameName("isProgramFx", name))
        return kind == kProgramFx;
    if (CmObject::isSameName("isInsertFx", name))
        return kind == kInsertFx;
    return getEditor() && getEditor()->checkCondition(name);
}

IController* VsEffectsController::getSubController(const char* name)
{
    return getEditor() ? getEditor()->getSubController(name) : nullptr;
}

// ----- the quick-controls page -----------------------------------------------------------

UValue* VsEffectsController::getSlotParamValue(int32_t slot, int32_t parameter) const
{
    // parameter must stay below kParamsPerSlot: a value equal to it would yield the first
    // parameter of the next slot.
    return findValueByTag(kSlotParamTag + kParamsPerSlot * slot + parameter);
}

UValue* VsEffectsController::getSendLevelValue(int32_t index) const
{
    // Null unless the page is of kind kProgramFx, the only one for which setUp registers send
    // levels.
    return findValueByTag(kSendLevelTag + index);
}

UValue* VsEffectsController::getActiveValue(int32_t index) const
{
    return findValueByTag(kActiveTag + index);
}

// Reads the on states back from the rack without replacing controllers or views, for changes made
// elsewhere than on this page.
void VsEffectsController::refreshActiveStates()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        VsEffect* effect = rack ? rack->getSlot(slot) : nullptr;
        enableValueByTag(kActiveTag + slot, effect != nullptr);
        setValueByTag(kActiveTag + slot, effect && effect->isActive() ? 1 : 0);
    }
}

void VsEffectsController::clearAllSlots()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        setValueByTag(kMenuTag + slot, kNoEffectId);
        // chooseEffect needs a rack; without one only the values are reset.
        if (rack)
            chooseEffect(slot, kNoEffectId);
    }
    if (kind == kProgramFx)
        for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
            setValueByTag(kSendLevelTag + i, 0);
    if (kind == kSendFx || kind == kProgramFx)
        for (int32_t slot = 0; slot < (kind == kSendFx ? kSlotCount : 1); ++slot)
            setValueByTag(kOutputTag + slot, VsEffectSlots::kNoOutput);
}
