#pragma once

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

// A component category whose components are services, with the context they
// are started with (not owned).
class FServiceCategory : public CmObject
{
    CM_DECLARE_CLASS(FServiceCategory, CmObject)
public:
    explicit FServiceCategory(const char* name = nullptr, FUnknown* context = nullptr) : name(name), context(context) {}
    // Copies the name and the context pointer.
    FServiceCategory(const FServiceCategory& other) = default;
    FServiceCategory& operator=(const FServiceCategory&) = delete;

    // The name, "" when empty.
    const char* getName() const { return name.text() ? name.text() : ""; }
    FUnknown* getContext() const { return context; }
    void setContext(FUnknown* newContext) { context = newContext; }

private:
    FTypes::String name;
    FUnknown* context;
};
