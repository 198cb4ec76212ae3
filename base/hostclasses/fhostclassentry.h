#pragma once

#include "base/object/cmobject.h"
#include "base/object/fuid.h"

// One host class: a class id and the factory that makes its object. The
// factory is called anew for every lookup; whether it returns a new object or
// a shared one, and whether it adds a reference, is its own business.
class FHostClassEntry : public CmObject
{
    CM_DECLARE_CLASS(FHostClassEntry, CmObject)
public:
    using Factory = FUnknown* (*)();

    FHostClassEntry() : factory(nullptr) {}
    FHostClassEntry(const FUID& classId, Factory factory) : classId(classId), factory(factory) {}
    FHostClassEntry(const FHostClassEntry& other) : CmObject(other), classId(other.classId), factory(other.factory) {}

    // Equal to another host-class entry with the same class id; identity
    // otherwise.
    bool isEqual(const CmObject& other) const override;

    const FUID& getClassId() const { return classId; }
    Factory getFactory() const { return factory; }

private:
    FUID classId;
    Factory factory;
};
