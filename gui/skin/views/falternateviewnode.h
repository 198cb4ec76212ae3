#pragma once
// FAlternateViewNode: the "alternative" element (id 49), an alternate view
// that shows the child its value selects. Style words "resizeToChild" 0x1,
// "resizeParents" 0x2, "alwaysActive" 0x4, default 0. The compiled form
// adds the style as one int32.

#include "gui/skin/views/fstyledviewnode.h"

class FAlternateViewNode : public FStyledViewNode
{
public:
    enum : uint32_t
    {
        kResizeToChild = 0x1,
        kResizeParents = 0x2,
        kAlwaysActive = 0x4,
    };

    FAlternateViewNode();

    FTagNode* newInstance() const override { return new FAlternateViewNode; }
    int32_t getElementId() const override { return SkinElement::kAlternative; }
};
