#pragma once
// What the platform controller needs of a menu whose native realisation must
// be rebuilt: its state bits (bit kQueued marks a menu already waiting) and
// the rebuild, which clears kQueued.

#include <cstdint>

class IMenuRebuild
{
public:
    static constexpr uint32_t kQueued = 0x2;

    virtual ~IMenuRebuild() = default;
    virtual uint32_t getMenuState() const = 0;
    virtual void setMenuState(uint32_t state) = 0;
    virtual void rebuildNative() = 0;
};
