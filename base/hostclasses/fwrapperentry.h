#pragma once

#include "base/object/cmobject.h"

// A wrapper factory for the objects of one class (and of its subclasses that
// have no entry of their own). The class name is not copied: it must outlive
// the entry (a string literal).
class FWrapperEntry : public CmObject
{
    CM_DECLARE_CLASS(FWrapperEntry, CmObject)
public:
    using Factory = FUnknown* (*)(CmObject* object);

    FWrapperEntry() : className(nullptr), factory(nullptr) {}
    FWrapperEntry(const char* className, Factory factory) : className(className), factory(factory) {}
    FWrapperEntry(const FWrapperEntry& other) : CmObject(other), className(other.className), factory(other.factory) {}

    const char* getWrappedClassName() const { return className; }
    Factory getFactory() const { return factory; }

private:
    const char* className;
    Factory factory;
};
