#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// A point in local time as components and scripts see it. Results: 0 done,
// 2 for a null out pointer or an unusable argument.
class ITime : public FUnknown
{
public:
    // Hour 0..23 of the local (daylight-saving adjusted) time.
    virtual int32_t getHour(int32_t* hour) = 0;
    // Minute 0..59 of the local time.
    virtual int32_t getMinute(int32_t* minute) = 0;
    virtual int32_t getSecond(int32_t* second) = 0;
    // The current local time.
    virtual int32_t setToNow() = 0;
    // Stores this time's local date into `date`, which must be a CmDate
    // object (any of its faces); 2 for null or any other object.
    virtual int32_t getDate(FUnknown* date) = 0;

    // AB108A08-4C06492A-B99ED679-43466024
    static const FUID iid;

protected:
    ~ITime() = default;
};
