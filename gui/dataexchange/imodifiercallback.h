#pragma once
// IModifierCallback: a drag source's policy that decides from the modifier
// bits (shift 1, option 2, command 4, control 8) whether a drag copies and
// whether it keeps to one axis. A drag pack owns the callback it is given.

#include <cstdint>

class IModifierCallback
{
public:
    virtual ~IModifierCallback() = default;
    virtual bool isCopy(int32_t modifiers) = 0;
    virtual bool isConstrain(int32_t modifiers) = 0;
};
