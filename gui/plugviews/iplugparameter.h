#pragma once
// What a plug-in parameter may offer beside IParameter: listeners that hear
// its changes, and switches of its own behaviour.

#include <cstdint>

#include "base/object/funknown.h"

class IPlugController;

// A parameter that tells listeners of its changes itself: it calls each
// listener's IPlugController::changed when its value changes, on the thread
// that changed it.
class IParameterListeners : public FUnknown
{
public:
    virtual int32_t addListener(IPlugController* listener) = 0;
    virtual int32_t removeListener(IPlugController* listener) = 0;

    // 6A1937C8-5B9B4C5F-BAA6082C-EEAB330F
    static const FUID iid;

protected:
    ~IParameterListeners() = default;
};

// Switches of a parameter; only setFlag is used.
class IParameterFlags : public FUnknown
{
public:
    static constexpr int32_t kSendsNotices = 1;

    virtual int32_t reservedSlot1() = 0;
    virtual int32_t reservedSlot2() = 0;
    // Turns one flag on or off.
    virtual int32_t setFlag(int32_t flag, bool on) = 0;

    // AF872C18-62314AFF-B5865060-90323835
    static const FUID iid;

protected:
    ~IParameterFlags() = default;
};
