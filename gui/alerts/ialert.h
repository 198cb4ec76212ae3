#pragma once
// IAlert: the alert service for plug-in side code, reached as a host class.
// Both operations block until the user answers and return the number of the
// button pressed (see UAlert).

#include <cstdint>

#include "base/object/funknown.h"

class IAlert : public FUnknown
{
public:
    virtual int32_t noteAlert(const char* message, const char* first, const char* second, const char* third) = 0;
    virtual int32_t cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                 bool* checkBoxResult) = 0;

    static const FUID iid;

protected:
    ~IAlert() = default;
};
