#pragma once
// The template elements whose only field is a condition text, held as the
// name and read from "condition" (data is not read):
// - FVariantNode ("variant", id 39): its content is built, and searched by
//   findView, only while the condition holds;
// - FConditionNode ("set", id 44): the condition is a true condition word
//   while its content is built.
// The compiled form is name and data.

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FConditionTextNode : public FTagNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;

    const char* getCondition() const { return getName(); }
};

class FVariantNode : public FConditionTextNode
{
public:
    FTagNode* newInstance() const override { return new FVariantNode; }
    int32_t getElementId() const override { return SkinElement::kVariant; }
};

class FConditionNode : public FConditionTextNode
{
public:
    FTagNode* newInstance() const override { return new FConditionNode; }
    int32_t getElementId() const override { return SkinElement::kSet; }
};

// "controller" (id 40): its content is built with the current controller's
// sub-controller of that name. Base fields only.
class FControllerNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FControllerNode; }
    int32_t getElementId() const override { return SkinElement::kController; }
};

// "property" (id 42): a named text attached to the enclosing element; the
// value is the data, read from and written as "value".
class FPropertyNode : public FTagNode
{
public:
    FPropertyNode() = default;
    FPropertyNode(const char* name, const char* value) : FTagNode(name) { data = value; }

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    FTagNode* newInstance() const override { return new FPropertyNode; }
    int32_t getElementId() const override { return SkinElement::kProperty; }
};
