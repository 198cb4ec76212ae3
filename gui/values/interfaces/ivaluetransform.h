#pragma once
// A non-linear mapping between a float value and its normalised 0..1 form,
// supplied by plug-in code (a frequency on a logarithmic knob, a gain in dB).

#include "base/object/funknown.h"

class IValueTransform : public FUnknown
{
public:
    virtual float toNormalized(float plain) = 0;
    virtual float toPlain(float normalized) = 0;

    // DF18CFBE-7EA84C73-AB40ED14-72F99816
    static const FUID iid;

protected:
    ~IValueTransform() = default;
};

// Offered by a value whose normalised form goes through a transform.
class IValueTransformTarget : public FUnknown
{
public:
    // No reference is added.
    virtual IValueTransform* getTransform() = 0;
    // Takes a reference of its own on the transform (null removes it) and,
    // with a transform, takes its range from the transform's ends.
    virtual void setTransform(IValueTransform* transform) = 0;

    // ACA107D0-C45E49F8-A7D3B51B-AB303194
    static const FUID iid;

protected:
    ~IValueTransformTarget() = default;
};
