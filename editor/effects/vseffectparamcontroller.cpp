/*
 * Connects one effect's parameters and presets to values that a skin can show. attach makes the
 * preset controller and registers a value and a name per parameter; update carries edits to the
 * effect, and onEffectChanged carries an applied preset back into the values. Preset actions come
 * in through handlePreset, which applies to or stores from the same effect. The effect's editor
 * pointer must name this object for the way back to work, and the destructor clears it.
 */
#include "editor/effects/vseffectparamcontroller.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "editor/effects/vseffectpresetlist.h"
#include "editor/effects/vseffectvalue.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "gui/scroll/uscrollview.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/uview.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS(VsEffectParamController, CmObject)

namespace
{
// Vertical scrolling of a parameter area taller than its place.
constexpr uint32_t kEffectParamScrollOptions = 130;
}  // namespace

VsEffectParamController::VsEffectParamController(VsEffect* effect, CmObject* owner, bool useNames)
    : VsEffectParamController(effect, owner, useNames, PresetTable::instance(), VsEffectRegistry::instance())
{
}

VsEffectParamController::VsEffectParamController(VsEffect* effect, CmObject* owner, bool useNames, PresetTable& table,
                                                 const VsEffectRegistry& registry)
    : effect(CmRef<VsEffect>::retain(effect)), owner(owner), table(table), registry(registry)
{
    attach(useNames);
}

// The values come with the container's copy, so attach is not run again. makePresetController sets
// the effect's editor pointer, which from then on names the copy instead of other.
VsEffectParamController::VsEffectParamController(const VsEffectParamController& other)
    : CmObject(other), CountedValueContainer(other), IVsEffectEditor(), IPresetTarget(), effect(other.effect),
      owner(other.owner), table(other.table), registry(other.registry)
{
    makePresetController();
}

VsEffectParamController::~VsEffectParamController()
{
    // The preset controller goes first because it uses this object as its target. The editor
    // pointer is cleared only while it still names this object: a copy or a later page for the
    // same effect may have taken it over. The effect reference goes last, as the check above needs
    // the effect.
    presetController = nullptr;
    if (effect && effect->editor == this)
        effect->editor = nullptr;
    effect = nullptr;
}

int32_t VsEffectParamController::parameterCount() const
{
    // At most 32 parameters get values, however many the effect has; without an effect the loops
    // over this count do nothing.
    return effect ? std::min(effect->getParameterCount(), kMaxParams) : 0;
}

void VsEffectParamController::makePresetController()
{
    if (!effect)
        return;
    effect->editor = this;
    auto* list = new VsEffectPresetList(effect->getName(), table, registry.getPresetCategory());
    presetController = CmRef<CPresetController>::adopt(new CPresetController(list, this, 0));
    // The list opens on the preset that equals the effect's present settings, if the registry has
    // one.
    presetController->selectPreset(effect->findMatchingPreset(registry));
}

void VsEffectParamController::attach(bool useNames)
{
    if (!effect)
        return;
    makePresetController();
    const int32_t count = parameterCount();
    for (int32_t i = 0; i < count; ++i)
    {
        char name[VsEffect::kTextSize] = {};
        effect->getParameterName(i, name);
        // Keeps the text terminated even if the effect fills the whole buffer.
        name[VsEffect::kTextSize - 1] = 0;
        auto* value = new VsEffectValue(effect.get(), i);
        // Defaults lie on the 0 to 32767 scale while effect parameters are fractions: 0.5 gives
        // 16383.5.
        value->setFloatDefault(kFullScale * effect->getParameter(i));
        char key[32];
        // Names count from 1 and tags from 100, so parameter 0 is "paramValue1" with tag 100.
        std::snprintf(key, sizeof key, "paramValue%d", i + 1);
        addValue(value, this, kFirstParamTag + i, useNames ? name : key);
        std::snprintf(key, sizeof key, "paramName%d", i + 1);
        addValue(new UStringValue, nullptr, 0, key);
        setStringByName(key, name);
    }
    readValuesFromEffect();
}

void VsEffectParamController::readValuesFromEffect()
{
    const int32_t count = parameterCount();
    for (int32_t i = 0; i < count; ++i)
        setNormalizedByTag(kFirstParamTag + i, effect->getParameter(i));
}

// Run after a preset is applied, so that the default of each value is the preset's setting and no
// longer the one from creation.
void VsEffectParamController::setDefaultsFromEffect()
{
    const int32_t count = parameterCount();
    for (int32_t i = 0; i < count; ++i)
        if (auto* value = dynamic_cast<VsEffectValue*>(findValueByTag(kFirstParamTag + i)))
            value->setFloatDefault(kFullScale * effect->getParameter(i));
}

void VsEffectParamController::update(CmObject* subject, int32_t message)
{
    auto* value = dynamic_cast<UValue*>(subject);
    if (!value || !effect)
    {
        CmObject::update(subject, message);
        return;
    }
    const int32_t index = value->getTag() - kFirstParamTag;
    // Tag 103 gives index 3. Values with other tags, such as tag 0, fall outside the range and
    // change nothing.
    if (index < 0 || index >= kMaxParams)
        return;
    effect->setParameter(index, value->getNormalized());
    if (index == 1)
        if (UValue* third = findValueByTag(kFirstParamTag + 2))
            third->changed(1);
}

UView* VsEffectParamController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node || !CmObject::isSameName("paramContainer", node->getName()))
        return nullptr;
    UView* view = UIWizard::getInstance()->createViewByName("effectParameterViewInner", this, nullptr);
    if (!view)
        return nullptr;
    const URect rect = node->getRect();
    // Scrolling starts only when the content is really taller: 260 in a place of 200 scrolls,
    // while 200 in 200 takes the place directly.
    if (rect.bottom - rect.top < view->getHeight())
        return new UScrollView(rect, kEffectParamScrollOptions, view);
    view->setRect(rect, false);
    return view;
}

bool VsEffectParamController::checkCondition(const char* name)
{
    static constexpr char kPrefix[] = "hasParam";
    // The size counts the closing zero, so one less compares just the eight letters; "hasParam3"
    // passes and leaves "3" for the number.
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return false;
    int32_t wanted = 0;
    if (std::sscanf(name + sizeof kPrefix - 1, "%d", &wanted) != 1)
        return false;
    return effect && effect->getParameterCount() >= wanted;
}

IController* VsEffectParamController::getSubController(const char* name)
{
    // The cast picks the base through which the preset controller is an IController.
    if (presetController && CmObject::isSameName("presets", name))
        return static_cast<UValueContainer*>(presetController.get());
    return nullptr;
}

void VsEffectParamController::onEffectChanged(VsEffect* /*changed*/, int32_t code)
{
    if (code != kPresetApplied || !effect)
        return;
    readValuesFromEffect();
    if (presetController)
        presetController->selectPreset(effect->findMatchingPreset(registry));
}

bool VsEffectParamController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    if (!effect)
        return false;
    if (action == kApply)
    {
        // The values themselves follow through onEffectChanged when the effect reports the preset.
        // An entry without an effect preset leaves the effect alone, yet the call still counts as
        // handled.
        if (const VsEffectPreset* preset = entry ? entry->getEffectPreset() : nullptr)
            effect->applyPreset(*preset);
        setDefaultsFromEffect();
        return true;
    }
    if (action == kStore)
    {
        if (!entry)
            return false;
        auto* preset = new VsEffectPreset;
        effect->storePreset(*preset);
        setPresetTargetObject(entry, preset);
    }
    // Posted rather than called directly, so the owner refills its menus later, after an entry
    // that is about to be removed has gone.
    if (action == kStore || action == kAboutToRemove)
        if (FMessenger* messenger = FMessenger::getGlobal(); messenger && owner)
            messenger->post(owner, new FMessage("presetChanged"));
    return true;
}
