#pragma once

#include <cstdint>

#include "base/object/fuid.h"

// Result codes of interface operations. Interfaces report failures by these
// values, never by exceptions.
enum : int32_t
{
    kResultOk = 0,
    kResultFalse = 1,  // false, not found or not handled
    kInvalidArgument = 2,
    kWrongState = 4,  // wrong state or busy
    kNotInitialized = 5,
    kNoInterface = -1,  // queryInterface: the object does not offer it
};

// The root of every component interface. An object is asked for an interface
// by its 16-byte identifier and lives as long as references to it are held.
//
// Each interface declares its identifier as `static const FUID iid;` and
// defines it from its four words with `constinit const FUID IFoo::iid(...)`.
class FUnknown
{
public:
    // Stores the interface in `object` and returns kResultOk (the caller then
    // holds a reference, see the implementation for exceptions), or stores
    // null and returns kNoInterface.
    virtual int32_t queryInterface(const FUID& iid, void** object) = 0;
    // Returns the new count.
    virtual int32_t addRef() = 0;
    // Returns the count left; 0 when the object was destroyed.
    virtual int32_t release() = 0;

    // 00000000-0000-0000-C000-000000000046
    static const FUID iid;

protected:
    // Objects are destroyed through release(), never through an interface.
    ~FUnknown() = default;
};
