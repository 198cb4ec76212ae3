#pragma once
// FModuleUse: what an instance made from a module's code holds on to while it
// lives. lock raises the module's use count, unlock lowers it; the module
// itself (FModuleBase, which loads bundles from files) lives in
// io/components/modules, above the objects that only need to count.

#include <cstdint>

class FModuleUse
{
public:
    // Use count + 1; the new count.
    virtual int32_t lock() = 0;
    // Use count - 1; the new count, or 0 when it is not positive.
    virtual int32_t unlock() = 0;

protected:
    ~FModuleUse() = default;
};
