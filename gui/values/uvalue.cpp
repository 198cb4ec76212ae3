/*
 * Implements a value seen as an integer in a range, with float, normalized and text forms derived
 * from it. This base class keeps its integer in a single flag bit, so it is 0 or 1; the derived
 * forms go through the virtual getValue, setValue, getMin and getMax, which a subclass can
 * replace. News travels along two separate paths: changed reaches the dependents, and
 * notifyController calls the controller directly. setValue uses the first path, setValueAndNotify
 * adds the second, and beginEdit and endEdit frame a run of edits.
 */
#include "gui/values/uvalue.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/geometry/geometryarithmetic.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/uplugtarget.h"

CM_DEFINE_CLASS(UValue, CmObject)

constinit const FUID IParameter::iid(0x0466B780, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID IValue::iid(0x5220E2C6, 0x4521450E, 0xAF2381AF, 0x28BD2208);
constinit const FUID IValue2::iid(0x7996D80C, 0x0C444221, 0xBD9EA6D8, 0x79F33A3E);

// Shared by all values: toString writes these texts and fromString compares with the same onText,
// so a written text reads back as the same state.
UTranslatableText UValue::onText = {"On"};
UTranslatableText UValue::offText = {"Off"};

namespace
{

// Sends an edit notice named `name` to the controller; the message names the
// value without holding a reference.
void sendEditNotice(CmObject* controller, UValue* value, const char* name)
{
    // The adopted reference ends with this function, so a receiver that needs the message later
    // must take a reference of its own.
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
    message->setObject("Value", value, 0);
    controller->handleMessage(message.get());
}

}  // namespace

UValue::UValue() : flags(kEnabled | kTwoState) {}

UValue::UValue(const UValue& other)
    : CmObject(other), IValue2(), IProgressValue(), flags(other.flags), tag(other.tag), controller(other.controller)
{
    // The copied flags include kOwnsController, so the copy's destructor will drop a reference
    // too; this adds the one it drops.
    if (controller && hasFlag(kOwnsController))
        controller->incrementRefCount();
}

UValue::~UValue()
{
    if (controller && hasFlag(kOwnsController))
        controller->decrementRefCount();
    // Cleared before the dependents are told, so none of them can reach a released controller
    // through this value.
    controller = nullptr;
    if (FDependencies* table = FDependencies::getInstance())
    {
        // Signals through the table instead of changed: a muted value must still report its end,
        // and a deferred notice would arrive after the object is gone.
        table->signalChange(this, kDestroyed);
        // The pairs of a destroyed subject must not outlive it, whether or not
        // every dependent let go when it was told.
        table->removeDependent(this, nullptr);
        // A change still waiting for delivery would name a destroyed subject. Cancelling last also
        // covers anything queued while the dependents were being told.
        table->cancelDeferred(this);
    }
}

int32_t UValue::queryInterface(const FUID& iid, void** object)
{
    // One IValue2 pointer answers all three identifiers, and the caller must release the reference
    // it gets.
    if (object && (iid == IValue2::iid || iid == IValue::iid || iid == IParameter::iid))
    {
        addRef();
        *object = static_cast<IValue2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

void UValue::changed(int32_t message)
{
    // A change made while muted is dropped, not stored; setNotifying(true) sends nothing to make
    // up for it.
    if (hasFlag(kMuted))
        return;
    if (hasFlag(kSynchronous))
        CmObject::changed(message);
    else
        deferChanged(message);
}

bool UValue::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t value = 0;
    if (!stream || !stream->readInt32(value))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // Uses setValue alone, so loading does not call the controller.
    setValue(value);
    return true;
}

bool UValue::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && stream->writeInt32(getValue()) && archive.getStatus() == 0;
}

bool UValue::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt64("Value", getValue());
    attributes.setInt64("Min", getMin());
    attributes.setInt64("Max", getMax());
    return true;
}

// The range is restored before the value, because a subclass may limit setValue to its range: a
// stored 50 from 0 to 100 would be cut to 10 under an old max of 10. A missing attribute leaves
// its setting as it was.
bool UValue::readFromAttributes(FAttributes& attributes)
{
    int32_t number = 0;
    if (attributes.getInt32("Min", &number))
        setMin(number);
    if (attributes.getInt32("Max", &number))
        setMax(number);
    if (attributes.getInt32("Value", &number))
        setValue(number);
    return true;
}

// With owned set, the value takes over the caller's reference: no count is added here, and one is
// dropped when the controller is replaced or the value is destroyed.
bool UValue::setController(CmObject* newController, int32_t newTag, bool owned)
{
    // The new controller is stored before the old one is dropped, so handing
    // the same object over again never destroys it on the way.
    CmObject* previous = hasFlag(kOwnsController) ? controller : nullptr;
    controller = newController;
    tag = newTag;
    // Must follow the reading of previous, which needs the flag as it stood for the old
    // controller. A null controller is not marked as owned.
    setFlag(kOwnsController, owned && newController);
    if (previous)
        previous->decrementRefCount();
    return owned;
}

void UValue::setTag(int32_t newTag)
{
    tag = newTag;
}

int32_t UValue::getTag()
{
    return tag;
}

// Any non-zero number counts as on, so going from 1 to 5 changes no flag and announces nothing.
void UValue::setValue(int32_t value)
{
    const uint32_t before = flags;
    setFlag(kOn, value != 0);
    if (flags != before)
        changed(kChanged);
}

int32_t UValue::getValue()
{
    return hasFlag(kOn) ? 1 : 0;
}

int32_t UValue::getMin()
{
    return 0;
}

void UValue::setMin(int32_t) {}

int32_t UValue::getMax()
{
    return 1;
}

void UValue::setMax(int32_t) {}

// The maximum is applied last and wins when the range is empty: with min 0 and max -1, an input of
// 5 gives -1.
int32_t UValue::clamp(int32_t value)
{
    const int32_t minimum = getMin();
    if (value < minimum)
        value = minimum;
    const int32_t maximum = getMax();
    if (value > maximum)
        value = maximum;
    return value;
}

// The 64-bit limits keep the subtraction from overflowing when the range spans the whole of
// int32_t. A range of a single number gives 0 instead of dividing by zero; otherwise 3 in 0 to 4
// gives 0.75.
float UValue::getNormalized()
{
    const int64_t minimum = getMin();
    const int64_t maximum = getMax();
    if (maximum == minimum)
        return 0.0f;
    return float(double(getValue() - minimum) / double(maximum - minimum));
}

// The scaled offset is cut, not rounded: 0.57 in a range of 0 to 10 gives 5.7 and so 5. The input
// is not limited to 0 ... 1 here; 1.5 would pass 15 on to setValue.
void UValue::setNormalized(float value)
{
    const int64_t minimum = getMin();
    const double span = double(getMax() - minimum);
    setValue(FTypes::geometry::truncate(double(minimum) + std::trunc(span * double(value))));
}

void UValue::setEnabled(bool state)
{
    const uint32_t before = flags;
    setFlag(kEnabled, state);
    if (flags != before)
        changed(kChanged);
}

bool UValue::isEnabled()
{
    return hasFlag(kEnabled);
}

void UValue::setNotifying(bool state)
{
    setFlag(kMuted, !state);
}

void UValue::setSyncNotify(bool state)
{
    setFlag(kSynchronous, state);
}

// At the minimum nothing is set, so neither the dependents nor the controller hear of the call;
// increment does the same at the maximum.
void UValue::decrement()
{
    const int32_t value = getValue();
    if (value != getMin())
        setValueAndNotify(value - 1);
}

void UValue::increment()
{
    const int32_t value = getValue();
    if (value != getMax())
        setValueAndNotify(value + 1);
}

void UValue::setFromValue(UValue* other)
{
    if (other)
        setValueAndNotify(other->getValue());
}

bool UValue::resetToDefault()
{
    int32_t defaultValue = 0;
    if (!getDefault(defaultValue))
        return false;
    const int32_t current = getValue();
    // A value already at its default sends nothing, but the answer is still true, because a
    // default exists.
    if (current != defaultValue)
        resetWithinBracket(current, defaultValue, [this](int32_t value) { setValueAndNotify(value); });
    return true;
}

// This class has no default. False leaves the argument untouched, and resetToDefault and
// getDefaultFloat give up on it, so a subclass with a default must override this.
bool UValue::getDefault(int32_t&)
{
    return false;
}

bool UValue::setDefault(int32_t)
{
    return false;
}

void UValue::setValueAndNotify(int32_t value)
{
    setValue(value);
    notifyController();
}

// Calls the controller at once and without looking at kMuted: muting and deferral concern only the
// dependents.
void UValue::notifyController()
{
    if (controller)
        controller->update(this, kChanged);
}

// The flag is set before the notice goes out, so a receiver that asks isEditing gets true; endEdit
// clears it first in the same way. It is one bit and not a counter, so nested calls end at the
// first endEdit.
void UValue::beginEdit()
{
    const bool plugEdit = hasFlag(kPlugEdit);
    setFlag(kEditing, true);
    if (plugEdit && controller)
        sendEditNotice(controller, this, "BeginEdit");
}

void UValue::endEdit()
{
    const bool plugEdit = hasFlag(kPlugEdit);
    setFlag(kEditing, false);
    if (plugEdit && controller)
        sendEditNotice(controller, this, "EndEdit");
}

void UValue::setEditBracketing(bool state)
{
    setFlag(kEditBracketing, state);
}

bool UValue::isEditBracketing()
{
    return hasFlag(kEditBracketing);
}

void UValue::setUnitStepping(bool state)
{
    setFlag(kUnitStepping, state);
}

bool UValue::isUnitStepping()
{
    return hasFlag(kUnitStepping);
}

bool UValue::isEditing()
{
    return hasFlag(kEditing);
}

void UValue::setEditingFlag(bool state)
{
    setFlag(kEditing, state);
}

void UValue::toString(FString& out)
{
    out.assignCString(getTranslatedText(hasFlag(kOn) ? onText : offText));
}

// The three callables read the present integer, put it back and set the one to be shown. They use
// setValue rather than setValueAndNotify, because the controller should not be told of a number
// borrowed only for its text.
void UValue::valueToString(int32_t value, FString& out)
{
    textOfOtherValue(
        out, [this] { return getValue(); }, [this](int32_t kept) { setValue(kept); },
        [this, value] { setValue(value); });
}

void UValue::normalizedToString(float value, FString& out)
{
    // The integer is kept rather than the normalised form, which a wide range
    // could not bring back exactly.
    textOfOtherValue(
        out, [this] { return getValue(); }, [this](int32_t kept) { setValue(kept); },
        [this, value] { setNormalized(value); });
}

void UValue::getDisplayText(FString& out)
{
    toString(out);
}

// Only an exact match with the translated onText gives 1. Any other text, null included, gives 0,
// and the controller is told in either case.
void UValue::fromString(const char* text)
{
    setValueAndNotify(text && std::strcmp(text, getTranslatedText(onText)) == 0 ? 1 : 0);
}

// Replaces just the bits under the mask; code bits outside it are discarded, so they cannot
// disturb the other flags. Nothing is announced.
void UValue::setSubType(int32_t code)
{
    flags = (flags & ~uint32_t(kSubTypeMask)) | (uint32_t(code) & kSubTypeMask);
}

int32_t UValue::getSubType()
{
    return int32_t(flags & kSubTypeMask);
}

int32_t UValue::getIntValue()
{
    return getValue();
}

// No size is passed, so the caller must provide 128 bytes: a text of 200 is cut to 127 plus the
// terminator.
void UValue::toCString(char* buffer)
{
    if (!buffer)
        return;
    constexpr int32_t kBufferSize = 128;
    FString text;
    toString(text);
    const int32_t length = text.length();
    const int32_t kept = length < kBufferSize - 1 ? length : kBufferSize - 1;
    if (kept > 0)
        std::memcpy(buffer, text.text(), size_t(kept));
    buffer[kept] = '\0';
}

int32_t UValue::getMinValue()
{
    return getMin();
}

int32_t UValue::getMaxValue()
{
    return getMax();
}

void UValue::setPlugController(IPlugController* plugController, int32_t newTag)
{
    if (!plugController)
    {
        setController(nullptr, newTag, false);
        return;
    }
    UPlugTarget* target = new UPlugTarget(plugController);
    IValueEditHandler* editHandler = nullptr;
    // Asked only to learn whether the plug-in side handles edit notices, hence the immediate
    // release; UPlugTarget asks again for each notice. kPlugEdit is what lets beginEdit and
    // endEdit send them.
    if (plugController->queryInterface(IValueEditHandler::iid, reinterpret_cast<void**>(&editHandler)) == kResultOk &&
        editHandler)
    {
        setFlag(kPlugEdit, true);
        editHandler->release();
    }
    // Passed as owned, so the value drops the new target when it gets another controller or is
    // destroyed.
    setController(target, newTag, true);
}

float UValue::getFloatValue()
{
    return float(getValue());
}

void UValue::setFloatValue(float value, bool notify)
{
    setIntValue(FTypes::geometry::truncate(value), notify);
}

float UValue::getMinFloat()
{
    return float(getMin());
}

float UValue::getMaxFloat()
{
    return float(getMax());
}

void UValue::setMinFloat(float minimum)
{
    setMin(FTypes::geometry::truncate(minimum));
}

void UValue::setMaxFloat(float maximum)
{
    setMax(FTypes::geometry::truncate(maximum));
}

int32_t UValue::getKind()
{
    return 0;
}

void UValue::setNotifyEnabled(bool state)
{
    setNotifying(state);
}

void UValue::setEditState(bool state)
{
    if (state)
        beginEdit();
    else
        endEdit();
}

bool UValue::getEditState()
{
    return isEditing();
}

// Without a buffer, size receives the room needed, 4 for "Off". Without a size, the whole text is
// copied and the caller must have made room for it. With both, the text is cut to fit: a size of 3
// gives "Of" and the terminator.
void UValue::getText(char* buffer, int32_t* size)
{
    if (!buffer && !size)
        return;
    FString text;
    toString(text);
    const int32_t length = text.length();
    if (!buffer)
    {
        *size = length + 1;
        return;
    }
    if (!size)
    {
        if (length > 0)
            std::memcpy(buffer, text.text(), size_t(length));
        buffer[length] = '\0';
        return;
    }
    // There is no room even for the terminator, so the buffer is left alone.
    if (*size <= 0)
        return;
    const int32_t kept = length < *size - 1 ? length : *size - 1;
    if (kept > 0)
        std::memcpy(buffer, text.text(), size_t(kept));
    buffer[kept] = '\0';
    buffer[*size - 1] = '\0';
}

void UValue::setText(const char* text, bool notify)
{
    // Null is ignored here, whereas fromString would take it as 0.
    if (!text)
        return;
    if (notify)
    {
        fromString(text);
        return;
    }
    // The controller is set aside for the call, so only the dependents learn
    // of the change.
    CmObject* kept = controller;
    // notifyController does nothing without a controller, which silences that path inside
    // fromString. A dependent called synchronously meanwhile gets null from getController.
    controller = nullptr;
    fromString(text);
    controller = kept;
}

void UValue::setNormalizedValue(float value, bool notify)
{
    setNormalized(value);
    if (notify)
        notifyController();
}

// notify governs the controller alone; setValue announces to the dependents whichever way it is
// set.
void UValue::setIntValue(int32_t value, bool notify)
{
    setValue(value);
    if (notify)
        notifyController();
}

void UValue::setMinValue(int32_t minimum)
{
    setMin(minimum);
}

void UValue::setMaxValue(int32_t maximum)
{
    setMax(maximum);
}

CmObject* UValue::getController()
{
    return controller;
}

bool UValue::setDefaultFloat(float value)
{
    // Adding a half before the cut rounds positive numbers to the nearest: 2.75 becomes 3, where
    // setFloatValue would give 2.
    return setDefault(FTypes::geometry::truncate(double(value) + 0.5));
}

bool UValue::getDefaultFloat(float& value)
{
    int32_t defaultValue = 0;
    if (!getDefault(defaultValue))
        return false;
    value = float(defaultValue);
    return true;
}

// Index 1 is the same flag that isEditBracketing reads and 2 is kOption2; other indexes read as
// false, and setOption ignores them.
bool UValue::getOption(int32_t index)
{
    if (index == 1)
        return isEditBracketing();
    if (index == 2)
        return hasFlag(kOption2);
    return false;
}

void UValue::setOption(int32_t index, bool state)
{
    if (index == 1)
        setEditBracketing(state);
    else if (index == 2)
        setFlag(kOption2, state);
}

// The result carries a reference for the caller to release, whichever branch supplies it. An
// existing wrapper decides alone: if it does not offer IValue the answer is null, and the cast
// below is not tried.
IValue* getValueInterface(CmObject* object)
{
    if (!object)
        return nullptr;
    if (FUnknown* adaptor = FHostClasses::findWrapper(object))
    {
        IValue* value = nullptr;
        if (adaptor->queryInterface(IValue::iid, reinterpret_cast<void**>(&value)) != kResultOk)
            value = nullptr;
        adaptor->release();
        return value;
    }
    UValue* value = cmCast<UValue>(object);
    if (!value)
        return nullptr;
    value->addRef();
    return value;
}
