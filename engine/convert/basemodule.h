#pragma once
// BaseModule: the base of every object that an optional code module can
// create. A module's objects are used through their virtual operations only,
// so the order of the virtual operations is the contract between this
// program and a module built apart from it: the three below come first, the
// operations of the derived interface follow in their declared order.
//
// There is no virtual destructor here (it would take slots of the
// contract): an object is destroyed through release, by the code that made
// it.

#include <cstdint>

class BaseModule
{
public:
    BaseModule(const BaseModule&) = delete;
    BaseModule& operator=(const BaseModule&) = delete;

    // Destroys the object.
    virtual void release() = 0;
    // Tells the implementations apart; the built-in ones answer 0.
    virtual int32_t getModuleId() = 0;
    // Free for an implementation's own use; the built-in ones answer 0.
    virtual int32_t getModuleFlags() = 0;

protected:
    BaseModule() = default;
    ~BaseModule() = default;
};
