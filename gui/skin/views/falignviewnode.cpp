/*
 * Supplies the style words and the default style that the "align" element passes to its base
 * class.
 */
#include "gui/skin/views/falignviewnode.h"

#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// The null word ends the list; add new words above it.
const SkinOptionWord kAlignStyleWords[] = {
    {"hcenter", FAlignViewNode::kHCenter},
    {"vcenter", FAlignViewNode::kVCenter},
    {"right", FAlignViewNode::kRight},
    {"bottom", FAlignViewNode::kBottom},
    {"hadjust", FAlignViewNode::kHAdjust},
    {"vadjust", FAlignViewNode::kVAdjust},
    {nullptr, 0},
};

}  // namespace

FAlignViewNode::FAlignViewNode() : FStyledViewNode(kAlignStyleWords, kDefaultStyle) {}
