/*
 * Binds eight rows of controls to the quick-control entries stored in the current program. Each
 * row has a permanent proxy in the value container and a replaceable quick value behind it, which
 * rebuildRow() makes anew from the entry's target id. User changes arrive in update(), are routed
 * by tag to a handler that writes the program's set, and the row is rebuilt where the binding
 * changed. Effect targets are looked up on the effects page, so that page has to be found before
 * the rows are first built.
 */
#include "editor/quickcontrols/vsquickcontrolseditor.h"

#include <cstdio>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/effects/vseffectscontroller.h"
#include "editor/quickcontrols/parameditcontroller.h"
#include "editor/quickcontrols/vsparaminformer.h"
#include "editor/quickcontrols/vsquickparamvalues.h"
#include "editor/quickcontrols/vsquickvalues.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/texts/ustringvalue.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS(VsQuickControlsEditor, VsEditorController)

namespace
{

// The id ranges below choose which kind of quick value a row gets and where its name comes from;
// they match the ranges VsParamInformer::isQuickControlTarget() accepts.
constexpr int32_t kQuickLastZoneId = int32_t(zoneparam::kCount) - 1;
constexpr int32_t kQuickFirstEffectId = 355;
constexpr int32_t kQuickLastEffectParamId = 402;
constexpr int32_t kQuickFirstSendId = 404;
constexpr int32_t kQuickFirstSwitchId = 408;
constexpr int32_t kQuickLastEffectId = 411;
constexpr int32_t kQuickFirstControllerId = 413;
constexpr int32_t kQuickLastControllerId = 416;
constexpr int32_t kQuickSwitchMode = 2;
constexpr int32_t kQuickContinuousMode = 1;
constexpr int32_t kQuickNameSize = 256;

int32_t quickPresetCategory(const char* name)
{
    return PresetTable::instance().findCategory(name);
}

// Retitles the effect items of menu and its sub-menus.
void retitleQuickEffectItems(UMenu* menu, VstSamplerPatch* program)
{
    // A null menu ends the loop at once, so callers may pass one.
    for (int32_t i = 0; menu && i < menu->countItems(); ++i)
    {
        UMenuItem* item = menu->getItem(i);
        if (!item)
            continue;
        // An item with a sub-menu is only descended into; its own title, the group's name, stays
        // as it is.
        if (UMenu* sub = item->getSubMenu())
        {
            retitleQuickEffectItems(sub, program);
            continue;
        }
        const int32_t tag = item->getTag();
        if (tag < kQuickFirstEffectId || tag > kQuickLastEffectId)
            continue;
        char name[VstSamplerPatch::kEffectNameSize + 1] = {};
        program->getEffectParameterName(tag, name, true);
        // An empty answer leaves the old title standing, so an item never becomes blank.
        if (name[0] != 0)
            item->setTitle(name);
    }
}

}  // namespace

VsQuickControlsEditor::VsQuickControlsEditor() : VsEditorController(nullptr)
{
    // The informer comes first because addValues() fills the choosers from its menu. acquire()
    // already counted a reference for this page, hence adopt().
    informer = CmRef<VsParamInformer>::adopt(VsParamInformer::acquire());
    addValues();
}

VsQuickControlsEditor::VsQuickControlsEditor(VstSamplerEditor* editor) : VsQuickControlsEditor()
{
    if (editor)
        attachEditor(editor, "quickControls");
}

// The base copies the values, but paramProxies would still be empty, so the copy's own proxies are
// looked up by name. Quick values, preset controller and effects page are not taken over, and
// attached stays false until attachEditor() runs.
VsQuickControlsEditor::VsQuickControlsEditor(const VsQuickControlsEditor& other)
    : VsEditorController(other), IPresetTarget(), IVsQuickControls()
{
    informer = CmRef<VsParamInformer>::adopt(VsParamInformer::acquire());
    for (int32_t q = 0; q < kCount; ++q)
    {
        char name[32];
        std::snprintf(name, sizeof name, "param%d", q + 1);
        paramProxies[q] = cmCast<UValueProxy>(findValue(name));
    }
}

VsQuickControlsEditor::~VsQuickControlsEditor()
{
    // Only setUp() registers this page with the editor, so only an attached page signs off.
    if (attached && getEditor())
        getEditor()->removeDependent(this);
    presetController = nullptr;
    // Works on proxies held by the base's value container, which is still alive here because the
    // base destructor runs later.
    releaseQuickValues();
    informer = nullptr;
}

// Each kind of value takes a block of eight consecutive tags, indexed by q: row 3 (q = 2) gets
// 102, 110, 118, 126 and 134. update() recovers q by subtracting the block's first tag, so the
// blocks must neither overlap nor have gaps.
void VsQuickControlsEditor::addValues()
{
    UMenu* menu = informer ? informer->getParameterMenu() : nullptr;
    char name[32];
    for (int32_t i = 1; i <= kCount; ++i)
    {
        const int32_t q = i - 1;
        std::snprintf(name, sizeof name, "param%d", i);
        paramProxies[q] = addProxyValue(this, kParamTag + q, name);
        std::snprintf(name, sizeof name, "paramType%d", i);
        addValue(new VsParamTypeValue, this, kTypeTag + q, name);
        std::snprintf(name, sizeof name, "target%d", i);
        addStringValue(this, kNameTag + q, name);
        std::snprintf(name, sizeof name, "select%d", i);
        auto* chooser = new VsQuickMenuValue(menu, true);
        chooser->updateRange();
        addValue(chooser, this, kSelectTag + q, name);
        std::snprintf(name, sizeof name, "edit%d", i);
        addBoolValue(this, kEditTag + q, name);
    }
    addBoolValue(this, kBypassTag, "bypassFX");
    addBoolValue(this, kDefaultTag, "setDefault");
}

void VsQuickControlsEditor::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    // A second call is ignored; otherwise the page would register with the editor twice and
    // replace its preset controller.
    if (attached || !newEditor)
        return;
    // The base call has to come before setUp(), which reads the editor back through getEditor().
    VsEditorController::attachEditor(newEditor, name);
    attached = true;
    setUp();
}

void VsQuickControlsEditor::setUp()
{
    VstSamplerEditor* editor = getEditor();
    editor->addDependent(this);
    presetController = CmRef<CPresetController>::adopt(
        new CPresetController(PresetTable::instance(), quickPresetCategory("QuickControls"), this, 0));
    // Found before rebuildAll(), since rows bound to effect targets get their value from this
    // page. Without it those rows keep their name but their proxy moves nothing.
    effectsPage = cmCast<VsEffectsController>(editor->findSubController("programFx", "VsEffectsController"));
    rebuildAll();
    // Runs the same path as the editor's own 1000 message, so the enabled states of zone rows are
    // settled once at the start.
    update(editor, 1000);
}

// The current patch may sit below a program, so the result is always that patch's program; null
// without a sampler or a current patch.
VstSamplerPatch* VsQuickControlsEditor::getProgram() const
{
    VstSampler* sampler = getSampler();
    VstSamplerPatch* current = sampler ? sampler->getCurrentPatch() : nullptr;
    return current ? current->getProgram() : nullptr;
}

VsEffectsController* VsQuickControlsEditor::getEffectsPage() const
{
    return effectsPage;
}

IController* VsQuickControlsEditor::getSubController(const char* name)
{
    if (presetController && CmObject::isSameName(name, "presets"))
        return presetController.get();
    return nullptr;
}

int32_t VsQuickControlsEditor::handleMessage(FMessage* message)
{
    if (message && message->isName("effectsChanged"))
    {
        // Only this page's own switch is read again; false keeps the effects page from being
        // refreshed in turn.
        refreshEffectSwitches(false);
        return 1;
    }
    return CmObject::handleMessage(message);
}

// ----- names and targets ---------------------------------------------------------------------

void VsQuickControlsEditor::getDisplayName(int32_t id, char* out, int32_t size) const
{
    if (!out || size <= 0)
        return;
    // Set before any lookup, so an id that matches no range, or lacks the object it needs, yields
    // an empty string.
    out[0] = 0;
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program = getProgram();
    char text[kQuickNameSize] = {};
    if (id >= 0 && id <= kQuickLastZoneId && sampler)
    {
        // The lower ids are named by the sampler through host numbering. The rest need a zone to
        // ask: the selected one, else the program's first, and with neither the name stays empty.
        if (id < zoneparam::kHostParameterCount)
            sampler->getParameterName(id + zoneparam::kHostIndexOffset, text);
        else if (VstSample* zone = sampler->getSelectedSample() ? sampler->getSelectedSample()
                                   : program                    ? program->getFirstSample(true)
                                                                : nullptr)
            zone->getParameterName(uint32_t(id), text);
    }
    else if (id >= kQuickFirstEffectId && id <= kQuickLastEffectParamId && program)
        program->getEffectParameterName(id, text, true);
    else if (id >= kQuickFirstSendId && id <= kQuickLastEffectId)
    {
        // Send levels and effect switches take their names from the parameter menu, so they are
        // empty when the description file gave no items.
        UMenu* menu = informer ? informer->getParameterMenu() : nullptr;
        if (UMenuItem* item = menu ? menu->findItemById(id) : nullptr)
            std::snprintf(text, sizeof text, "%s", item->getTitle() ? item->getTitle() : "");
    }
    else if (id >= kQuickFirstControllerId && id <= kQuickLastControllerId)
        std::snprintf(text, sizeof text, "Midi Contr. %d", id - (kQuickFirstControllerId - 1));
    // Copies at most size - 1 characters and always terminates, whatever the length of the name
    // found.
    std::snprintf(out, size_t(size), "%s", text);
}

// Splits an effect id into slot and parameter. With twelve parameters per slot, id 380 gives
// offset 25, which is slot 2, parameter 1. Ids 404 to 407 become send 0 to 3, and 408 to 411
// become switch 0 to 3. Everything else, 403 included, gives null.
UValue* VsQuickControlsEditor::getTargetValue(int32_t id) const
{
    VsEffectsController* page = getEffectsPage();
    if (!page)
        return nullptr;
    if (id >= kQuickFirstEffectId && id <= kQuickLastEffectParamId)
    {
        const int32_t offset = id - kQuickFirstEffectId;
        return page->getSlotParamValue(offset / VsEffectsController::kParamsPerSlot,
                                       offset % VsEffectsController::kParamsPerSlot);
    }
    if (id >= kQuickFirstSendId && id < kQuickFirstSwitchId)
        return page->getSendLevelValue(id - kQuickFirstSendId);
    if (id >= kQuickFirstSwitchId && id <= kQuickLastEffectId)
        return page->getActiveValue(id - kQuickFirstSwitchId);
    return nullptr;
}

void VsQuickControlsEditor::zoneParameterChanged(int32_t id)
{
    for (const CmRef<UValue>& value : quickValues)
    {
        auto* user = cmCast<VsUserParamValue>(value.get());
        // rebuildRow() adds the host offset to the id when it makes a zone value, so it is taken
        // off the tag before comparing. A value being edited is passed over.
        if (!user || user->getTag() - zoneparam::kHostIndexOffset != id || user->isEditing())
            continue;
        user->changed(UValue::kChanged);
        user->markChanged();
    }
}

void VsQuickControlsEditor::refreshMenuTitles(UValue* value)
{
    VstSamplerPatch* program = getProgram();
    // Only the eight choosers carry effect items to retitle; a value with another tag is left
    // alone.
    if (!value || !program || value->getTag() < kSelectTag || value->getTag() >= kSelectTag + kCount)
        return;
    if (auto* chooser = cmCast<VsQuickMenuValue>(value))
        retitleQuickEffectItems(chooser->getMenuObject(), program);
}

float VsQuickControlsEditor::getQuickNormalized(int32_t q) const
{
    UValueProxy* proxy = getParamProxy(q);
    return proxy ? proxy->getNormalized() : 0.0f;
}

void VsQuickControlsEditor::setQuickNormalized(int32_t q, float value)
{
    if (UValueProxy* proxy = getParamProxy(q))
        proxy->setNormalized(value);
}

bool VsQuickControlsEditor::hasQuickChanged(int32_t q) const
{
    return quickValueHasChanged(getParamProxy(q));
}

// ----- rows ----------------------------------------------------------------------------------

void VsQuickControlsEditor::releaseQuickValues()
{
    for (int32_t q = 0; q < kCount; ++q)
    {
        // The proxy outlives the quick value, so it has to let go before the reference is dropped,
        // or it would point at a deleted object.
        if (paramProxies[q] && paramProxies[q]->getTarget() == quickValues[q].get())
            paramProxies[q]->setTarget(nullptr);
        quickValues[q] = nullptr;
    }
}

// Reads the stored entry and brings all five values of the row in line with it. An unbound row
// ends with no target, an empty name, continuous mode, "Not assigned" in the chooser, and its name
// and edit values disabled. It only reads the set, so it can be repeated at any time.
void VsQuickControlsEditor::rebuildRow(int32_t q)
{
    UValueProxy* proxy = getParamProxy(q);
    if (!proxy)
        return;
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(false) : nullptr;
    VsUserParam* entry = set ? set->getEntry(q) : nullptr;
    char name[kQuickNameSize] = {};
    int32_t mode = kQuickContinuousMode;
    bool enabled = false;
    // The proxy is detached before its old quick value is released; the new one is attached only
    // once it is complete.
    proxy->setTarget(nullptr);
    quickValues[q] = nullptr;
    if (entry && entry->target != -1)
    {
        VstSampler* sampler = getSampler();
        const int32_t id = entry->target;
        if (id >= 0 && id <= kQuickLastZoneId)
        {
            auto* value = new VsUserParamValue(sampler, q, program, id + zoneparam::kHostIndexOffset);
            // Without a zone to act on, the value stays bound but disabled. Message 1000 checks
            // this again later.
            value->setEnabled(quickControlZone(program, q) != nullptr);
            quickValues[q] = CmRef<UValue>::adopt(value);
        }
        else if (id >= kQuickFirstControllerId && id <= kQuickLastControllerId)
            quickValues[q] = CmRef<UValue>::adopt(new VsModControllerValue(sampler, q, program));
        else if (UValue* target = getTargetValue(id))
            quickValues[q] = CmRef<UValue>::adopt(new VsCurveParamProxy(sampler, q, program, target));
        // A stored name wins over the target's own, so a name the user typed survives each
        // rebuild.
        if (entry->name[0] != 0)
            std::snprintf(name, sizeof name, "%s", entry->name);
        else
            getDisplayName(id, name, sizeof name);
        // Only the low byte of slot holds the mode; setMode() keeps the high byte when it writes.
        mode = entry->slot & 0xFF;
        enabled = true;
    }
    proxy->setTarget(quickValues[q].get());
    setStringByTag(kNameTag + q, name);
    setValueByTag(kTypeTag + q, mode == kQuickSwitchMode ? 1 : 0);
    // The entry marks an unbound control with -1, the menu with 10000; select() translates the
    // other way.
    setValueByTag(kSelectTag + q, entry && entry->target != -1 ? entry->target : kNotAssigned);
    enableValueByTag(kNameTag + q, enabled);
    enableValueByTag(kEditTag + q, enabled);
}

void VsQuickControlsEditor::rebuildAll()
{
    // All proxies are released before the first row is rebuilt, so none still refers to a value of
    // the previous program while the others are remade.
    releaseQuickValues();
    for (int32_t q = 0; q < kCount; ++q)
        rebuildRow(q);
    refreshEffectSwitches(true);
}

// The switch is on when at least one insert effect is active, and enabled only when a slot is
// occupied. Without a program or rack it is off and disabled.
void VsQuickControlsEditor::refreshEffectSwitches(bool withEffectsPage)
{
    VstSamplerPatch* program = getProgram();
    VsEffectSlots* rack = program ? program->getInsertEffectSlots(false, false) : nullptr;
    enableValueByTag(kBypassTag, rack && rack->getOccupiedCount() > 0);
    setValueByTag(kBypassTag, rack && rack->isAnyActive() ? 1 : 0);
    if (withEffectsPage && effectsPage)
        effectsPage->refreshActiveStates();
}

// ----- changes -------------------------------------------------------------------------------

void VsQuickControlsEditor::update(CmObject* subject, int32_t message)
{
    if (message == 1001)
    {
        // Code 1001 rebuilds everything, and the preset selection is cleared because the rows were
        // read afresh from the program.
        rebuildAll();
        if (presetController)
            presetController->selectPreset(-1);
        return;
    }
    // Code 1000 keeps the bindings and only checks again whether each zone row has a zone to act
    // on; other kinds of quick value fail the cast and are skipped.
    if (message == 1000)
    {
        VstSamplerPatch* program = getProgram();
        for (int32_t q = 0; q < kCount; ++q)
            if (auto* user = cmCast<VsUserParamValue>(quickValues[q].get()))
                user->setEnabled(quickControlZone(program, q) != nullptr);
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // From here on only values in this page's own container count, since tags alone could also
    // match values of other controllers.
    if (!value || indexOf(value) < 0)
        return;
    const int32_t tag = value->getTag();
    if (tag >= kSelectTag && tag < kSelectTag + kCount)
        select(tag - kSelectTag, value->getValue());
    else if (tag >= kNameTag && tag < kNameTag + kCount)
        rename(tag - kNameTag);
    else if (tag >= kEditTag && tag < kEditTag + kCount)
    {
        // The edit and default values act as buttons: only a non-zero value triggers them, so
        // their return to zero does nothing.
        if (value->getValue() != 0)
            editParameter(tag - kEditTag);
    }
    else if (tag >= kTypeTag && tag < kTypeTag + kCount)
        setMode(tag - kTypeTag, value->getValue() != 0);
    else if (tag == kBypassTag)
        bypassEffects(value->getValue() != 0);
    else if (tag == kDefaultTag)
    {
        if (value->getValue() != 0)
            setDefaults();
    }
}

// Binds quick control q to a target id, or unbinds it. For example, value 118 set to 10000 calls
// this with q = 2; the id becomes -1, the entry is reset, its name is cleared and the row is
// rebuilt as unbound.
void VsQuickControlsEditor::select(int32_t q, int32_t id)
{
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    VsUserParam* entry = set ? set->getEntry(q) : nullptr;
    if (!entry)
        return;
    if (id == kNotAssigned)
        id = -1;
    entry->target = id;
    if (id == -1)
        set->resetEntry(q);
    char name[kQuickNameSize] = {};
    if (id != -1)
        getDisplayName(id, name, sizeof name);
    // The target's name is stored with the entry, replacing the name of the previous binding,
    // which rebuildRow() would otherwise show for the new one.
    set->setName(q, name);
    rebuildRow(q);
}

void VsQuickControlsEditor::rename(int32_t q)
{
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    VsUserParam* entry = set ? set->getEntry(q) : nullptr;
    if (!entry)
        return;
    FString text;
    getTextByTag(kNameTag + q, text);
    char name[kQuickNameSize] = {};
    std::snprintf(name, sizeof name, "%s", text.text() ? text.text() : "");
    // Clearing the name of a bound control brings back the target's own name, which is also
    // written to the field so that display and entry agree. An unbound control simply stores the
    // empty name.
    if (name[0] == 0 && entry->target != -1)
    {
        getDisplayName(entry->target, name, sizeof name);
        setStringByTag(kNameTag + q, name);
    }
    set->setName(q, name);
}

void VsQuickControlsEditor::editParameter(int32_t q)
{
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    if (!set)
        return;
    CmRef<ParamEditController> dialog = CmRef<ParamEditController>::adopt(new ParamEditController(getEditor(), set, q));
    if (UValue* type = findValueByTag(kTypeTag + q))
    {
        // The dialog shows the row's own "paramType" value and not a copy, so this extra reference
        // is taken before it is handed over. A mode change there comes through this page's value.
        type->addRef();
        dialog->addObject(type, "paramType");
    }
    UStandardDialog::run("quickParamEditDialog", dialog.get(), 0, "", nullptr, nullptr, nullptr);
    // The dialog works directly on the set, behind the proxy's back, so the proxy announces a
    // change once the dialog has returned.
    if (UValueProxy* proxy = getParamProxy(q))
        proxy->changed(UValue::kChanged);
}

void VsQuickControlsEditor::setMode(int32_t q, bool switchMode)
{
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    // Replaces the low byte only: a slot of 0x0301 becomes 0x0302 in switch mode, with the high
    // byte kept.
    if (VsUserParam* entry = set ? set->getEntry(q) : nullptr)
        entry->slot = int16_t((entry->slot & 0xFF00) | (switchMode ? kQuickSwitchMode : kQuickContinuousMode));
}

void VsQuickControlsEditor::bypassEffects(bool on)
{
    VstSamplerPatch* program = getProgram();
    VsEffectSlots* rack = program ? program->getInsertEffectSlots(false, false) : nullptr;
    if (!rack)
        return;
    // Despite the name, on = true makes the effects active, in step with how
    // refreshEffectSwitches() fills the value.
    rack->setActive(on);
    // Has to precede the refresh, which reads isAnyActive() to set the switch.
    rack->updateAnyActive();
    refreshEffectSwitches(true);
}

void VsQuickControlsEditor::setDefaults()
{
    VstSamplerPatch* program = getProgram();
    if (VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr)
        set->resetToDefaults();
    rebuildAll();
}

// ----- presets -------------------------------------------------------------------------------

bool VsQuickControlsEditor::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = program ? program->getUserParamSet(true) : nullptr;
    if (!entry || !set)
        return false;
    if (action == kApply)
    {
        // Preset files are the user's: only a quick-control set is taken.
        const auto* preset = dynamic_cast<const VsUserParamSet*>(entry->getObject());
        if (!preset)
            return false;
        // The set is overwritten in place, so the program keeps its own object. Patches are
        // resolved against this program before rebuildAll() makes quick values from the entries.
        set->assign(*preset);
        set->resolvePatches(program);
        rebuildAll();
        return true;
    }
    if (action == kStore)
    {
        // The preset gets its own copy, so later edits to the program's set do not reach into the
        // stored entry.
        setPresetTargetObject(entry, new VsUserParamSet(*set));
        return true;
    }
    return false;
}
