#pragma once
// UValueContainer: the everyday controller: a list of named values that a
// skin-built view tree binds to by name. It creates and registers typed
// values, binds each to a controller object with a tag (so that the object
// hears every edit), finds values by name or by tag, and stores and restores
// all of them in a settings group or an attribute tree.
//
// The container owns its values and their names; a copy clones both. Names
// may be empty (an empty name never matches) and may repeat, as may tags:
// lookups give the first in registration order. Any object may be registered
// by name (addObject); name lookups find it, while every operation that needs
// a value (tag lookups, getValue, the access family, storing, enabling)
// passes it over.
//
// retain and release keep the interface's defaults (nothing): the owner keeps
// the container alive while views use it. A value bound to a controller
// object points back to it without a reference, so that object outlives the
// values or the container goes first.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "gui/values/interfaces/icontroller.h"

class CmObject;
class FAttributes;
class FDefaults;
class FString;
class UAliasValue;
class UValueProxy;

class UValueContainer : public IController
{
public:
    UValueContainer();
    UValueContainer(const UValueContainer& other);
    UValueContainer& operator=(const UValueContainer&) = delete;
    ~UValueContainer() override;

    // ----- IController ---------------------------------------------------------
    // The value registered under the name; null also for an object that is no
    // value.
    UValue* getValue(const char* name) override;

    // ----- registration: each takes over the caller's reference, binds the
    // value to the controller object with the tag when one is given (not
    // owned), else only sets the tag, and returns the value -----------------
    UValue* addValue(UValue* value, CmObject* controller, int32_t tag, const char* name);
    UValue* addBoolValue(CmObject* controller, int32_t tag, const char* name);
    UValue* addIntValue(int32_t minimum, int32_t maximum, CmObject* controller, int32_t tag, const char* name);
    UValue* addIntDefValue(int32_t minimum, int32_t maximum, int32_t defaultValue, CmObject* controller, int32_t tag,
                           const char* name);
    UValue* addFloatValue(float minimum, float maximum, CmObject* controller, int32_t tag, const char* name);
    UValue* addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* controller, int32_t tag,
                             const char* name);
    UValue* addStringValue(CmObject* controller, int32_t tag, const char* name);
    UValue* addStringListValue(CmObject* controller, int32_t tag, const char* name);
    UValueProxy* addProxyValue(CmObject* controller, int32_t tag, const char* name);
    UAliasValue* addAliasValue(CmObject* controller, int32_t tag, const char* name);
    // Any object under a name, neither bound nor tagged; returns it.
    CmObject* addObject(CmObject* object, const char* name);
    // A two-state value whose controller is the command of that category and
    // name (none when there is no such command); tag 0.
    UValue* addCommandValue(const char* category, const char* command, const char* name);

    // ----- lookup and enumeration ------------------------------------------------
    // The object under the first non-empty name equal to the argument (exact,
    // case-sensitive); null for null or "".
    CmObject* findValue(const char* name) const;
    // The first value with the tag; objects that are no values are skipped.
    UValue* findValueByTag(int32_t tag) const;
    int32_t getCount() const { return values.getCount(); }
    // Null outside the range and for an object that is no value.
    UValue* getValueAt(int32_t index) const;
    // Null outside the range or for an empty name.
    const char* getNameAt(int32_t index) const;
    // -1 when absent.
    int32_t indexOf(const CmObject* value) const;
    // The values that answer to from answer to to instead, with their tags
    // (a copied container's values still name the controller copied).
    void moveController(const CmObject* from, CmObject* to);
    // The name ("" for an empty one); null when the value is not registered.
    const char* getNameOf(const CmObject* value) const;
    // The name of the first value with the tag ("" for an empty one); null
    // when no value has the tag.
    const char* getNameOfTag(int32_t tag) const;
    // Releases every value and name.
    void removeAll();
    void enableAll(bool state);

    // ----- access by tag or by name: nothing happens when no value is found ----
    // 0 when not found.
    int32_t getValueByTag(int32_t tag) const;
    int32_t getValueByName(const char* name) const;
    // The dependents hear it, the controller does not.
    void setValueByTag(int32_t tag, int32_t value);
    void setValueByName(const char* name, int32_t value);
    void setValueAndNotifyByTag(int32_t tag, int32_t value);
    void setValueAndNotifyByName(const char* name, int32_t value);
    // setValueAndNotify with 1 when the value is 0, else with 0.
    void toggleByTag(int32_t tag);
    void toggleByName(const char* name);
    void enableValueByTag(int32_t tag, bool state);
    void enableValueByName(const char* name, bool state);
    // 0 when not found.
    float getNormalizedByTag(int32_t tag) const;
    void setNormalizedByTag(int32_t tag, float value);
    // The value's text; out is left alone when not found.
    void getTextByTag(int32_t tag, FString& out) const;
    void getTextByName(const char* name, FString& out) const;
    void setTextByTag(int32_t tag, const char* text);
    void setTextByName(const char* name, const char* text);
    // The value's setText: notify says whether the controller hears it.
    void setTextQuietByTag(int32_t tag, const char* text, bool notify);
    // The value with the tag when it is a proxy, else null.
    UValueProxy* getProxyByTag(int32_t tag) const;
    // The float of a float value: -1 by tag and 0 by name when there is none.
    float getFloatByTag(int32_t tag) const;
    float getFloatByName(const char* name) const;
    // Only float values take a float, only text values a text.
    void setFloatByTag(int32_t tag, float value);
    void setFloatByName(const char* name, float value);
    void setStringByTag(int32_t tag, const char* text);
    void setStringByName(const char* name, const char* text);

    // ----- settings groups and attribute trees ---------------------------------
    // A value is kept by kind, tested in this order: a text value as a
    // string, a float value as a float, any other value as its integer (a
    // list value keeps its selection).
    static void storeValue(UValue* value, FDefaults& group, const char* key);
    // Sets the value from the key with controller notification; false, value
    // untouched, when the key is missing.
    static bool loadValue(UValue* value, FDefaults& group, const char* key);
    // Every value under its own name. True.
    bool storeToDefaults(FDefaults& group) const;
    // Every value in order from its own name; stops at the first missing key
    // and answers false, true when all were present.
    bool loadFromDefaults(FDefaults& group) const;
    // The key defaults to the name. False without a name and key, for an
    // empty key or when the name finds no value; otherwise storing answers
    // true and loading whether the key was present.
    bool storeValueByName(const char* name, FDefaults& group, const char* key = nullptr) const;
    bool loadValueByName(const char* name, FDefaults& group, const char* key = nullptr) const;
    // One attribute per value, named like it: a string, a float or a 64-bit
    // integer by the kinds above.
    void storeToAttributes(FAttributes& attributes) const;
    // Sets, with controller notification, each value whose attribute is
    // present (an integer's low 32 bits). True.
    bool restoreFromAttributes(FAttributes& attributes) const;

private:
    UValue* findNamed(const char* name) const;
    const char* nameText(int32_t index) const;
    // The key a value is stored under: its name, "" for an empty one.
    const char* keyOf(int32_t index) const;

    CmArray values;
    CmArray names;
};
