/*
 * Keeps one named, versioned group of settings, with its values in a single attribute list that
 * the accessors search by key. Lookups return null or false for a missing key, and the plain
 * numeric getters turn that into zero. Whole groups compare by name alone, and the attribute form
 * carries name, version and values together.
 */
#include "io/settings/defaults/fdefaults.h"

#include "base/attributes/fattributes.h"

namespace
{

constexpr int32_t kCaseInsensitive = 2;

const FDefaults* asGroup(const CmObject& object)
{
    // The class check must come before the cast, because comparisons may pass in any CmObject.
    return object.isKindOf("FDefaults") ? static_cast<const FDefaults*>(&object) : nullptr;
}

}  // namespace

FDefaults::FDefaults(const char* name, int32_t version) : name(name), version(version) {}

FDefaults::FDefaults(const FDefaults& other) : CmObject(other), name(other.name), version(other.version)
{
    if (other.values.getCount() > 0)
        values.copyFrom(other.values);
}

bool FDefaults::isEqual(const CmObject& other) const
{
    const FDefaults* group = asGroup(other);
    return group && name.compareString(group->name, kCaseInsensitive) == 0;
}

// Ignores the version, as isEqual does, so two groups called "View" and "view" with versions 1 and
// 2 compare as 0.
int32_t FDefaults::compare(const CmObject& other) const
{
    const FDefaults* group = asGroup(other);
    if (!group)
        return CmObject::compare(other);
    return name.compareString(group->name, kCaseInsensitive);
}

bool FDefaults::getInt(const char* key, int32_t* value) const
{
    int64_t wide = 0;
    if (!getInt64(key, &wide))
        return false;
    // Only the low 32 bits survive: a stored 4294967301 comes back as 5, still with true.
    if (value)
        *value = static_cast<int32_t>(wide);
    return true;
}

// A missing key and a stored 0 look the same here; use the two-argument form to tell them apart.
int32_t FDefaults::getInt(const char* key) const
{
    int32_t value = 0;
    getInt(key, &value);
    return value;
}

bool FDefaults::getInt64(const char* key, int64_t* value) const
{
    const FStringIDAttribute* attribute = values.findAttribute(key);
    if (!attribute)
        return false;
    if (value)
        *value = attribute->getInt64();
    return true;
}

int64_t FDefaults::getInt64(const char* key) const
{
    int64_t value = 0;
    getInt64(key, &value);
    return value;
}

bool FDefaults::getFloat(const char* key, double* value) const
{
    const FStringIDAttribute* attribute = values.findAttribute(key);
    if (!attribute)
        return false;
    // With a null pointer the call only tests whether the key exists.
    if (value)
        *value = attribute->getDouble();
    return true;
}

double FDefaults::getFloat(const char* key) const
{
    double value = 0.0;
    getFloat(key, &value);
    return value;
}

const char* FDefaults::getString(const char* key) const
{
    const FStringIDAttribute* attribute = values.findAttribute(key);
    return attribute ? attribute->getString() : nullptr;
}

CmObject* FDefaults::getObject(const char* key, const char* className) const
{
    return values.getObject(key, className);
}

bool FDefaults::setInterface(const char* key, FUnknown* object)
{
    FStringIDAttribute* attribute = values.findAttribute(key);
    if (!object)
    {
        if (attribute)
            values.getArray()->remove(attribute);
        // Clearing a key that was never there also counts as success.
        return true;
    }
    if (!attribute)
    {
        attribute = new FStringIDAttribute(key, 0);
        // The attribute gets its value before it joins the list. A key already present is updated
        // in place below, so no second entry appears for it.
        attribute->setInterface(object, FAttributeValue::kShared);
        values.getArray()->add(attribute);
        return true;
    }
    attribute->setInterface(object, FAttributeValue::kShared);
    return true;
}

bool FDefaults::setIntIfAbsent(const char* key, int32_t value)
{
    // False can mean that the key already had a value, which then stays untouched.
    return !has(key) && setInt(key, value);
}

bool FDefaults::setInt64IfAbsent(const char* key, int64_t value)
{
    return !has(key) && setInt64(key, value);
}

bool FDefaults::setFloatIfAbsent(const char* key, double value)
{
    return !has(key) && setFloat(key, value);
}

bool FDefaults::setStringIfAbsent(const char* key, const char* text)
{
    return !has(key) && setString(key, text);
}

bool FDefaults::remove(const char* key)
{
    FStringIDAttribute* attribute = values.findAttribute(key);
    return attribute && values.getArray()->remove(attribute);
}

bool FDefaults::writeToAttributes(FAttributes& tree)
{
    tree.setCString("Group", name.text() ? name.text() : "", true);
    if (version != 0)
        tree.setInt64("Version", version);
    // The result reflects only the storing of the values, not of name or version.
    return tree.storeAdditionalAttributes(values, "Values");
}

bool FDefaults::readFromAttributes(FAttributes& tree)
{
    FTypes::String text;
    if (tree.getString("Group", text))
        name = text;
    int32_t storedVersion = 0;
    // Version 0 is never written, so a tree without it leaves the current version standing; read
    // into a group constructed with version 0 to get 0 back.
    if (tree.getInt32("Version", &storedVersion))
        version = storedVersion;
    tree.restoreAdditionalAttributes(values, "Values", false);
    return true;
}
