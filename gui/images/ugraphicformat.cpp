/*
 * Builds an image description, deriving the colour kind from the depth: 8 gives 1, 24 gives 2.
 */
#include "gui/images/ugraphicformat.h"

CM_DEFINE_CLASS(UGraphicFormat, CmObject)

UGraphicFormat::UGraphicFormat(const UPoint& size, int32_t horizontalResolution, int32_t verticalResolution,
                               int32_t depth)
    : size(size), horizontalResolution(horizontalResolution), verticalResolution(verticalResolution), depth(depth),
      colorKind(colorKindFor(depth))
{
}
