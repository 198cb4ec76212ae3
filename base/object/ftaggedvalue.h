#pragma once

#include <cstdint>

class FUnknown;

// One value of a varying kind: a 64-bit integer, a double, a C string or an
// interface object, with a flag that says whether the holder owns it.
//
// Writers that fill a holder directly set `type` and the matching member of
// `value`; they add kOwned only for a string or object whose ownership they
// hand over (an owned string must come from newString(), an owned object
// carries one reference for the holder). Copies own their own string and
// their own reference; clear() and the destructor release exactly what the
// holder owns.
class FTaggedValue
{
public:
    enum Type : uint16_t
    {
        kEmpty = 0,
        kInteger = 0x01,
        kFloat = 0x02,
        kString = 0x04,
        kObject = 0x08,
        kOwned = 0x10,
    };

    // The full 64 bits in every case: pointers are never narrowed.
    union Value
    {
        int64_t integer;
        double floatValue;
        char* string;
        FUnknown* object;
    };

    FTaggedValue() : type(kEmpty), value{0} {}
    FTaggedValue(const FTaggedValue& other);
    FTaggedValue& operator=(const FTaggedValue& other) { return assign(other); }
    ~FTaggedValue() { clear(); }

    // Releases what this holder owns and copies other as the copy constructor
    // does. The copy is made first, so assigning a holder to itself, or a
    // borrowed pointer to the object this holder owns, stays safe.
    FTaggedValue& assign(const FTaggedValue& other);
    // Frees an owned string or releases an owned object, then empties.
    void clear();

    // A heap copy of text (length + 1 bytes) as owned strings hold it; null
    // for null.
    static char* newString(const char* text);

    uint16_t type;
    Value value;

private:
    void copyFrom(const FTaggedValue& other);
};
