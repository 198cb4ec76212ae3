#pragma once
// UObjectFilter: one registered way of making an object of a source class
// into an object of a target class (a path into a URL, a selection into
// import items). The converter registry asks it only about objects whose
// exact class is the source class; subclasses override canConvert and
// convert.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UObjectFilter : public CmObject
{
    CM_DECLARE_CLASS(UObjectFilter, CmObject)
public:
    UObjectFilter() = default;
    // Null texts are taken as empty.
    UObjectFilter(const char* sourceClass, const char* targetClass);
    UObjectFilter(const UObjectFilter& other);

    // "" when unset.
    virtual const char* getSourceClass() const;
    virtual const char* getTargetClass() const;
    // Base: false.
    virtual bool canConvert(CmObject* object);
    // A new object with one reference for the caller, or null. Base: null.
    virtual CmObject* convert(CmObject* object);

private:
    FString sourceClass;
    FString targetClass;
};
