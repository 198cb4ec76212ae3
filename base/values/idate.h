#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// A calendar date as components and scripts see it. Results: 0 done, 2 for a
// null out pointer or buffer.
class IDate : public FUnknown
{
public:
    // Day of the month, 1..31.
    virtual int32_t getDay(int32_t* day) = 0;
    // Month, 1..12.
    virtual int32_t getMonth(int32_t* month) = 0;
    virtual int32_t getYear(int32_t* year) = 0;
    // The current local date.
    virtual int32_t setToToday() = 0;
    // The date as locale text (style 1 medium, 2 long, any other short) into
    // a buffer of kFormatBufferSize bytes, cut to kFormatBufferSize - 1 bytes
    // and always terminated; 1 when no text could be made.
    virtual int32_t format(int32_t style, char* buffer) = 0;

    static constexpr int32_t kFormatBufferSize = 128;

    // C7C3FC58-10D14FD0-923DBFF3-6627C573
    static const FUID iid;

protected:
    ~IDate() = default;
};
