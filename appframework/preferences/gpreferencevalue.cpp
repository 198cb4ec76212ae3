/*
 * Connects a setting of the program with up to three values: the bound value, a snapshot of it
 * that serves as the default, and a working copy that exists while an editor is open. The callback
 * is used in two directions: with 0 the program puts its setting into the value, with 1 it takes
 * the setting from the value. Changes arrive in update, which passes them on according to which of
 * the three values changed. Storing and editing first ask the program for its present setting, so
 * the bound value may be out of date in between.
 */
#include "appframework/preferences/gpreferencevalue.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "io/settings/defaults/fdefaults.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(GPreferenceValue, GPreference)

namespace
{

UValue* createValueForType(int32_t type, const char* name)
{
    switch (type)
    {
        case GPreferenceValue::kCheckBox:
        case GPreferenceValue::kPushButton:
            return new UValue;
        case GPreferenceValue::kTextField:
        case GPreferenceValue::kPasswordField:
            // A text value starts out holding the item's name.
            return new UStringValue(name ? name : "");
        default:
            return new UIntValue(0, 1000);
    }
}

UValue* cloneValue(UValue* source)
{
    return source ? cmCast<UValue>(source->clone()) : nullptr;
}

int32_t gLabelWidth = GPreferenceValue::kLabelWidth;

FInitializer labelWidthInitializer(&GPreferenceValue::initLabelWidth, "GPreferenceValue", nullptr);

}  // namespace

int32_t GPreferenceValue::getLabelWidth()
{
    return gLabelWidth;
}

bool GPreferenceValue::initLabelWidth()
{
    // Each start chooses again: a process re-opened in another language
    // gets that language's width.
    gLabelWidth =
        ULanguageInfo::isDoubleByteLanguage(ULanguageInfo::getLanguage()) ? kDoubleByteLabelWidth : kLabelWidth;
    return true;
}

// A value passed in is kept without adding a reference and released by the destructor, so the
// caller's reference passes to the item.
GPreferenceValue::GPreferenceValue(int32_t type, const char* name, UValue* value)
    : GPreference(name), value(value ? value : createValueForType(type, name)), type(type)
{
    takeDefaultSnapshot();
}

GPreferenceValue::GPreferenceValue(int32_t type, const char* name, Callback callback, int32_t tag, UValue* value)
    : GPreference(name), value(value ? value : createValueForType(type, name)), type(type)
{
    // The callback must come before the snapshot: setCallback lets the program fill the value, and
    // that setting then becomes the default.
    setCallback(callback, tag);
    takeDefaultSnapshot();
}

// The clone shares the three values with the original and leaves their controllers alone, so a
// change is still reported to the controller set before. Each shared value needs a reference of
// its own, because both destructors release it.
GPreferenceValue::GPreferenceValue(const GPreferenceValue& other)
    : GPreference(other), defaultValue(other.defaultValue), value(other.value), editValue(other.editValue),
      type(other.type), callback(other.callback), unitText(other.unitText), commandName(other.commandName)
{
    for (UValue* held : {defaultValue, value, editValue})
        if (held)
            held->addRef();
}

GPreferenceValue::~GPreferenceValue()
{
    // The values may outlive this item through a clone: they must not call
    // a controller that went.
    for (UValue* held : {editValue, defaultValue, value})
        if (held)
        {
            // A value whose controller is another object keeps it.
            if (held->getController() == this)
                held->setController(nullptr, held->getTag(), false);
            held->release();
        }
}

void GPreferenceValue::takeDefaultSnapshot()
{
    defaultValue = cloneValue(value);
    if (defaultValue)
        defaultValue->setController(this, kDefaultTag, false);
}

void GPreferenceValue::setCallback(Callback newCallback, int32_t tag)
{
    callback = newCallback;
    if (callback && value)
    {
        value->setController(this, tag, false);
        // Fetches the program's setting at once, so the value is current before anyone reads it.
        callback(value, 0);
    }
}

void GPreferenceValue::loadFromProgram()
{
    if (callback && value)
        callback(value, 0);
}

GPreferenceValue::Kind GPreferenceValue::valueKind() const
{
    // A string list keeps its index: only a plain text value is stored as text.
    if (value && value->isClass("UStringValue"))
        return Kind::kText;
    if (value && value->isKindOf("UFloatValue"))
        return Kind::kFloat;
    return Kind::kInteger;
}

void GPreferenceValue::update(CmObject* subject, int32_t message)
{
    if (message != UValue::kChanged || !subject)
        return;
    if (subject == defaultValue && value)
    {
        // The bound value takes the new default without telling the program.
        const int32_t tag = value->getTag();
        // The controller is taken off during the copy, as it would otherwise receive the change
        // and call the callback. Controller and tag are put back afterwards.
        CmObject* controller = value->getController();
        value->setController(nullptr, 0, false);
        value->setFromValue(defaultValue);
        value->setController(controller, tag, false);
    }
    else if (subject == value)
    {
        if (callback)
            callback(value, 1);
    }
    else if (subject == editValue && type == kPushButton && value)
    {
        // A button acts at once instead of waiting for apply, which leaves push buttons out, as
        // resetToDefaults does.
        value->setFromValue(editValue);
    }
}

bool GPreferenceValue::writeToAttributes(FAttributes& attributes)
{
    // With an editor open the preset records what the editor shows, even if it was not applied
    // yet.
    if (editValue)
        editValue->writeToAttributes(attributes);
    else if (value)
    {
        loadFromProgram();
        value->writeToAttributes(attributes);
    }
    return true;
}

bool GPreferenceValue::readFromAttributes(FAttributes& attributes)
{
    // With an editor open the preset goes into the working copy only, and the program learns of it
    // through apply. Otherwise the callback hands it over immediately.
    if (editValue)
        editValue->readFromAttributes(attributes);
    else if (value)
    {
        value->readFromAttributes(attributes);
        if (callback)
            callback(value, 1);
    }
    return true;
}

void GPreferenceValue::resetToDefaults()
{
    // Only the working copy returns to the defaults; the bound value keeps its state until apply.
    if (editValue && defaultValue && type != kPushButton)
        editValue->setFromValue(defaultValue);
}

void GPreferenceValue::apply()
{
    if (editValue && value && type != kPushButton)
        value->setFromValue(editValue);
}

// Prepares the working copy and makes no view, so the answer is null in every case. A second call
// reuses the copy and refreshes it from the program's present setting.
UView* GPreferenceValue::createEditor(const FTypes::Rect&)
{
    if (!value)
        return nullptr;
    if (!editValue)
    {
        editValue = cloneValue(value);
        if (!editValue)
            return nullptr;
        editValue->setController(this, kEditTag, false);
    }
    loadFromProgram();
    if (type == kPushButton)
    {
        // Copying into the button's working copy must not press it.
        editValue->setController(nullptr, 0, false);
        editValue->setFromValue(value);
        editValue->setController(this, kEditTag, false);
    }
    else
        editValue->setFromValue(value);
    return nullptr;
}

void GPreferenceValue::closeEditor()
{
    if (!editValue)
        return;
    // Others may still hold the working copy after this release, so it must stop reporting to the
    // item first.
    editValue->setController(nullptr, 0, false);
    editValue->release();
    editValue = nullptr;
}

void GPreferenceValue::setDefaultsLocation(const char* group, const char* key)
{
    GPreference::setDefaultsLocation(group, key);
    // Seeds the store with the present setting but leaves an entry that is already there, so a
    // setting saved earlier survives.
    storeProgramSetting(true);
}

void GPreferenceValue::saveToFile()
{
    storeProgramSetting(false);
}

void GPreferenceValue::storeProgramSetting(bool onlyWhenAbsent)
{
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !value)
        return;
    // The program may have changed its setting without touching the bound value, so it is asked
    // before anything is written.
    loadFromProgram();
    const char* name = getDefaultsKey().text();
    switch (valueKind())
    {
        case Kind::kText:
        {
            const char* text = static_cast<UStringValue*>(value)->getString().text();
            onlyWhenAbsent ? defaults->setStringIfAbsent(name, text) : defaults->setString(name, text);
            break;
        }
        case Kind::kFloat:
        {
            const double number = static_cast<UFloatValue*>(value)->getFloat();
            onlyWhenAbsent ? defaults->setFloatIfAbsent(name, number) : defaults->setFloat(name, number);
            break;
        }
        case Kind::kInteger:
            onlyWhenAbsent ? defaults->setIntIfAbsent(name, value->getValue())
                           : defaults->setInt(name, value->getValue());
            break;
    }
}

void GPreferenceValue::loadFromFile()
{
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !value)
        return;
    const char* name = getDefaultsKey().text();
    const Kind kind = valueKind();
    // Read once for both ways below; a missing text is treated as empty in either.
    const char* storedText = kind == Kind::kText ? defaults->getString(name) : nullptr;
    if (!callback)
    {
        switch (kind)
        {
            case Kind::kText:
                static_cast<UStringValue*>(value)->setString(storedText ? storedText : "");
                break;
            case Kind::kFloat:
                static_cast<UFloatValue*>(value)->setFloat(float(defaults->getFloat(name)));
                break;
            case Kind::kInteger:
                value->setValue(int32_t(defaults->getInt64(name)));
                break;
        }
        return;
    }
    // With a callback the program decides what it accepts: it is offered a
    // temporary value carrying the bound value's tag, and value then shows
    // the program's setting.
    CmRef<UValue> offered =
        CmRef<UValue>::adopt(kind == Kind::kText ? new UStringValue(storedText ? storedText : "") : cloneValue(value));
    if (offered)
    {
        // Detached before the stored number is set, so that filling the temporary value does not
        // report to a controller.
        offered->setController(nullptr, 0, false);
        offered->setTag(value->getTag());
        if (kind == Kind::kFloat)
            static_cast<UFloatValue*>(offered.get())->setFloat(float(defaults->getFloat(name)));
        else if (kind == Kind::kInteger)
            offered->setValue(int32_t(defaults->getInt64(name)));
        callback(offered.get(), 1);
    }
    // Runs even if nothing could be offered. If 500 was stored and the program limits itself to
    // 100, the bound value ends at the 100 the program reports.
    callback(value, 0);
}

int32_t GPreferenceValue::stepValue()
{
    // Refused while a working copy exists, since a later apply would overwrite the step with the
    // copy's older state.
    if (editValue || !value || (type != kCheckBox && type != kOptionMenu))
        return -1;
    // Wraps at the upper end: in a range of 0 to 2, a value of 1 becomes 2 and a value of 2 goes
    // back to 0. A check box toggles in the same way.
    if (value->getValue() == value->getMax())
        value->setValueAndNotify(value->getMin());
    else
        value->increment();
    return value->getValue();
}
