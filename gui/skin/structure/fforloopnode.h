#pragma once
// FForLoopNode: the "for" element (id 43) of templates. The loop variable is
// the name; it runs over the range (x first, y last) in steps of step, the
// views of each pass moved by the accumulated offset. The compiled record
// holds name and data only; the compiled tail (lists of the current
// version) carries range, offset, step, condition and style, so a compiled
// skin runs its loops as the XML does. A record of the tail-less lists
// (version 4106) leaves them at their defaults.

#include "gui/geometry/upoint.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FForLoopNode : public FTagNode
{
public:
    enum : uint32_t
    {
        kFailSkip = 0x1,   // a pass whose condition fails is skipped
        kFailSpace = 0x2,  // ... and leaves a gap
    };

    FForLoopNode() = default;

    // "variable", "range" and "offset" ("%d,%d", both numbers, else
    // unchanged), "step" ("#" hexadecimal or decimal; 1 when absent or not a
    // number), "condition", "style". The style is never written.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // The tail: range x, y, offset x, y, step (int32 each), the condition
    // (string), the style (int32). False at the first failed read.
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FForLoopNode; }
    int32_t getElementId() const override { return SkinElement::kFor; }

    const UPoint& getRange() const { return range; }
    const UPoint& getOffset() const { return offset; }
    // As read: the builder must not divide by a step of 0 or below.
    int32_t getStep() const { return step; }
    const char* getCondition() const { return condition.text() ? condition.text() : ""; }
    uint32_t getStyle() const { return style; }

private:
    UPoint range;
    UPoint offset;
    FString condition;
    int32_t step = 1;
    uint32_t style = 0;
};
