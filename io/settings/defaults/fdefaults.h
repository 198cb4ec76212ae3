#pragma once
// FDefaults: one group of the settings store: a name, the version the group
// was made for (0: unversioned) and its values under keys in a name-sorted
// attribute list (created on the first write). A value is a 64-bit integer,
// a double, a copied text, an owned object or an interface; storing under an
// existing key replaces the value whatever its type.
//
// Reading converts texts (decimal for integers, "%lf" for floats) but never
// integers to floats or back: those read as 0 with the key still found.
//
// The group answers the class questions as "FDefaults", a kind of
// "CmObject"; it has no class record of its own. Groups compare and equal by
// name, case-insensitively.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FDefaults : public CmObject
{
public:
    explicit FDefaults(const char* name = nullptr, int32_t version = 0);
    // Same name and version, a deep copy of the values (owned objects
    // cloned).
    FDefaults(const FDefaults& other);
    FDefaults& operator=(const FDefaults&) = delete;
    ~FDefaults() override = default;

    const char* getClassName() const override { return "FDefaults"; }
    bool isClass(const char* name) const override { return CmObject::isSameName("FDefaults", name); }
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("FDefaults", name) || CmObject::isKindOf(name);
    }
    CmObject* clone() const override { return new FDefaults(*this); }
    // Names equal, case-insensitively (against groups only).
    bool isEqual(const CmObject& other) const override;
    // Names compared case-insensitively (against groups only).
    int32_t compare(const CmObject& other) const override;

    const FString& getName() const { return name; }
    int32_t getVersion() const { return version; }
    FNameAttributeList& getValues() { return values; }
    const FNameAttributeList& getValues() const { return values; }

    // ----- reading: true and *value (when not null) for an existing key;
    // false, *value untouched, for a missing one -------------------------------
    bool getInt(const char* key, int32_t* value) const;
    // The low 32 bits; 0 when missing.
    int32_t getInt(const char* key) const;
    bool getInt64(const char* key, int64_t* value) const;
    int64_t getInt64(const char* key) const;
    bool getFloat(const char* key, double* value) const;
    double getFloat(const char* key) const;
    // The text of a text value or of a CmString object; null when missing or
    // not text. Owned by the group.
    const char* getString(const char* key) const;
    // An object value, or the CmObject behind an interface value; with a
    // class name it must be a kind of that class. Null otherwise; no
    // reference is taken.
    CmObject* getObject(const char* key, const char* className = nullptr) const;

    // ----- writing -------------------------------------------------------------
    // Integers are stored sign-extended to 64 bits. All true.
    bool setInt(const char* key, int32_t value) { return values.setInt64(key, value); }
    bool setInt64(const char* key, int64_t value) { return values.setInt64(key, value); }
    bool setFloat(const char* key, double value) { return values.setFloat(key, value); }
    // The text is copied.
    bool setString(const char* key, const char* text) { return values.setString(key, text, false); }
    // Takes the caller's reference: the object is released when replaced or
    // when the group goes. A null object removes the key.
    bool setObject(const char* key, CmObject* object) { return values.setObject(key, object, 1); }
    // Keeps an interface with a reference of the group's own (released when
    // replaced or when the group goes); never saved. Null removes the key.
    bool setInterface(const char* key, FUnknown* object);

    // Store only under a key that does not exist yet: true when stored,
    // false (the value kept) when the key existed.
    bool setIntIfAbsent(const char* key, int32_t value);
    bool setInt64IfAbsent(const char* key, int64_t value);
    bool setFloatIfAbsent(const char* key, double value);
    bool setStringIfAbsent(const char* key, const char* text);

    // Removes the key and releases its value; true when it existed.
    bool remove(const char* key);
    // True without values.
    bool isEmpty() const { return values.getCount() == 0; }

    // Attribute form: "Group" (text), "Version" (integer, only when not 0)
    // and "Values" (a sub-tree of every value that is saved: integers,
    // floats, texts and objects; interfaces never; absent without values).
    bool writeToAttributes(FAttributes& tree) override;
    // Takes "Group" and, when present, the low 32 bits of "Version"; the
    // values of "Values" are added (texts copied, objects with a reference of
    // the group's own). Always true.
    bool readFromAttributes(FAttributes& tree) override;

private:
    bool has(const char* key) const { return values.findAttribute(key) != nullptr; }

    FString name;
    FNameAttributeList values;
    int32_t version;
};
