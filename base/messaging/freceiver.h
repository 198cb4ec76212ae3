#pragma once

#include <cstdint>

#include "base/object/cmobject.h"

// A small receiver object identified by a numeric id from the program's id
// set (FIDSet::global()), with a value chosen by its creator. The id goes
// back to the set when the receiver is destroyed.
class FReceiver : public CmObject
{
    CM_DECLARE_CLASS(FReceiver, CmObject)
public:
    // Marks the constructor that takes an id instead of allocating one.
    struct GivenId
    {
        int32_t id;
    };

    // A new id from the program's id set.
    explicit FReceiver(int32_t value = 0);
    // The given id, value 0.
    explicit FReceiver(GivenId given);
    // Same id and value.
    FReceiver(const FReceiver& other) = default;
    ~FReceiver() override;

    int32_t getId() const { return id; }
    int32_t getValue() const { return value; }

    // By id: 0 equal, 1 when this id is greater, else -1. Objects that are
    // no receivers are ordered as CmObject orders them.
    int32_t compare(const CmObject& other) const override;

private:
    int32_t id;
    int32_t value;
};
