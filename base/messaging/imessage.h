#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The message as components see it: a name and named, typed attributes.
// Results: kResultOk, or kResultFalse for a missing attribute (the out value
// is then 0). Numbers are read from text attributes ("C" locale); texts are
// never made from numbers.
//
// Asked for the all-zero identifier, a message of this program answers its
// FMessage without a reference.
class IMessage : public FUnknown
{
public:
    // The name equals `name` (the program-wide default case mode).
    virtual bool isName(const char* name) = 0;
    // Never null: "" for the empty name.
    virtual const char* getName() = 0;
    virtual int32_t setName(const char* name) = 0;
    virtual int32_t setInt(const char* name, int64_t value) = 0;
    virtual int32_t getInt(const char* name, int64_t& value) = 0;
    virtual int32_t setFloat(const char* name, double value) = 0;
    virtual int32_t getFloat(const char* name, double& value) = 0;
    // The text is copied.
    virtual int32_t setString(const char* name, const char* text) = 0;
    // The text of a text attribute or string object; null when missing and
    // for numbers.
    virtual const char* getString(const char* name) = 0;

    // 9B3554AA-04E9-4449-9034-D05B61F454F0
    static const FUID iid;

protected:
    ~IMessage() = default;
};
