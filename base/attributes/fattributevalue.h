#pragma once
// FAttributeValue: one typed datum of a named-value collection (message
// arguments, defaults groups, attribute trees): a 64-bit integer, a double, a
// text, an object or interface, or a bare pointer, with a flags word that
// says which of these it holds and who owns it.
//
// Flags:
//   0x0001 integer    0x0002 object     0x0004 double     0x0008 text
//   0x0010 shared: an object or interface holds a reference taken when it was
//          stored; a text is the caller's pointer, neither copied nor freed
//   0x0020 owned: the object's reference was adopted; copies clone it
//   0x0040 not carried (option bit 0; every interface value has it too):
//          left out of "Additional Attributes"
//   0x0080 not copied (option bit 1): copies of lists and trees skip it
//   0x0100 interface: an FUnknown that need not be a CmObject
//   0x0200 pointer: a bare pointer, never released, never converted
//
// The kind is flags & 0x30F. The option bits 0x40 and 0x80 are fixed at
// creation and survive every setter; each setter replaces all other bits.
// Copied text lives in a CmString the value owns (0x8); shared text (0x18)
// is the caller's characters and must outlive the value.
//
// The value word holds a whole pointer on any processor; the stored form
// never holds a pointer.

#include <cstdint>

#include "base/object/cmobject.h"

class CmString;

class FAttributeValue : public CmObject
{
    CM_DECLARE_CLASS(FAttributeValue, CmObject)
public:
    enum Flags : uint16_t
    {
        kEmpty = 0,
        kInteger = 0x0001,
        kObject = 0x0002,
        kDouble = 0x0004,
        kText = 0x0008,
        kShared = 0x0010,
        kOwned = 0x0020,
        kNotCarried = 0x0040,
        kNotCopied = 0x0080,
        kInterface = 0x0100,
        kPointer = 0x0200,

        kKindMask = 0x030F,
        kOptionMask = 0x00C0,
    };

    // Option bit 0 gives 0x40, bit 1 gives 0x80; value 0.
    explicit FAttributeValue(uint32_t options = 0);
    // Owned objects are cloned, shared ones take a reference of their own,
    // copied text is copied, shared text keeps its pointer; the option bits
    // come along.
    FAttributeValue(const FAttributeValue& source);
    FAttributeValue& operator=(const FAttributeValue&) = delete;
    ~FAttributeValue() override;

    // Releases what the value holds and zeroes the value word; the flags stay,
    // so a cleared text is still of kind text (and getString gives null).
    void clear();

    void setInt64(int64_t value);
    void setDouble(double value);
    // Copied (share false) or the caller's pointer (share true). Copying into
    // a value that already owns a CmString reuses it; a null text copied
    // gives an empty CmString.
    void setString(const char* text, bool share);
    // ownership: kShared (a reference is taken), kOwned (the caller's
    // reference is adopted) or 0 (plain pointer). Storing the object already
    // held changes nothing, not even the ownership.
    void setObject(CmObject* object, uint16_t ownership);
    // ownership: kShared (addRef) or 0; flags gain 0x140.
    void setInterface(FUnknown* object, uint16_t ownership);
    void setPointer(void* pointer);
    // Object kind: hands the pointer and whatever reference the value held
    // to the caller and zeroes the value word (flags unchanged). Else null.
    CmObject* detachObject();

    uint16_t getFlags() const { return flags; }
    uint16_t getKind() const { return flags & kKindMask; }
    // The pointer of a pointer-kind value, else null.
    void* getPointer() const;
    // The object of an object-kind value (may be null), else null.
    CmObject* getObjectValue() const;
    // The interface of an interface-kind value (may be null), else null.
    FUnknown* getInterfaceValue() const;

    // The CmObject behind an interface (asked with the all-zero id, which a
    // CmObject answers with itself and no reference), or null when the
    // interface is no CmObject or is null.
    static CmObject* castToObject(FUnknown* object);

    // Conversions; they never change the value. Integer and double give
    // each other 0; texts (and CmString objects) are parsed in the "C"
    // locale; everything else gives 0.
    int64_t getInt64() const;
    double getDouble() const;
    // Shared text: the pointer as stored. Copied text or a CmString object:
    // its text, "" when it holds none; null without a CmString. Else null.
    const char* getString() const;

    // Stored form: uint16 flags, then by kind an object (shared form), an
    // interface as a CmDelegatingUnknown's stored form (class id and state),
    // the owned CmString (shared form), an int64 or a double. Shared text,
    // pointers and empty values write the flags word and fail; so does an
    // interface without IPersistent. An interface read back is created
    // through the component registry and held shared (released with the
    // value).
    // Reading takes only a flags word of a kind stored with its value (an
    // object read for a plain-pointer value is kept as a shared one, so its
    // reference is released with the value); anything else, or a failed
    // read, leaves the value empty and returns false.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;

protected:
    // The release rule: an object held with 0x10 or 0x20 is released; a
    // shared interface is released; an owned CmString is released. Then the
    // value word becomes 0.
    void releaseValue();
    // Releases what the value holds and leaves it without kind or options:
    // the state of a failed read.
    void makeEmpty();
    CmString* ownedString() const;

    union Value
    {
        int64_t integer;
        double real;
        CmObject* object;
        FUnknown* unknown;
        CmString* string;
        const char* text;
        void* pointer;
    };

    Value value{};
    uint16_t flags = 0;
};
