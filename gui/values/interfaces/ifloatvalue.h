#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The display precision of a float value: the number of decimals its text
// shows (below 0: two at most, trailing zeros dropped).
class IFloatValue : public FUnknown
{
public:
    virtual void setPrecision(int32_t precision) = 0;
    virtual int32_t getPrecision() = 0;

    // 86F79E00-9B904F30-AA215FA9-FE4724BE
    static const FUID iid;

protected:
    ~IFloatValue() = default;
};
