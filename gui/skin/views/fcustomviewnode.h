#pragma once
// FCustomViewNode: the "customview" element, a user-arranged custom view
// whose settings come from the controller's sub-controller of the element's
// name or from the "customsettings" element of that name. "spacing" gives
// the left and top margins and the horizontal and vertical gaps of its
// layouter, or a position expression that gives them as a rectangle once
// the skin is resolved. The spacing is not written back; the compiled form
// keeps margins, gaps and a spacing expression not yet evaluated in its
// tail.

#include "base/text/fstring.h"
#include "gui/geometry/upoint.h"
#include "gui/skin/views/fviewnode.h"

class FCustomViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    // Evaluates the spacing expression (margins from the rectangle's left
    // and top, gaps from its width and height) and clears it, evaluated or
    // not, then resolves the node as every view node.
    void resolve() override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FCustomViewNode; }
    int32_t getElementId() const override { return SkinElement::kCustomView; }

    const UPoint& getMargins() const { return margins; }
    const UPoint& getGaps() const { return gaps; }

private:
    UPoint margins;
    UPoint gaps;
    FString spacingExpression;
};
