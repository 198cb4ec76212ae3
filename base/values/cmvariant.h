#pragma once
// CmVariant: one value of a varying kind (a signed 64-bit integer, a double,
// a C string or an object), converted between the kinds on demand, compared
// across kinds, turned into text, kept as attributes and moved in and out of
// FTaggedValue. It is also the value type of the expression trees
// (CmVariantExprParser).
//
// The type word holds the kind in its low four bits (exactly one of them, or
// none for empty) and the owned flag. An owned string was allocated by the
// variant (new[]) and is freed with it; an owned object holds one reference
// that the variant releases. A string that is not owned is a pointer to text
// the caller keeps alive; an object that is not owned is a plain pointer
// without a reference. Kind tests look at the low four bits only, so the
// owned flag never makes two values differ; a type word whose low bits are
// not exactly one kind holds a plain 64-bit value, never a pointer.
//
// Every setter, the assignment and the destructor clear first; each takes the
// new value before it lets go of the old one, so a variant can be set from
// its own text or object. A variant belongs to one thread at a time.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/ftaggedvalue.h"
#include "base/text/fstring.h"

class FUnknown;
class IValueAccess;
class UValue;

class CmVariant : public CmObject
{
    CM_DECLARE_CLASS(CmVariant, CmObject)
public:
    enum Type : uint16_t
    {
        kEmpty = 0,
        kInteger = 0x01,
        kObject = 0x02,
        kFloat = 0x04,
        kString = 0x08,
        kOwned = 0x10,
        kKindMask = 0x0F,
    };

    // The value word: 64 bits in every case, so a pointer is never narrowed.
    union Value
    {
        int64_t integer;
        double number;
        char* string;
        CmObject* object;
    };

    // Every constructor gives count 1.
    CmVariant() : type(kEmpty), value{0} {}
    // Kind integer, sign-extended.
    CmVariant(int32_t number) : type(kInteger) { value.integer = number; }
    CmVariant(double number) : type(kFloat) { value.number = number; }
    // Kind string, not owned: the pointer is kept.
    CmVariant(const char* text) : type(kString) { value.string = const_cast<char*>(text); }
    // As assign().
    CmVariant(const CmVariant& other);
    ~CmVariant() override;

    CmVariant& operator=(const CmVariant& other) { return assign(other); }

    // ----- setting ------------------------------------------------------------
    // Takes other's kind without the owned flag: a non-null text is copied
    // (owned), a non-null object cloned (owned); every other value, null
    // texts and objects included, is copied as the value word, not owned.
    CmVariant& assign(const CmVariant& other);
    // Frees an owned string or releases an owned object, then empties the
    // type; the value word is zeroed only when something was freed.
    void clear();
    // Sets or clears the owned flag, nothing else.
    void setOwned(bool owned);
    // Only for a type of exactly kString with a non-null text: the pointer
    // becomes an owned copy (kString | kOwned).
    CmVariant& makeOwnedCopy();
    // With copy and a non-null text an owned copy, otherwise the pointer
    // itself, not owned (also for null).
    void setString(const char* text, bool copy);
    // Kind object. Null stores a null object (true). Otherwise the interface
    // is asked for its CmObject through the all-zero identifier (no
    // reference): an object that is a kind of "CmObject" is stored without
    // ownership and without a reference. Any other interface is stored in a
    // new owned CmDelegatingUnknown (kObject | kOwned) that takes a
    // reference of it. True.
    bool setObject(FUnknown* unknown);

    // ----- reading ------------------------------------------------------------
    uint16_t getType() const { return type; }
    uint16_t getKind() const { return type & kKindMask; }
    bool isEmpty() const { return getKind() == kEmpty; }
    // The text of a string variant (null for a null text or another kind).
    const char* getString() const { return getKind() == kString ? value.string : nullptr; }
    // Integer: the value. Float: truncated toward zero (NaN as 0, beyond the
    // 64-bit range the nearest limit). String: its leading decimal integer,
    // 0 for null or no number. Object and empty: 0.
    int64_t getInt64() const;
    // Float: the value. Integer: converted. String: its leading number read
    // in the "C" locale, 0 for null or no number. Object and empty: 0.
    double getDouble() const;
    // The object when the kind is object, it is not null and it is a kind of
    // className; no reference is added.
    CmObject* getObject(const char* className) const;
    // String: the text ("" for null). Integer "%lld", float "%.2lf" (in the
    // "C" locale). Object: the text of a CmString; a CmTime as its local
    // short date, a space and its time without seconds. True for those;
    // false, out unchanged, for an empty variant, a null object and any other
    // object.
    bool toString(FString& out) const;
    // Applies the value to a GUI value through the registered IValueAccess:
    // a float to a UFloatValue with setFloat, to any other value with
    // setValue (truncated to 32 bits); a string with fromString; an integer
    // with setValue of its low 32 bits; object and empty through toString
    // (the empty text when that fails) and fromString. A null target or no
    // registered access changes nothing.
    void applyTo(UValue* target) const;

    // The GUI layer's access to its values; returns the one installed before
    // (null removes it).
    static IValueAccess* setValueAccess(IValueAccess* access);
    static IValueAccess* getValueAccess();

    // ----- tagged values ------------------------------------------------------
    // By the tagged kind: integer, double, an owned copy of a string (a null
    // text gives a string holding null, not owned), an object as setObject;
    // anything else empty.
    void fromTaggedValue(const FTaggedValue& tagged);
    // The same value as a tagged value that owns nothing: texts and objects
    // are passed as the same pointers (no reference); a null object gives an
    // empty tagged value.
    FTaggedValue toTaggedValue() const;
    // The same into an existing tagged value, cleared first; a null object
    // leaves the target as it was.
    void toTaggedValueInto(FTaggedValue& target) const;

    // ----- comparison -----------------------------------------------------------
    // An empty variant equals only an empty one. Different kinds compare by
    // number (a text is its leading number or 0, an object 0); same kinds by
    // value: texts case-sensitively, a null text equal to a null or empty one;
    // objects by CmObject::isEqual when both are non-null.
    bool isEqualValue(const CmVariant& other) const;
    // -1, 0 or 1: two non-null texts by strcmp, two non-null objects by
    // CmObject::compare, everything else by number.
    int32_t compareValue(const CmVariant& other) const;

    // ----- operations of the expression language ---------------------------------
    // Kind float: the doubles of both operands; a divisor of exactly 0 gives 0.
    static CmVariant add(const CmVariant& left, const CmVariant& right);
    static CmVariant subtract(const CmVariant& left, const CmVariant& right);
    static CmVariant multiply(const CmVariant& left, const CmVariant& right);
    static CmVariant divide(const CmVariant& left, const CmVariant& right);
    // Kind integer: 1 when compareValue of left with right is 1 (greater) or
    // -1 (less), else 0.
    static CmVariant greater(const CmVariant& left, const CmVariant& right);
    static CmVariant less(const CmVariant& left, const CmVariant& right);
    // Kind integer: 1 when the 64-bit values of both (of either) are not 0.
    static CmVariant logicalAnd(const CmVariant& left, const CmVariant& right);
    static CmVariant logicalOr(const CmVariant& left, const CmVariant& right);

    // ----- CmObject -------------------------------------------------------------
    // isEqualValue / compareValue for another variant, CmObject's otherwise.
    // The hash stays CmObject's (by address).
    bool isEqual(const CmObject& other) const override;
    int32_t compare(const CmObject& other) const override;
    // "type" (the whole type word) and by kind "fValue", "str" (a copy of the
    // text), "obj" (not owned by the tree; nothing for a null object) or
    // "lValue". True.
    bool writeToAttributes(FAttributes& attributes) override;
    // Clears, then reads "type" (false, variant empty, when it is missing; of
    // the stored word only the kind bits and the owned flag are kept) and the
    // value of the kind: a text is always taken as an owned copy, an object
    // with the reference the tree gives and the owned flag set.
    bool readFromAttributes(FAttributes& attributes) override;

private:
    // The number a value stands for in comparisons across kinds.
    double numericValue() const;
    // Hands over a new type and value word after clearing the old ones.
    void replaceWith(uint16_t newType, Value newValue);

    uint16_t type;
    Value value;
};
