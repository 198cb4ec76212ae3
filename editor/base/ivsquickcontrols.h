#pragma once
// IVsQuickControls: what the main editor asks of its quick-controls page
// when the engine reports quick-control movements, without knowing the
// page's class.

#include <cstdint>

class UValue;

class IVsQuickControls
{
public:
    // The page's value that a quick control with that target moves (the
    // effect targets), or null.
    virtual UValue* getTargetValue(int32_t id) const = 0;
    // A zone parameter changed: the quick values that show it refresh.
    virtual void zoneParameterChanged(int32_t id) = 0;

protected:
    ~IVsQuickControls() = default;
};
