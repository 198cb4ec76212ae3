#pragma once
// FDefinitionNode: a named signed 32-bit value ("define", id 30), referenced
// as "def." and the name in position expressions. Its compiled form is
// name, data and the value as an int32.

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FDefinitionNode : public FTagNode
{
public:
    FDefinitionNode() = default;

    // "value": "#" and hexadecimal digits, or decimal; 0 when absent or not
    // a number. Written as "%d".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // False when any of name, data and value cannot be read (a truncated
    // record must not pass for a whole one).
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FDefinitionNode; }
    int32_t getElementId() const override { return SkinElement::kDefine; }

    int32_t getValue() const { return value; }
    void setValue(int32_t newValue) { value = newValue; }

private:
    int32_t value = 0;
};
