#pragma once
// UFloatTransformValue: a float value whose normalised form goes through a
// transform supplied by plug-in code (a frequency on a logarithmic scale).
// Its range is the transform's plain values of 0 and 1. It answers with its
// own class name but shares the class record of UFloatDefValue, so it cannot
// be created by name.

#include "gui/values/interfaces/ivaluetransform.h"
#include "gui/values/numbers/ufloatvalue.h"

class UFloatTransformValue : public UFloatDefValue, public IValueTransformTarget
{
public:
    // Range 0..1, value and default 0, precision 4, then setTransform.
    explicit UFloatTransformValue(IValueTransform* transform = nullptr);
    // The copy takes a reference of its own on the transform.
    UFloatTransformValue(const UFloatTransformValue& other);
    // Releases the transform.
    ~UFloatTransformValue() override;

    // The IValueTransformTarget, IFloatValue and value identifiers give those
    // faces with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    // Through the transform when there is one, linear otherwise.
    float getNormalized() override;
    void setNormalized(float normalized) override;

    const char* getClassName() const override { return "UFloatTransformValue"; }
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new UFloatTransformValue(*this); }

    IValueTransform* getTransform() override { return transform; }
    // Holds the new transform before the old one is released; with a
    // transform the range becomes its toPlain of 0 and of 1.
    void setTransform(IValueTransform* newTransform) override;

private:
    IValueTransform* transform = nullptr;
};
