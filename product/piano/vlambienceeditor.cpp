/*
 * Runs the piano's ambience page: builds its values, passes changes on to the room reverb and
 * converts the settings to and from presets. A change takes one of two ways: "roomY" and "Time"
 * are proxies on the reverb's own values, while "roomX", "Mix" and the two on/off switches come
 * through update, which calls the piano or scales the number first. Presets and saved state share
 * one path, capturePreset out and applyPreset in, and applyPreset announces what it sets so that
 * both ways run. Piano, reverb and preset category may each be absent, so the code tests for them.
 * A timer that lives with the cleaning view drives cleaningStep.
 */
#include "product/piano/vlambienceeditor.h"

#include <cmath>
#include <cstdlib>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/effects/vseffectparamcontroller.h"
#include "effects/base/vseffect.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "base/attributes/fattributes.h"
#include "platform/audiounit/audiounittypes.h"
#include "product/piano/vellor.h"
#include "product/piano/vlambiencepreset.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "editor/values/vspanvalue.h"

// An object made through this record has no room size, so followTime leaves at once and it behaves
// as a plain proxy.
CM_DEFINE_CLASS_RECORD(
    TimeRoomSizeValue, UValueProxy, []() -> CmObject* { return new TimeRoomSizeValue(nullptr); }, 0)
CM_DEFINE_CLASS_RECORD(VlAmbienceEditor, VsEditorController, nullptr, 0)

namespace
{

constexpr int32_t kAmbienceDisplaySubType = 4;
// Normalised, so a fifth of the parameter's range; a new page starts the reverb here until a
// preset or a restored state sets another quality.
constexpr float kAmbienceEfficiency = 0.2f;
constexpr const char* kAmbienceEfficiencyName = "Efficiency/Cpu";
constexpr const char* kAmbienceBalanceName = "Surround Balance";
constexpr const char* kAmbienceDistanceName = "Surround Distance";
constexpr const char* kAmbiencePredelayName = "Pre-delay";
constexpr const char* kAmbienceMixName = "Mix";
constexpr const char* kAmbienceTimeName = "Time";
constexpr const char* kAmbienceRoomSizeName = "Room Size";
// The standard random generator's values lie in 0 .. 2^31 - 1.
constexpr double kAmbienceRandomScale = 1.0 / 2147483648.0;

}  // namespace

// ----- TimeRoomSizeValue -------------------------------------------------------------

TimeRoomSizeValue::TimeRoomSizeValue(UValue* roomSize) : roomSize(CmRef<UValue>::retain(roomSize)) {}

// The copy refers to the same "Room Size" value, so setting the time through either object moves
// the one reverb parameter.
TimeRoomSizeValue::TimeRoomSizeValue(const TimeRoomSizeValue& other) : UValueProxy(other), roomSize(other.roomSize) {}

TimeRoomSizeValue::~TimeRoomSizeValue() = default;

// Runs after the base setter, because it reads the time back from the proxy instead of taking the
// caller's number. A normalised time of 0.5 gives a room size of 0.25, and 1 gives 1.
void TimeRoomSizeValue::followTime()
{
    // The constructor of the page registers this proxy before it has a target; a setter called in
    // that state must not push a room size derived from no real time.
    if (!roomSize || !getTarget())
        return;
    const float t = getNormalized();
    roomSize->setNormalizedValue(t * t, true);
}

void TimeRoomSizeValue::setValue(int32_t value)
{
    UValueProxy::setValue(value);
    followTime();
}

void TimeRoomSizeValue::setNormalized(float value)
{
    UValueProxy::setNormalized(value);
    followTime();
}

void TimeRoomSizeValue::setValueAndNotify(int32_t value)
{
    UValueProxy::setValueAndNotify(value);
    followTime();
}

// ----- VlAmbienceEditor: construction ------------------------------------------------

VlAmbienceEditor::VlAmbienceEditor(VstSamplerEditor* editor) : VlAmbienceEditor(editor, true) {}

VlAmbienceEditor::VlAmbienceEditor(VstSamplerEditor* editor, bool adjustEfficiency) : VsEditorController(editor)
{
    Vellor* piano = getPiano();
    VsEffect* reverb = piano ? piano->getAmbience() : nullptr;
    if (reverb)
    {
        // The controller takes the page as its owner and puts itself in the reverb's editor field,
        // which is why clone has to save and restore that field.
        params = CmRef<VsEffectParamController>::adopt(new VsEffectParamController(reverb, this, true));
        if (UValue* efficiency = params->getValue(kAmbienceEfficiencyName))
        {
            efficiency->setSubType(kAmbienceDisplaySubType);
            if (adjustEfficiency)
                efficiency->setNormalizedValue(kAmbienceEfficiency, true);
        }
        if (UValue* balance = params->getValue(kAmbienceBalanceName))
            balance->setSubType(kAmbienceDisplaySubType);
    }

    UValue* roomX = addValue(new VsPanValue, this, kRoomXTag, "roomX");
    // Without a piano the position rests in the middle of the pan range.
    roomX->setNormalized(piano ? piano->getRoomX() : 0.5f);
    UValueProxy* roomY = addProxyValue(this, kRoomYTag, "roomY");
    // Without a reverb the proxy stays registered but has no target, so the name "roomY" can still
    // be looked up.
    if (params)
        roomY->setTarget(params->getValue(kAmbienceBalanceName));
    addBoolValue(this, kLockXTag, "lockX");
    addBoolValue(this, kLockYTag, "lockY");
    addBoolValue(this, kAmbienceOnTag, "ambienceOn")->setValue(reverb && reverb->isActive() ? 1 : 0);
    addBoolValue(this, kSurroundOnTag, "surroundOn")->setValue(piano && piano->isAmbienceSurround() ? 1 : 0);
    addBoolValue(this, kCleaningTag, "cleaning");
    if (params)
    {
        // Registered without a target first: the container's tag must not
        // reach the reverb's value, whose tag addresses its parameter.
        auto* time = new TimeRoomSizeValue(params->getValue(kAmbienceRoomSizeName));
        addValue(time, nullptr, 0, kAmbienceTimeName);
        time->setTarget(params->getValue(kAmbienceTimeName));
        // A value of its own and not a proxy, because its full range covers only part of the
        // reverb's "Mix"; update does the scaling.
        addIntDefValue(0, 100, 50, this, kMixTag, kAmbienceMixName)->setValue(50);
    }

    PresetTable& table = PresetTable::instance();
    const int32_t row = table.findCategory(kPresetCategory);
    // When the table has no such category the controller stays null, and getSubController and
    // selectMatchingPreset cope with that.
    if (row >= 0)
        presetController = CmRef<CPresetController>::adopt(new CPresetController(table, row, this, row));
}

VlAmbienceEditor::~VlAmbienceEditor()
{
    // The page's proxies hold the reverb's values: they go first.
    removeAll();
    // Both controllers were given a pointer to this page, so they are released while the page is
    // still whole.
    presetController = nullptr;
    params = nullptr;
    // Takes the page off the view's dependents and stops the timer; either would otherwise call a
    // deleted page.
    forgetCleaningView();
}

CmObject* VlAmbienceEditor::clone() const
{
    // The copy's parameter controller makes itself the reverb's editor: the
    // reverb keeps the one it has.
    Vellor* piano = getPiano();
    VsEffect* reverb = piano ? piano->getAmbience() : nullptr;
    // Must be read before the copy is built, since building it overwrites the field.
    IVsEffectEditor* reverbEditor = reverb ? reverb->editor : nullptr;
    auto* copy = new VlAmbienceEditor(getEditor(), false);
    if (reverb)
        reverb->editor = reverbEditor;
    // "Mix" is there only with a reverb, hence the test before copying.
    for (int32_t tag : {kLockXTag, kLockYTag, kMixTag})
        if (findValueByTag(tag))
            copy->setValueByTag(tag, getValueByTag(tag));
    // The enabled state is not part of a lock's value, so it is derived again from the locks, as
    // update does.
    copy->enableValueByName("roomX", getValueByTag(kLockXTag) == 0);
    copy->enableValueByName("roomY", getValueByTag(kLockYTag) == 0);
    copy->lastCleaningTime = lastCleaningTime;
    return copy;
}

// May be null; the callers here test the result before they use it.
Vellor* VlAmbienceEditor::getPiano() const
{
    return Vellor::ofEditor(getEditor());
}

// ----- values --------------------------------------------------------------------------

void VlAmbienceEditor::update(CmObject* subject, int32_t message)
{
    if (cleaningView && subject == static_cast<CmObject*>(cleaningView))
    {
        // Of the view's messages only its destruction matters: the pointer must be dropped before
        // the next timer tick uses it. The others end here too, as none of them concerns a value.
        if (message == UView::kDestroyed)
            forgetCleaningView();
        return;
    }
    auto* value = cmCast<UValue>(subject);
    // Only changes of values registered on this page count; other objects and other messages are
    // ignored.
    if (!value || message != UValue::kChanged || indexOf(value) < 0)
        return;
    Vellor* piano = getPiano();
    switch (value->getTag())
    {
        case kRoomXTag:
            if (piano)
                piano->setRoomX(value->getNormalized());
            break;
        case kLockXTag:
        case kLockYTag:
        {
            // Clears the opposite lock even when this one was just switched off, so at most one is
            // on. The setter is not the announcing one: an announced change would come back here
            // for the other lock and clear the one the user has just set.
            setValueByTag(value->getTag() == kLockXTag ? kLockYTag : kLockXTag, 0);
            // By name: "roomY" shows under the reverb value's tag.
            enableValueByName("roomX", getValueByTag(kLockXTag) == 0);
            enableValueByName("roomY", getValueByTag(kLockYTag) == 0);
            break;
        }
        case kAmbienceOnTag:
            if (piano)
                piano->setAmbienceActive(value->getValue() != 0);
            break;
        case kSurroundOnTag:
            if (piano)
                piano->setAmbienceSurround(value->getValue() != 0);
            break;
        case kMixTag:
            // The page's 50 is 0.5 normalised and sets the reverb to 0.3; 100 sets it to 0.6.
            setEffectParameter(kAmbienceMixName, kMixScale * value->getNormalized());
            break;
        default:
            break;
    }
}

float VlAmbienceEditor::getEffectParameter(const char* name) const
{
    UValue* value = params ? params->getValue(name) : nullptr;
    return value ? value->getNormalized() : 0.0f;
}

void VlAmbienceEditor::setEffectParameter(const char* name, float value)
{
    if (UValue* target = params ? params->getValue(name) : nullptr)
        target->setNormalizedValue(value, true);
}

// ----- presets and state ---------------------------------------------------------------

void VlAmbienceEditor::capturePreset(VlAmbiencePreset& preset)
{
    float* v = preset.values;
    // Switches are stored as exactly 1 or 0, which the exact comparison in applyPreset relies on.
    v[VlAmbiencePreset::kAmbienceOn] = getValueByTag(kAmbienceOnTag) != 0 ? 1.0f : 0.0f;
    UValue* mix = params ? VsEditorController::getValue(kAmbienceMixName) : nullptr;
    UValue* time = params ? VsEditorController::getValue(kAmbienceTimeName) : nullptr;
    // The page's own position is stored, before scaling: 50 is kept as 0.5, not 0.3. Applying it
    // goes through update, which scales it once; storing the reverb's number would shrink the mix
    // with each save and restore.
    v[VlAmbiencePreset::kAmount] = mix ? mix->getNormalized() : 0.0f;
    v[VlAmbiencePreset::kTime] = time ? time->getNormalized() : 0.0f;
    v[VlAmbiencePreset::kPredelay] = getEffectParameter(kAmbiencePredelayName);
    v[VlAmbiencePreset::kSurroundOn] = getValueByTag(kSurroundOnTag) != 0 ? 1.0f : 0.0f;
    v[VlAmbiencePreset::kListenPosition] = getEffectParameter(kAmbienceDistanceName);
    v[VlAmbiencePreset::kQuality] = getEffectParameter(kAmbienceEfficiencyName);
    v[VlAmbiencePreset::kPanX] = getNormalizedByTag(kRoomXTag);
    // Fetched by name because the proxy goes by its target's tag once it has one.
    UValue* roomY = VsEditorController::getValue("roomY");
    v[VlAmbiencePreset::kPanY] = roomY ? roomY->getNormalized() : 0.0f;
}

void VlAmbienceEditor::applyPreset(const VlAmbiencePreset& preset)
{
    const float* v = preset.values;
    // These three have no value on the page itself, so they go straight to the reverb's
    // parameters.
    setEffectParameter(kAmbiencePredelayName, v[VlAmbiencePreset::kPredelay]);
    setEffectParameter(kAmbienceDistanceName, v[VlAmbiencePreset::kListenPosition]);
    setEffectParameter(kAmbienceEfficiencyName, v[VlAmbiencePreset::kQuality]);
    const struct
    {
        const char* name;
        int32_t index;
    } pageValues[] = {{kAmbienceMixName, VlAmbiencePreset::kAmount},
                      {kAmbienceTimeName, VlAmbiencePreset::kTime},
                      {"roomX", VlAmbiencePreset::kPanX},
                      {"roomY", VlAmbiencePreset::kPanY}};
    // Set through the page's values, not the reverb's: "Time" must pass its proxy so that the room
    // size, which a preset does not hold, follows it, and "Mix" and "roomX" must reach update.
    // Without a reverb "Time" and "Mix" are missing and are skipped.
    for (const auto& entry : pageValues)
        if (UValue* value = VsEditorController::getValue(entry.name))
            value->setNormalizedValue(v[entry.index], true);
    // Only exactly 1 means on.
    setValueAndNotifyByTag(kAmbienceOnTag, v[VlAmbiencePreset::kAmbienceOn] == 1.0f ? 1 : 0);
    setValueAndNotifyByTag(kSurroundOnTag, v[VlAmbiencePreset::kSurroundOn] == 1.0f ? 1 : 0);
}

bool VlAmbienceEditor::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    if (action == kApply)
    {
        // An empty entry, or one holding another kind of object, is refused before anything on the
        // page changes.
        auto* preset = entry ? dynamic_cast<VlAmbiencePreset*>(entry->getObject()) : nullptr;
        if (!preset)
            return false;
        applyPreset(*preset);
        return true;
    }
    if (action == kStore && entry)
    {
        // Each store fills a new object, so the one the entry held before is not altered in place.
        auto* preset = new VlAmbiencePreset;
        capturePreset(*preset);
        setPresetTargetObject(entry, preset);
        return true;
    }
    return false;
}

bool VlAmbienceEditor::writeToAttributes(FAttributes& attributes)
{
    VlAmbiencePreset preset;
    capturePreset(preset);
    // Keys and values are paired by index, so the key table and the preset's enumeration must keep
    // the same order.
    for (int32_t index = 0; index < VlAmbiencePreset::kValueCount; ++index)
        attributes.setFloat(VlAmbiencePreset::kKeys[index], preset.values[index]);
    return true;
}

bool VlAmbienceEditor::readFromAttributes(FAttributes& attributes)
{
    VlAmbiencePreset preset;
    for (int32_t index = 0; index < VlAmbiencePreset::kValueCount; ++index)
    {
        float value = 0.0f;
        // A NaN or infinite number is treated like a missing key and leaves the preset's initial
        // value, so it never reaches the reverb.
        if (attributes.getFloat(VlAmbiencePreset::kKeys[index], &value) && std::isfinite(value))
            preset.values[index] = value;
    }
    applyPreset(preset);
    // Compares the floats as they were read, not as the page now holds them: "Mix" has whole steps
    // from 0 to 100, so a stored 0.333 would come back from it as 0.33 and miss its preset.
    selectMatchingPreset(preset);
    return true;
}

void VlAmbienceEditor::selectMatchingPreset(const VlAmbiencePreset& preset)
{
    if (!presetController)
        return;
    // Clears the selection first, so that it stays empty when no stored preset matches.
    presetController->selectPreset(-1);
    for (int32_t index = 0; index < presetController->getPresetCount(); ++index)
    {
        PresetEntry* entry = presetController->getPreset(index);
        auto* stored = entry ? dynamic_cast<VlAmbiencePreset*>(entry->getObject()) : nullptr;
        if (stored && stored->equals(preset))
        {
            presetController->selectPreset(index);
            return;
        }
    }
}

IController* VlAmbienceEditor::getSubController(const char* name)
{
    // The page keeps ownership of what it returns; a controller that was not created gives null,
    // as an unknown name does.
    if (presetController && CmObject::isSameName(name, "presets"))
        return presetController.get();
    if (params && CmObject::isSameName(name, "params"))
        return params.get();
    return nullptr;
}

// ----- the cleaning view ---------------------------------------------------------------

UView* VlAmbienceEditor::viewCreated(UView* view, FViewNode* node)
{
    // While one cleaning view is held, further views of that name are passed through untouched;
    // after its destruction the next one is taken.
    if (view && node && !cleaningView && CmObject::isSameName(node->getName(), kCleaningViewName))
    {
        cleaningView = view;
        view->addDependent(this);
        if (!timer)
            timer = UTimer::create(this, int32_t(fourCharCode("Timr")), kTimerPeriodMs);
        // Counts the waiting time from the view's creation, so it does not appear as soon as the
        // window opens.
        lastCleaningTime = UController::milliseconds();
    }
    return view;
}

// Undoes viewCreated and also works when no view was ever kept. View and timer go together, so no
// tick arrives without a view to act on.
void VlAmbienceEditor::forgetCleaningView()
{
    if (cleaningView)
        cleaningView->removeDependent(this);
    cleaningView = nullptr;
    if (timer)
        UTimer::kill(timer);
    timer = nullptr;
    // Keeps the next view from starting in the middle of a showing.
    setValueByTag(kCleaningTag, 0);
}

int32_t VlAmbienceEditor::handleMessage(FMessage* message)
{
    if (message && cleaningView && message->isName("Timer"))
    {
        cleaningStep(UController::milliseconds());
        return 1;
    }
    return VsEditorController::handleMessage(message);
}

void VlAmbienceEditor::cleaningStep(uint32_t now)
{
    if (!cleaningView)
        return;
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
    // it gives 16.
    const uint32_t elapsed = now - lastCleaningTime;
    if (getValueByTag(kCleaningTag) != 0)
    {
        if (elapsed >= kCleaningShowMs)
        {
            setValueByTag(kCleaningTag, 0);
            // The wait starts again from the hiding, so a full round takes at least 122000 ms,
            // plus whatever the one-second ticks add.
            lastCleaningTime = now;
        }
        return;
    }
    if (elapsed < kCleaningIntervalMs)
        return;
    // A view without a parent has no area to move in; it is still shown, where it stands.
    if (UView* parent = cleaningView->getParent())
    {
        const int32_t w = cleaningView->getWidth();
        const int32_t h = cleaningView->getHeight();
        const URect& area = parent->getRect();
        // Drawn in separate statements so that the first number always goes to x and the second to
        // y.
        const double r1 = double(std::rand());
        const double r2 = double(std::rand());
        // Picks a position within the room left beside the view: in a parent 660 wide, a view 60
        // wide has 600 to spare, and a draw of 2^30 puts it at 300.
        const int32_t x = int32_t(r1 * kAmbienceRandomScale * double(area.right - w - area.left));
        const int32_t y = int32_t(r2 * kAmbienceRandomScale * double(area.bottom - h - area.top));
        cleaningView->setRect(FTypes::Rect(x, y, x + w, y + h), true);
    }
    // Switched on only after the move, so the view does not show at its old place first.
    setValueByTag(kCleaningTag, 1);
    lastCleaningTime = now;
}
