#pragma once
// FCommentNode: an XML comment kept in the tree ("comment", id 1); the
// comment text is the name.

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FCommentNode : public FTagNode
{
public:
    explicit FCommentNode(const char* text = nullptr) : FTagNode(text) {}

    // "comment" holds the text.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    FTagNode* newInstance() const override { return new FCommentNode; }
    int32_t getElementId() const override { return SkinElement::kComment; }
};
