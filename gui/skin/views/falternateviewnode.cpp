/*
 * Supplies the style words of the "alternative" element, which starts with no style bit set.
 */
#include "gui/skin/views/falternateviewnode.h"

#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// Each word has its own bit, so 0x1 | 0x4 = 0x5 keeps both.
const SkinOptionWord kAlternateStyleWords[] = {
    {"resizeToChild", FAlternateViewNode::kResizeToChild},
    {"resizeParents", FAlternateViewNode::kResizeParents},
    {"alwaysActive", FAlternateViewNode::kAlwaysActive},
    {nullptr, 0},
};

}  // namespace

FAlternateViewNode::FAlternateViewNode() : FStyledViewNode(kAlternateStyleWords, 0) {}
