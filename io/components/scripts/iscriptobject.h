#pragma once

#include <cstdint>

#include "base/object/funknown.h"

class FTaggedValue;

// An object that scripts can see. Properties and methods are addressed by a
// one-character id (a signed 8-bit value each class chooses). Results: 0
// handled, 1 not handled.
class IScriptObject : public FUnknown
{
public:
    // The script class name, a constant text of the class (such as "View").
    virtual const char* getClassName() = 0;
    virtual int32_t setProperty(int8_t id, const FTaggedValue& value) = 0;
    virtual int32_t getProperty(int8_t id, FTaggedValue& value) = 0;
    // arguments: count values (null when count is 0).
    virtual int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) = 0;

    // 2E7C3C7C-5DFA4340-BD91244A-51679FE7
    static const FUID iid;

protected:
    ~IScriptObject() = default;
};
