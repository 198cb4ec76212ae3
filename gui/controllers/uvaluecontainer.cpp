/*
 * Keeps registered objects and their names in two parallel arrays and answers requests by index or
 * by a linear search over them. The typed adders build a value and pass it through addValue to
 * addObject, the one place where entries are added. The access methods look a value up by tag or
 * name and forward a call to it, doing nothing or giving a fallback when the lookup is null.
 * Storing and loading walk the entries in order, choose the format by the kind of value and use
 * the entry's name as the key.
 */
#include "gui/controllers/uvaluecontainer.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/values/kinds/gcommandvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

// A text value that holds no text is stored as "", so the settings group and the attribute tree
// are never handed a null string.
const char* textOrEmpty(const FString& text)
{
    return text.text() ? text.text() : "";
}

}  // namespace

UValueContainer::UValueContainer()
{
    // Set before anything is added, so that entries belong to their arrays from the start.
    values.setOwnership(CmContainer::kOwned);
    names.setOwnership(CmContainer::kOwned);
}

// Entry i of the copy stands for entry i of the original. UValueActivator::retarget relies on this
// when it takes an index from one container and uses it in the other.
UValueContainer::UValueContainer(const UValueContainer& other)
    : IController(other), values(other.values), names(other.names)
{
}

UValueContainer::~UValueContainer()
{
    // Names go first, here and in removeAll. findValue counts by the names, so a lookup by name
    // made while the values are being released finds nothing.
    names.removeAll();
    values.removeAll();
}

UValue* UValueContainer::getValue(const char* name)
{
    return findNamed(name);
}

// ----- registration ------------------------------------------------------------

UValue* UValueContainer::addValue(UValue* value, CmObject* controller, int32_t tag, const char* name)
{
    // Registration comes first: when it fails, the value gets neither controller nor tag and the
    // caller gets null.
    if (!addObject(value, name))
        return nullptr;
    // Without a controller only the tag is set. setController is not called with null, so a value
    // that bound itself, as the one from addCommandValue does, keeps its binding.
    if (controller)
        value->setController(controller, tag, false);
    else
        value->setTag(tag);
    return value;
}

UValue* UValueContainer::addBoolValue(CmObject* controller, int32_t tag, const char* name)
{
    // Like the other typed adders, this hands a new object straight to addValue and keeps no
    // pointer of its own. UValue itself serves as the two-state kind.
    return addValue(new UValue, controller, tag, name);
}

UValue* UValueContainer::addIntValue(int32_t minimum, int32_t maximum, CmObject* controller, int32_t tag,
                                     const char* name)
{
    return addValue(new UIntValue(minimum, maximum), controller, tag, name);
}

UValue* UValueContainer::addIntDefValue(int32_t minimum, int32_t maximum, int32_t defaultValue, CmObject* controller,
                                        int32_t tag, const char* name)
{
    return addValue(new UIntDefValue(minimum, maximum, defaultValue), controller, tag, name);
}

UValue* UValueContainer::addFloatValue(float minimum, float maximum, CmObject* controller, int32_t tag,
                                       const char* name)
{
    return addValue(new UFloatValue(minimum, maximum), controller, tag, name);
}

UValue* UValueContainer::addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* controller,
                                          int32_t tag, const char* name)
{
    return addValue(new UFloatDefValue(minimum, maximum, defaultValue), controller, tag, name);
}

UValue* UValueContainer::addStringValue(CmObject* controller, int32_t tag, const char* name)
{
    return addValue(new UStringValue, controller, tag, name);
}

UValue* UValueContainer::addStringListValue(CmObject* controller, int32_t tag, const char* name)
{
    return addValue(new UStringListValue, controller, tag, name);
}

UValueProxy* UValueContainer::addProxyValue(CmObject* controller, int32_t tag, const char* name)
{
    UValueProxy* proxy = new UValueProxy;
    addValue(proxy, controller, tag, name);
    return proxy;
}

UAliasValue* UValueContainer::addAliasValue(CmObject* controller, int32_t tag, const char* name)
{
    UAliasValue* alias = new UAliasValue;
    addValue(alias, controller, tag, name);
    return alias;
}

CmObject* UValueContainer::addObject(CmObject* object, const char* name)
{
    // The two arrays grow together or not at all.
    if (!object || !values.add(object))
        return nullptr;
    // A failed name takes back the value just added. Otherwise the arrays would differ in length
    // and each later name would sit one place before its value.
    if (!names.add(new CmString(name)))
    {
        values.removeLast();
        return nullptr;
    }
    return object;
}

UValue* UValueContainer::addCommandValue(const char* category, const char* command, const char* name)
{
    // The value finds its command itself and is bound to it with tag 0.
    return addValue(new GCommandValue(category, command), nullptr, 0, name);
}

// ----- lookup and enumeration --------------------------------------------------------

const char* UValueContainer::nameText(int32_t index) const
{
    // The cast needs no check because addObject puts nothing but CmString objects into names. The
    // values array can hold any object, which is why reads from it go through cmCast.
    const CmString* name = static_cast<const CmString*>(names.at(index));
    return name ? name->text() : nullptr;
}

const char* UValueContainer::keyOf(int32_t index) const
{
    // A null from nameText, be it for a name without text or an index outside the array, becomes
    // "", so the storing code can pass the key on without a test.
    const char* name = nameText(index);
    return name ? name : "";
}

CmObject* UValueContainer::findValue(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    const int32_t count = names.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const CmString* entry = static_cast<const CmString*>(names.at(i));
        // isEmpty is asked first, so strcmp is never given the text of an empty entry.
        if (!entry->isEmpty() && std::strcmp(entry->text(), name) == 0)
            return values.at(i);
    }
    return nullptr;
}

UValue* UValueContainer::findNamed(const char* name) const
{
    // The first matching name decides. If "gain" names a plain object and, further on, a value,
    // the cast fails on the object and the answer is null; the later value is not tried.
    return cmCast<UValue>(findValue(name));
}

UValue* UValueContainer::findValueByTag(int32_t tag) const
{
    const int32_t count = values.getCount();
    // Unlike the lookup by name, this goes on past objects that are no values. Tag 0 is shared by
    // the command values and by others registered with 0, so looking for 0 gives whichever came
    // first.
    for (int32_t i = 0; i < count; i++)
        if (UValue* value = cmCast<UValue>(values.at(i)); value && value->getTag() == tag)
            return value;
    return nullptr;
}

UValue* UValueContainer::getValueAt(int32_t index) const
{
    // The index goes through unchecked, and callers count on null for a bad one:
    // UValueActivator::retarget passes the -1 of a failed indexOf.
    return cmCast<UValue>(values.at(index));
}

const char* UValueContainer::getNameAt(int32_t index) const
{
    const char* name = nameText(index);
    // An empty name gives null here but "" from getNameOf, so test the two results differently.
    return name && *name ? name : nullptr;
}

int32_t UValueContainer::indexOf(const CmObject* value) const
{
    return value ? values.indexOf(value) : -1;
}

void UValueContainer::moveController(const CmObject* from, CmObject* to)
{
    // The value's own tag is passed along because setController sets both; any other number would
    // break later lookups by tag. With a null from, the values whose controller is null are the
    // ones bound to the new object.
    for (int32_t i = 0; i < getCount(); ++i)
        if (UValue* value = getValueAt(i); value && value->getController() == from)
            value->setController(to, value->getTag(), false);
}

const char* UValueContainer::getNameOf(const CmObject* value) const
{
    const int32_t index = indexOf(value);
    // The text belongs to the entry in names, so the pointer must not be used after removeAll or
    // the container's end.
    return index < 0 ? nullptr : keyOf(index);
}

const char* UValueContainer::getNameOfTag(int32_t tag) const
{
    UValue* value = findValueByTag(tag);
    return value ? getNameOf(value) : nullptr;
}

void UValueContainer::removeAll()
{
    names.removeAll();
    values.removeAll();
}

void UValueContainer::enableAll(bool state)
{
    // No record is kept of the earlier states. Use UValueActivator when they have to come back.
    const int32_t count = values.getCount();
    for (int32_t i = 0; i < count; i++)
        if (UValue* value = getValueAt(i))
            value->setEnabled(state);
}

// ----- access by tag or by name --------------------------------------------------------

int32_t UValueContainer::getValueByTag(int32_t tag) const
{
    UValue* value = findValueByTag(tag);
    return value ? value->getValue() : 0;
}

int32_t UValueContainer::getValueByName(const char* name) const
{
    UValue* value = findNamed(name);
    return value ? value->getValue() : 0;
}

void UValueContainer::setValueByTag(int32_t tag, int32_t number)
{
    if (UValue* value = findValueByTag(tag))
        value->setValue(number);
}

void UValueContainer::setValueByName(const char* name, int32_t number)
{
    if (UValue* value = findNamed(name))
        value->setValue(number);
}

void UValueContainer::setValueAndNotifyByTag(int32_t tag, int32_t number)
{
    if (UValue* value = findValueByTag(tag))
        value->setValueAndNotify(number);
}

void UValueContainer::setValueAndNotifyByName(const char* name, int32_t number)
{
    if (UValue* value = findNamed(name))
        value->setValueAndNotify(number);
}

void UValueContainer::toggleByTag(int32_t tag)
{
    // Any number other than 0 counts as on: a value of 7 is sent 0, and the next toggle sends 1,
    // not 7.
    if (UValue* value = findValueByTag(tag))
        value->setValueAndNotify(value->getValue() == 0 ? 1 : 0);
}

void UValueContainer::toggleByName(const char* name)
{
    if (UValue* value = findNamed(name))
        value->setValueAndNotify(value->getValue() == 0 ? 1 : 0);
}

void UValueContainer::enableValueByTag(int32_t tag, bool state)
{
    if (UValue* value = findValueByTag(tag))
        value->setEnabled(state);
}

void UValueContainer::enableValueByName(const char* name, bool state)
{
    if (UValue* value = findNamed(name))
        value->setEnabled(state);
}

float UValueContainer::getNormalizedByTag(int32_t tag) const
{
    UValue* value = findValueByTag(tag);
    return value ? value->getNormalized() : 0.0f;
}

void UValueContainer::setNormalizedByTag(int32_t tag, float number)
{
    if (UValue* value = findValueByTag(tag))
        value->setNormalized(number);
}

void UValueContainer::getTextByTag(int32_t tag, FString& out) const
{
    if (UValue* value = findValueByTag(tag))
        value->toString(out);
}

void UValueContainer::getTextByName(const char* name, FString& out) const
{
    if (UValue* value = findNamed(name))
        value->toString(out);
}

void UValueContainer::setTextByTag(int32_t tag, const char* text)
{
    // This reaches any kind of value through fromString, while setStringByTag touches text values
    // only.
    if (UValue* value = findValueByTag(tag))
        value->fromString(text);
}

void UValueContainer::setTextByName(const char* name, const char* text)
{
    if (UValue* value = findNamed(name))
        value->fromString(text);
}

void UValueContainer::setTextQuietByTag(int32_t tag, const char* text, bool notify)
{
    if (UValue* value = findValueByTag(tag))
        value->setText(text, notify);
}

UValueProxy* UValueContainer::getProxyByTag(int32_t tag) const
{
    return cmCast<UValueProxy>(findValueByTag(tag));
}

float UValueContainer::getFloatByTag(int32_t tag) const
{
    // The cast is applied to the first value with the tag. When that is an integer value the
    // answer is -1, even if a float value with the same tag follows; the other typed lookups by
    // tag work the same way.
    UFloatValue* value = cmCast<UFloatValue>(findValueByTag(tag));
    return value ? value->getFloat() : -1.0f;
}

float UValueContainer::getFloatByName(const char* name) const
{
    UFloatValue* value = cmCast<UFloatValue>(findNamed(name));
    return value ? value->getFloat() : 0.0f;
}

void UValueContainer::setFloatByTag(int32_t tag, float number)
{
    if (UFloatValue* value = cmCast<UFloatValue>(findValueByTag(tag)))
        value->setFloat(number);
}

void UValueContainer::setFloatByName(const char* name, float number)
{
    if (UFloatValue* value = cmCast<UFloatValue>(findNamed(name)))
        value->setFloat(number);
}

void UValueContainer::setStringByTag(int32_t tag, const char* text)
{
    if (UStringValue* value = cmCast<UStringValue>(findValueByTag(tag)))
        value->setString(text);
}

void UValueContainer::setStringByName(const char* name, const char* text)
{
    if (UStringValue* value = cmCast<UStringValue>(findNamed(name)))
        value->setString(text);
}

// ----- settings groups and attribute trees -----------------------------------------------

void UValueContainer::storeValue(UValue* value, FDefaults& group, const char* key)
{
    // The integer branch has to stay last: every value has getValue, so a text or float value
    // reaching it would be stored as a mere integer.
    if (UStringValue* text = cmCast<UStringValue>(value))
        group.setString(key, textOrEmpty(text->getString()));
    else if (UFloatValue* number = cmCast<UFloatValue>(value))
        group.setFloat(key, number->getFloat());
    else if (value)
        group.setInt(key, value->getValue());
}

bool UValueContainer::loadValue(UValue* value, FDefaults& group, const char* key)
{
    if (UStringValue* text = cmCast<UStringValue>(value))
    {
        const char* stored = group.getString(key);
        // Each kind returns here or at its like test before any setter runs, so a missing key
        // causes no notification.
        if (!stored)
            return false;
        text->setStringAndNotify(stored);
        return true;
    }
    if (UFloatValue* number = cmCast<UFloatValue>(value))
    {
        double stored = 0.0;
        if (!group.getFloat(key, &stored))
            return false;
        number->setFloatAndNotify(float(stored));
        return true;
    }
    // A null value fails both casts above and ends here with false.
    int32_t stored = 0;
    if (!value || !group.getInt(key, &stored))
        return false;
    value->setValueAndNotify(stored);
    return true;
}

bool UValueContainer::storeToDefaults(FDefaults& group) const
{
    const int32_t count = values.getCount();
    // Entries with equal names share a key. If two integer values named "mix" hold 3 and 5, the
    // later 5 replaces the 3, and loading gives 5 to both.
    for (int32_t i = 0; i < count; i++)
        if (UValue* value = getValueAt(i))
            storeValue(value, group, keyOf(i));
    return true;
}

bool UValueContainer::loadFromDefaults(FDefaults& group) const
{
    const int32_t count = values.getCount();
    // Values before the missing key have already been set and their controllers told; nothing is
    // rolled back. With the second of three keys missing, the first value is changed and the third
    // is left as it was. Objects that are no values do not stop the walk.
    for (int32_t i = 0; i < count; i++)
        if (UValue* value = getValueAt(i); value && !loadValue(value, group, keyOf(i)))
            return false;
    return true;
}

bool UValueContainer::storeValueByName(const char* name, FDefaults& group, const char* key) const
{
    // Only a null key falls back to the name. An explicit "" is refused by the next test, although
    // a walk over the whole container does use "" for nameless entries.
    if (!key)
        key = name;
    if (!key || !*key)
        return false;
    UValue* value = findNamed(name);
    if (!value)
        return false;
    storeValue(value, group, key);
    return true;
}

bool UValueContainer::loadValueByName(const char* name, FDefaults& group, const char* key) const
{
    if (!key)
        key = name;
    if (!key || !*key)
        return false;
    UValue* value = findNamed(name);
    // A name that finds no value and a key that is missing both answer false, so the caller cannot
    // tell them apart.
    return value && loadValue(value, group, key);
}

void UValueContainer::storeToAttributes(FAttributes& attributes) const
{
    const int32_t count = values.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        UValue* value = getValueAt(i);
        // The kinds are tested in the same order as in storeValue, and restoreFromAttributes
        // repeats it. Change all of them together, or a value is written as one type and looked
        // for as another.
        if (UStringValue* text = cmCast<UStringValue>(value))
            attributes.setCString(keyOf(i), textOrEmpty(text->getString()), true);
        else if (UFloatValue* number = cmCast<UFloatValue>(value))
            attributes.setFloat(keyOf(i), number->getFloat());
        else if (value)
            attributes.setInt64(keyOf(i), value->getValue());
    }
}

bool UValueContainer::restoreFromAttributes(FAttributes& attributes) const
{
    const int32_t count = values.getCount();
    // A missing attribute skips just its own value and the walk goes on, whereas loadFromDefaults
    // stops at the first gap.
    for (int32_t i = 0; i < count; i++)
    {
        UValue* value = getValueAt(i);
        const char* key = keyOf(i);
        if (UStringValue* text = cmCast<UStringValue>(value))
        {
            if (const char* stored = attributes.getCString(key))
                text->setStringAndNotify(stored);
        }
        else if (UFloatValue* number = cmCast<UFloatValue>(value))
        {
            float stored = 0.0f;
            if (attributes.getFloat(key, &stored))
                number->setFloatAndNotify(stored);
        }
        else if (value)
        {
            int64_t stored = 0;
            // The casts through unsigned types keep the low 32 bits: a stored -1 comes back as -1,
            // and 4294967301, which is 2^32 + 5, becomes 5.
            if (attributes.findInt64(key, &stored))
                value->setValueAndNotify(int32_t(uint32_t(uint64_t(stored))));
        }
    }
    return true;
}
