#include "gui/skin/views/fcustomviewnode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/positionexpression.h"
#include "gui/skin/attributes/skinnodefields.h"

void FCustomViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    margins = UPoint();
    gaps = UPoint();
    spacingExpression = "";
    int32_t values[4];
    if (const char* spacing = getAttribute(attributes, "spacing"))
    {
        if (SkinText::scanNumberList(spacing, values, 4))
        {
            margins = UPoint(values[0], values[1]);
            gaps = UPoint(values[2], values[3]);
        }
        else
            spacingExpression = spacing;
    }
}

void FCustomViewNode::resolve()
{
    if (!spacingExpression.isEmpty())
    {
        URect rect;
        if (evaluatePositionExpression(*this, spacingExpression.text(), &rect, 0))
        {
            margins = UPoint(rect.left, rect.top);
            gaps = UPoint(SkinText::saturatedClamp(int64_t(rect.right) - rect.left),
                          SkinText::saturatedClamp(int64_t(rect.bottom) - rect.top));
        }
        spacingExpression = "";
    }
    FViewNode::resolve();
}
