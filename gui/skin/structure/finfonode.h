#pragma once
// FInfoNode: a named text of the header ("info", id 4). Its compiled form is
// name, data and value.

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FInfoNode : public FTagNode
{
public:
    FInfoNode() = default;
    FInfoNode(const char* name, const char* value) : FTagNode(name), value(value) {}

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // False when any of the three strings fails.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FInfoNode; }
    int32_t getElementId() const override { return SkinElement::kInfo; }

    const char* getValue() const { return value.text() ? value.text() : ""; }
    void setValue(const char* text) { value = text; }

private:
    FString value;
};
