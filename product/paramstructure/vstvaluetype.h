#pragma once
// VSTValueType: the value texts of a parameter, a list of labelled ranges
// of the parameter's 0..1 value, made from a "ValueType" node and its
// "Entry" children. VSTValueRange is one range: v lies in it when
// low <= v < high, or low <= v <= high when the range includes high.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "product/paramstructure/vstparaminterfaces.h"

namespace VSTXmlNodes
{
class ValueType;
}

class VSTValueRange
{
public:
    // A range not yet read: both ends -1.
    static constexpr float kUnset = -1.0f;

    bool contains(double value) const { return low <= value && (inclusive ? value <= high : value < high); }
    bool isUnset() const { return low == kUnset || high == kUnset; }

    std::string label;
    float low = kUnset;
    float high = kUnset;
    bool inclusive = false;
};

class VSTValueType : public CmObject, public Vst::IValueType
{
    CM_DECLARE_CLASS(VSTValueType, CmObject)
public:
    VSTValueType() = default;
    VSTValueType(const VSTValueType& other) : CmObject(other), name(other.name), ranges(other.ranges) {}

    // The node's value type, made on first use and kept by the node; null
    // for a null node. The ranges are the entries' in order; with n of
    // them, a range i without values becomes [i/n, (i+1)/n), the last one
    // including 1.
    static VSTValueType* fromValueTypeNode(VSTXmlNodes::ValueType* node);

    // ----- Vst::IValueType ---------------------------------------------------------
    const char* getName() override { return name.c_str(); }
    bool valueToText(double value, char* text, int32_t size) override;
    bool textToValue(const char* text, double* value) override;

    // ----- FUnknown -------------------------------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    void setName(const char* text) { name = text ? text : ""; }
    void addRange(const VSTValueRange& range) { ranges.push_back(range); }
    const std::vector<VSTValueRange>& getRanges() const { return ranges; }

private:
    std::string name;
    std::vector<VSTValueRange> ranges;
};
