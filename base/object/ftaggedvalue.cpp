/*
 * Copies, replaces and releases values that may own a heap string or an object reference. The type
 * flags drive everything: copyFrom sets kOwned when it duplicates a string or adds a reference,
 * and clear undoes exactly that.
 */
#include "base/object/ftaggedvalue.h"

#include <cstring>

#include "base/object/funknown.h"

char* FTaggedValue::newString(const char* text)
{
    if (!text)
        return nullptr;
    // The terminator is copied too: "abc" takes 4 bytes.
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

FTaggedValue::FTaggedValue(const FTaggedValue& other) : type(kEmpty), value{0}
{
    copyFrom(other);
}

FTaggedValue& FTaggedValue::assign(const FTaggedValue& other)
{
    // Copy first, so that releasing the old value cannot destroy what other
    // points to (the same object held by both, or self-assignment).
    FTaggedValue copy(other);
    clear();
    type = copy.type;
    value = copy.value;
    // Ownership has moved to this holder; without this the destructor of copy would release the
    // value as well.
    copy.type = kEmpty;
    return *this;
}

void FTaggedValue::copyFrom(const FTaggedValue& other)
{
    type = other.type;
    if ((other.type & kString) && other.value.string)
    {
        value.string = newString(other.value.string);
        type |= kOwned;
    }
    else if ((other.type & kObject) && other.value.object)
    {
        value.object = other.value.object;
        value.object->addRef();
        type |= kOwned;
    }
    else
    {
        // Numbers and null pointers are copied as they are. A kOwned flag may come along with a
        // null pointer, which is why clear tests the pointer too.
        value = other.value;
    }
}

void FTaggedValue::clear()
{
    if (type & kOwned)
    {
        if ((type & kString) && value.string)
            delete[] value.string;
        else if ((type & kObject) && value.object)
            value.object->release();
    }
    type = kEmpty;
    value.integer = 0;
}
